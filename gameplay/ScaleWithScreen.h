#pragma once

#include "platform/runtime/Component.h"

/// How ScaleWithScreen fits its object to the screen's aspect.
enum class ScaleMode : int {
    None = 0,
    MatchWidth = 1,
    MatchHeight = 2,
    KeepWidth = 3,
    KeepHeight = 4,
    MatchWidthAndPortrait = 5,
    MatchWidthAndKeepHeight = 6,
    MatchHeightMax1 = 7,
};

/// Scales its object's local scale to the screen's aspect against the 1080 × 1920 portrait
/// reference, at creation and, with `checkWhenEnable`, whenever it is enabled.
class ScaleWithScreen : public engine::Component {
public:
    static constexpr float DEFAULT_SCREEN_SIZE_X = 1080.0f;
    static constexpr float DEFAULT_SCREEN_SIZE_Y = 1920.0f;

    explicit ScaleWithScreen(ScaleMode mode = ScaleMode::None, bool checkWhenEnable_ = false)
        : scaleMode(mode), checkWhenEnable(checkWhenEnable_) {}

    ScaleMode scaleMode = ScaleMode::None;
    /// The aspect factor of the last scaling (1 until a mode sets it).
    float scaleFactor = 1.0f;
    bool checkWhenEnable = false;

    /// Sets the local scale (x, y, 1) for `scaleMode` and the current screen size.
    void DoScale();

protected:
    void Awake() override;
    void OnEnable() override;
};
