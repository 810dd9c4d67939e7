#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

/// Plays the part of the player in a headless demo run: taps the start tile once it is on
/// screen (the rest of the song plays itself on the auto-play switch), leaves the result
/// screen for home, and ends the run once home has been shown for a moment (a launch that
/// starts at home ends there too). On the way it
/// asks for a named screenshot of each stage: "loading", "play", "result" and "home".
class HeadlessDemo : public engine::Component {
public:
    /// Frames each stage is shown before its screenshot.
    static constexpr int LOADING_FRAMES = 12;
    static constexpr int PLAY_FRAMES = 600;
    static constexpr int RESULT_FRAMES = 90;
    static constexpr int HOME_FRAMES = 60;

    /// Called with a stage name when that stage is worth a screenshot; may be left unset.
    std::function<void(const std::string& stage)> Screenshot;
    /// Off: the demo only taps start tiles and shoots; it neither leaves the result screen
    /// nor ends the run (a test drives the rest).
    bool DrivesMenus = true;

protected:
    void Awake() override;
    void Update() override;

private:
    void TapStartTile();
    void Shoot(const char* stage);

    engine::Vector2 m_lastTap;
    int m_scene = -1;
    int m_framesInScene = 0;
    bool m_tapped = false;
    int m_releaseFrame = -1;
};
