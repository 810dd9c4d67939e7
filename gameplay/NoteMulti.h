#pragma once

#include "gameplay/NoteSimple.h"

/// A hold tile: pressed like a tap tile, then its fill grows with the scroll while the finger
/// stays down. The hold is complete when the fill reaches 0.9 below the top; completion adds
/// the tile's hold score once. Lifting the finger earlier keeps only the press points.
class NoteMulti : public NoteSimple {
public:
    void SetUp(GlimmersetGamePlay* gameController, const TileData& data, engine::Vector3 spawnPos, int column,
               float height) override;
    void OnPress(TouchCover* touch, std::optional<engine::Vector3> touchPos) override;
    /// Completion: adds the hold score once.
    void OnReleaseTouch() override;

    /// Starts the fill at the finger's world point.
    void OnShowUIWhenPress(engine::Vector3 posTouch);
    /// Grows the fill by `addY` (this frame's scroll in the tiles' own units).
    void IncreaseActiveHeight(float addY);
    void SetupActiveHeight();
    /// The finger that holds the tile was lifted or dropped.
    void OnKeepTouchEnd();

    bool IsMoveCompleted() const { return isMoveComplete; }
    /// Fill height above the bottom edge, as drawn.
    float FillHeight() const { return m_fillHeight; }
    float CacheYHeight() const { return cacheYHeight; }
    bool IsHeadShown() const;

protected:
    void Awake() override;

private:
    engine::GameObject* dotObject = nullptr;
    engine::GameObject* headObj = nullptr;
    engine::GameObject* tailObj = nullptr;
    bool isMoveComplete = false;
    bool m_exitPosted = false;
    float cacheYHeight = 0.0f;
    float m_fillHeight = 0.0f;
};
