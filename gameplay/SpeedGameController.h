#pragma once

#include <array>

#include "framework/EventDispatcher.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

class GlimmersetGamePlay;

/// Owns the scroll speed of the tiles and the song's pitch, and counts the run's stars.
/// The run starts at one standard tile per DurationNote seconds. Stars come when the pressed
/// tiles enter windows derived from the tile count; each star sets a speed and pitch target,
/// reached by a 0.5 s ramp that starts only once the song (or, in a battle, the current pass
/// through the tiles) is complete. A battle pass also raises speed and pitch by 15 %.
class SpeedGameController : public engine::Component {
public:
    /// World units per second, read by the play loop every frame.
    static inline float CurrentRunSpeed = 0.0f;
    static constexpr float PASS_SPEED_FACTOR = 1.15f;
    static constexpr float COMPLETED_SONG_DELAY = 1.38f;
    static constexpr float RAMP_SECONDS = 0.5f;

    explicit SpeedGameController(GlimmersetGamePlay* gameController = nullptr)
        : m_gameController(gameController) {}
    void SetGameController(GlimmersetGamePlay* gameController) { m_gameController = gameController; }

    float tileLengthInUnit = 4.8f;
    float baseRunSpeed = 0.75f;
    float maxRunSpeed = 3.0f;
    float speedStep = 0.2f;
    float pitchSpeedStep = 0.0f;
    bool isIncreasingSpeed = false;
    bool isIncreasePitch = false;
    float speedFactor = 1.0f;
    bool isCompletedSong = false;
    std::array<int, 7> starRecords{};
    std::array<float, 8> speedTableNotes{};
    /// Per-star target speeds set by the scene; Reset caps each at the base speed times the
    /// pitch table and keeps them from falling from one star to the next.
    std::array<float, 7> speedNotesStar{};
    float oldRunSpeed = 0.0f;

    void PrepareNewGame() { Reset(); }
    void Reset();
    void TryIncreaseSpeed(const EventParam& sender);
    void IncreaseGameSpeed(float startSpeed, float targetS, float duration);
    /// The last tile of the list was pressed: 1.38 s later the song or pass counts as complete.
    void LastNoteCompleted();
    float GetCurrentPercentSong() const;
    float GetSpeedRatio() const { return m_speedRatio; }
    float ConvertTilePerSec2Speed(float tilesPerSecond) const { return tileLengthInUnit * tilesPerSecond; }
    void SkipStar();
    void ChangeSpeedBigNote(bool isNoteBig);

    float TargetSpeed() const { return m_targetSpeed; }
    float TargetPitch() const { return m_targetPitch; }
    float CurrentPitch() const { return m_currentPitch; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine WaitCompletedSong();
    engine::Routine IELastNoteCompleted();
    int StarRecord(int index) const;

    GlimmersetGamePlay* m_gameController = nullptr;
    float m_targetSpeed = 10.0f;
    float m_currentPitch = 1.0f;
    float m_targetPitch = 1.0f;
    float m_speedRatio = 1.0f;
    ListenerToken m_scoreListener;
};
