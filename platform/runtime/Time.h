#pragma once

#include <chrono>
#include <memory>

#include "platform/runtime/Clock.h"

namespace engine {

/// Frame time as the game sees it. The frame loop advances it once per frame from the
/// injected clock; game time is scaled by `timeScale`, unscaled and real time are not.
class Time {
public:
    /// Scaled seconds since the previous frame (capped at maximumDeltaTime).
    static float deltaTime();
    /// Unscaled seconds since the previous frame (capped at maximumDeltaTime).
    static float unscaledDeltaTime();
    /// Exponentially smoothed scaled delta.
    static float smoothDeltaTime();
    /// Scaled seconds since start-up, at the start of this frame.
    static float time();
    static double timeAsDouble();
    /// Unscaled seconds since start-up, at the start of this frame.
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    /// Seconds since start-up read from the clock now (not frame-stable).
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static float maximumDeltaTime();

    /// The wall clock (UTC) and the local zone's offset.
    static std::chrono::system_clock::time_point UtcNow();
    static std::chrono::system_clock::time_point LocalNow();
    static std::chrono::seconds LocalOffset();

    /// Injection points. Passing null restores the system clocks.
    static void SetClock(std::shared_ptr<IClock> clock);
    static void SetWallClock(std::shared_ptr<IWallClock> clock);
    static IClock& Clock();

    /// Frame loop only: reads the clock and computes this frame's deltas.
    static void BeginFrame();
    /// Starts a fresh time line (a new runtime): frame 0, all times 0, scale 1.
    static void Reset();
};

}  // namespace engine
