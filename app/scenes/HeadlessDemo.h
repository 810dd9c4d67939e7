#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

class NoteSimple;

/// Plays the part of the player in a headless demo run. In the play scene it taps the start
/// tile once it is on screen, then plays the song by touch, as a player does: each frame it
/// looks where the tiles are and presses the lowest pressable tile (with a dual partner in its
/// row) once its bottom comes down to PRESS_BELOW over the screen's bottom edge, with a finger
/// FINGER_ABOVE over that edge (inside the perfect band); it lifts a tap's finger the next
/// frame and a hold's once the hold is complete. Touches go in through engine::Input, the path
/// the window's mouse and touch events take. It leaves the result screen for home and ends
/// the run once home has been shown for a moment (a launch that starts at home ends there
/// too). On the way it asks for a named screenshot of each stage: "loading", "play",
/// "result" and "home", and "tutorial" when a first game opens with the tutorial popup.
class HeadlessDemo : public engine::Component {
public:
    /// Frames each stage is shown before its screenshot.
    static constexpr int LOADING_FRAMES = 12;
    static constexpr int PLAY_FRAMES = 600;
    static constexpr int RESULT_FRAMES = 90;
    static constexpr int HOME_FRAMES = 60;
    /// World units over the screen's bottom edge: a tile is pressed once its bottom is this
    /// low, by a finger this high.
    static constexpr float PRESS_BELOW = 5.0f;
    static constexpr float FINGER_ABOVE = 5.3f;

    /// Called with a stage name when that stage is worth a screenshot; may be left unset.
    std::function<void(const std::string& stage)> Screenshot;
    /// Off: the demo only plays songs and shoots; it neither leaves the result screen nor
    /// ends the run (a test drives the rest).
    bool DrivesMenus = true;

    /// What the result screen showed: the score, stars and perfect presses of all tiles.
    struct Result {
        int score = 0;
        int stars = 0;
        int perfect = 0;
        int tiles = 0;
    };
    /// Called with each result as its screen comes; may be left unset.
    std::function<void(const Result&)> ResultShown;
    /// The last song's result, once a result screen was reached.
    const std::optional<Result>& LastResult() const { return m_result; }
    /// Tile presses made in this run.
    int Presses() const { return m_presses; }

protected:
    void Awake() override;
    void Update() override;

private:
    void TapStartTile();
    void PlayTiles();
    void LiftAllFingers();
    void Shoot(const char* stage);

    engine::Vector2 m_lastTap;
    int m_scene = -1;
    int m_framesInScene = 0;
    bool m_tapped = false;
    int m_releaseFrame = -1;
    /// Fingers down on tiles: finger id to the tile it pressed and where it is.
    struct Finger {
        NoteSimple* note = nullptr;
        engine::Vector2 at;
    };
    std::map<int, Finger> m_fingers;
    int m_nextFinger = 0;
    int m_presses = 0;
    std::optional<Result> m_result;
};
