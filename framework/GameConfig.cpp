/*
 * Fits a 1080 by 1920 canvas to the screen's shape by keeping one side fixed and scaling the
 * other.
 */
#include "framework/GameConfig.h"

#include "platform/runtime/Screen.h"

namespace {

// (height * 9) / (width * 16): how much taller than 16:9 the screen is.
float HeightOver16By9() {
    auto width = static_cast<float>(engine::Screen::width());
    auto height = static_cast<float>(engine::Screen::height());
    return (height * 9.0f) / (width * 16.0f);
}

}  // namespace

float GameConfig::DeviceRatio() {
    return static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
}

bool GameConfig::IsTablet() {
    return DeviceRatio() < 1.6f;
}

// A 1536 by 2048 screen has ratio 1.33 and factor 0.75, giving a canvas of 1440 by 1920.
float GameConfig::CanvasWidth() {
    return IsTablet() ? 1080.0f / HeightOver16By9() : 1080.0f;
}

float GameConfig::CanvasHeight() {
    return IsTablet() ? 1920.0f : HeightOver16By9() * 1920.0f;
}
