/*
 * Computes a local scale from how the screen's aspect differs from the reference, once at Awake
 * and optionally on each enable.
 */
#include "gameplay/ScaleWithScreen.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Screen.h"

void ScaleWithScreen::Awake() {
    DoScale();
}

void ScaleWithScreen::OnEnable() {
    if (checkWhenEnable)
        DoScale();
}

void ScaleWithScreen::DoScale() {
    // At least 1, so a screen size of zero cannot cause a division by zero.
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    // The two factors are reciprocals. A 1080 by 2400 screen gives aw = 0.45 / 0.5625 = 0.8 and ah
    // = 1.25.
    const float aw = (w / h) / (DEFAULT_SCREEN_SIZE_X / DEFAULT_SCREEN_SIZE_Y);
    const float ah = (h / w) / (DEFAULT_SCREEN_SIZE_Y / DEFAULT_SCREEN_SIZE_X);
    float x = 1.0f;
    float y = 1.0f;
    switch (scaleMode) {
        case ScaleMode::None:
            break;
        case ScaleMode::MatchWidth:
            x = y = scaleFactor = aw;
            break;
        case ScaleMode::MatchHeight:
            x = y = scaleFactor = ah;
            break;
        case ScaleMode::KeepWidth:
            y = scaleFactor = ah;
            break;
        case ScaleMode::KeepHeight:
            x = scaleFactor = aw;
            break;
        case ScaleMode::MatchWidthAndPortrait:
            // The scale is capped at 1 so wide screens never enlarge the object, while scaleFactor
            // keeps the uncapped ratio.
            x = y = std::min(aw, 1.0f);
            scaleFactor = aw;
            break;
        case ScaleMode::MatchWidthAndKeepHeight:
            // At aw = 1.33 only x grows and y stays 1; at aw = 0.8 both shrink to 0.8.
            x = aw;
            y = std::min(aw, 1.0f);
            scaleFactor = aw;
            break;
        case ScaleMode::MatchHeightMax1:
            x = y = std::min(ah, 1.0f);
            scaleFactor = ah;
            break;
    }
    // Replaces the whole local scale, so mode None also resets the object to 1.
    transform().localScale = {x, y, 1.0f};
}
