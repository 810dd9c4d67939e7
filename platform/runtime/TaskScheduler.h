#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Task.h"

namespace engine {

/// The time line a timer is measured on.
enum class TimerClock {
    GameTime,  // Time::timeAsDouble(): scaled, stands still at time scale 0
    RealTime,  // Time::realtimeSinceStartup(): read from the clock, whatever the scale
    Frames,    // Time::frameCount()
};

/// Timers behind Delay, NextFrameAsync and CancellationSource::CancelAfter. The frame loop
/// calls Poll once per frame on the main thread, after draining the main-thread queue.
class TaskScheduler {
public:
    using TimerId = std::uint64_t;

    /// Fires, in the order they were added, the timers that are due now. Timers added while
    /// firing are looked at next time. Main thread only.
    static void Poll();

    /// Adds a timer that calls `fire` in the first Poll at which `clock` reads `due` or more.
    /// Safe from any thread; ids are never 0.
    static TimerId AddTimer(TimerClock clock, double due, std::function<void()> fire);
    /// Drops a pending timer; false when it already fired or is unknown. Safe from any thread.
    static bool RemoveTimer(TimerId id);
    /// The current reading of `clock`.
    static double Now(TimerClock clock);

    static std::size_t PendingTimerCount();
    /// Drops every pending timer unfired: tasks waiting on a delay end canceled.
    static void ResetForTesting();
};

/// Completes on the main thread, in a Poll, once `seconds` have passed: game time by default
/// (a delay does not advance while the time scale is 0), real time with `realtime`. Never
/// completes inside the call, even for 0 seconds: the earliest is the next Poll. When `token`
/// is cancelled first the task ends canceled and its timer is dropped.
Task<void> Delay(double seconds, CancellationToken token = CancellationToken::None(), bool realtime = false);

/// Completes in the next frame's Poll (or ends canceled with `token`).
Task<void> NextFrameAsync(CancellationToken token = CancellationToken::None());

}  // namespace engine
