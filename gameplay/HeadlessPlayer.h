#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "gameplay/GameOverReason.h"
#include "gameplay/GameStage.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Math.h"

namespace engine {
class Camera;
class GameObject;
class ManualClock;
}  // namespace engine

class GlimmersetGamePlay;
class LevelLoader;
class NoteStart;
class SpeedGameController;
class UIMainGameController;

/// Plays a chart without a window, for tests and benchmarks: builds a play field (camera,
/// play controller, speed controller, level loader, start tile), loads a chart, feeds
/// scripted touches on chosen frames and steps frames at a fixed rate on a manual clock.
/// The runtime must be booted, with `clock` as the time source. With `endAfterThirdStar` the
/// field has the play scene's HUD (without its objects), which closes a single-play run 4 s
/// after its third star, or 4 s after its last press when the third star can no longer come.
class HeadlessPlayer {
public:
    struct Options {
        float frameDelta = 1.0f / 60.0f;
        bool autoPlay = false;
        bool endAfterThirdStar = true;
        /// Per-star speeds at the base speed times the pitch table.
        bool tableStarSpeeds = true;
    };

    /// One scripted touch: applied just before frame `frame` runs.
    struct ScriptedTouch {
        int frame = 0;
        int fingerId = 0;
        engine::Vector2 screen;
        engine::TouchPhase phase = engine::TouchPhase::Began;
    };

    /// Half the view height of the play camera: four lanes of 2.7 fill a 9:16 portrait screen.
    static constexpr float CAMERA_SIZE = 9.6f;
    /// Local height of the tile container: the first tile of a standard length starts at y = 0.
    static constexpr float CONTAINER_Y = -17.4f;

    HeadlessPlayer(engine::ManualClock& clock, Options options);
    ~HeadlessPlayer();
    HeadlessPlayer(const HeadlessPlayer&) = delete;
    HeadlessPlayer& operator=(const HeadlessPlayer&) = delete;

    /// Hands the chart text to the sound manager and loads the level; false when rejected.
    bool LoadChart(std::string_view chartJson);
    /// Taps the start tile now (a touch that begins and ends over the next frames).
    void TapStart();
    /// Queues a touch; frames are counted from the player's creation.
    void Script(ScriptedTouch touch);
    /// Pushes a touch to be read by the next frame.
    void Touch(int fingerId, engine::Vector2 screen, engine::TouchPhase phase);
    void Step(int frames = 1);
    void StepSeconds(double seconds);
    /// Steps until the run is over or `maxFrames` pass; true when it is over.
    bool StepUntilGameOver(int maxFrames);

    engine::Vector2 WorldToScreen(engine::Vector3 world) const;
    engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;

    int Frame() const { return m_frame; }
    int Score() const;
    int Stars() const;
    int NumTileConsumed() const;
    int NumPerfectTiles() const;
    int CountListTileData() const;
    GameStage Stage() const;
    bool IsGameOver() const;
    GameOverReason Reason() const;
    int GameOverEvents() const { return m_gameOverEvents; }

    GlimmersetGamePlay* GamePlay() const { return m_gamePlay; }
    SpeedGameController* Speed() const { return m_speed; }
    NoteStart* StartTile() const { return m_start; }
    engine::Camera* Camera() const { return m_camera; }
    /// The HUD (with `endAfterThirdStar`), else null.
    UIMainGameController* Hud() const { return m_hud; }

private:
    void ApplyScript();

    engine::ManualClock& m_clock;
    Options m_options;
    engine::GameObject* m_root = nullptr;
    engine::Camera* m_camera = nullptr;
    GlimmersetGamePlay* m_gamePlay = nullptr;
    SpeedGameController* m_speed = nullptr;
    LevelLoader* m_loader = nullptr;
    NoteStart* m_start = nullptr;
    UIMainGameController* m_hud = nullptr;
    std::vector<ScriptedTouch> m_script;
    int m_frame = 0;
    int m_gameOverEvents = 0;
    engine::LifetimeToken m_rootAlive;
    ListenerToken m_gameOverListener;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
