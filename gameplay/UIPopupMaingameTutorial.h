#pragma once

#include <array>

#include "framework/UIPopUp.h"

namespace engine {
class GameObject;
}
class GlimmersetGamePlay;

/// The first game's guide: a hand at the start tile with the first tip, and after each miss in
/// tutorial mode a hand at the tile that needs a tap with the second tip. Any tap that goes
/// down after the frame it was shown in closes it (silently); the same tap also reaches the
/// play loop.
class UIPopupMaingameTutorial : public UIPopUp {
public:
    /// How far above a tile's bottom the hand points on a retry: the middle of a standard tile.
    static constexpr float RETRY_HAND_OFFSET_Y = 2.4f;

    // Scene-set.
    engine::GameObject* handObj = nullptr;
    std::array<engine::GameObject*, 2> txtTip{};

    void Setup(GlimmersetGamePlay* gameController);
    /// Hand at the start tile's bottom, first tip; nothing without a start tile.
    void TutorialStart();
    /// Hand 2.4 units above the bottom of the tile that needs a tap, second tip.
    void NextTutorial();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void PlaceHand(float worldX, float worldY);
    void ShowTip(int index);

    GlimmersetGamePlay* m_gameController = nullptr;
    engine::LifetimeToken m_gameControllerAlive;
    // The frame the popup was shown in: the tap that caused a retry must not also close it.
    int m_shownFrame = -1;
};
