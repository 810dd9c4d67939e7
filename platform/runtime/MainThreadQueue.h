#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Actions posted from any thread to run on the main thread. The frame loop drains the queue
/// once per frame; SDK callbacks and task continuations that complete on other threads come
/// back to the game through it.
class MainThreadQueue {
public:
    /// Makes the calling thread the main thread (the frame loop does this at boot).
    static void SetMainThread();
    /// True on the main thread; false everywhere while no main thread is known yet.
    static bool IsMainThread();
    /// True once a main thread is known.
    static bool HasMainThread();

    /// Queues `action` for the next drain. Safe from any thread, including from an action
    /// that is running in a drain.
    static void Enqueue(std::function<void()> action);

    /// Runs, in order, every action queued before this call; actions they queue run at the
    /// next drain. An action that throws is logged and the rest still run. The lock is held
    /// only to take the list. Main thread only: the first caller becomes the main thread when
    /// none was set; a call from another thread, or from inside a drain, does nothing.
    static void Drain();

    /// Number of actions waiting for the next drain.
    static std::size_t PendingCount();

    /// Drops every queued action without running it and forgets the main thread.
    static void ResetForTesting();
};

}  // namespace engine
