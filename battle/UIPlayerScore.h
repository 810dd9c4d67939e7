#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "battle/IngameEmojiType.h"
#include "battle/PhotonPlayerModel.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace PhotonPvP {

class EmojiView;

/// Greys a card out: every listed image moves from its own colour (0) to its grey (1).
class GrayscaleController : public engine::Component {
public:
    /// Set by the template: the images that turn grey.
    std::vector<engine::Image*> images;

    void SetGrayEffect(float effectAmount);
    /// 0 to 1 in the quick tween time.
    void TweenGrayEffect();
    float EffectAmount() const { return m_amount; }

private:
    void Remember();

    float m_amount = 0.0f;
    std::vector<engine::Color> m_colors;  ///< the colours at amount 0
};

/// A battle card of the play scene: avatar, frame, name, running score and the in-battle
/// reactions chosen by lead changes.
class UIPlayerScore : public engine::Component {
public:
    // Set by the template.
    engine::Image* imgAvatar = nullptr;
    engine::Image* imgFrame = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtScore = nullptr;
    engine::GameObject* transEmoji = nullptr;
    EmojiView* animDA = nullptr;   ///< emoji numbers 1 to 10
    EmojiView* animTnu = nullptr;  ///< emoji numbers 11 to 20
    /// Emoji number per reaction, indexed by IngameEmojiType.
    std::vector<int> ingameEmojiIndexs{6, 9, 12, 13, 17, 20};
    engine::GameObject* animKO = nullptr;
    GrayscaleController* grayscale = nullptr;

    void SetUp(const PhotonPlayerModel& playerModel);
    /// The score alone (model and text).
    void UpdateScore(int newScore);
    /// The score, the stats saved, and a reaction when the lead changed or a while passed.
    void DisplayScore(int newScore, bool isWinner);
    void ShowEmoji(IngameEmojiType emojiType, bool isEndGame);
    void ShowEndResult(IngameEmojiType emojiType);

    PhotonPlayerModel& Player() { return playerModel; }
    const PhotonPlayerModel& Player() const { return playerModel; }
    bool HasPlayer() const { return m_hasPlayer; }
    /// The reaction last shown, and how many were shown.
    std::optional<IngameEmojiType> LastEmoji() const { return m_lastEmoji; }
    int EmojiCount() const { return m_emojiCount; }

private:
    PhotonPlayerModel playerModel;
    bool m_hasPlayer = false;
    bool isWinner = false;
    float nextTimeToShowEmoji = 0.0f;
    float nextTimeToRepeatRanking = 0.0f;
    engine::RoutineHandle m_hide;
    std::optional<IngameEmojiType> m_lastEmoji;
    int m_emojiCount = 0;
};

}  // namespace PhotonPvP
