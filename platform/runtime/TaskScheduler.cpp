/*
 * Keeps a list of one-shot timers on three clocks and fires the due ones from Poll on the main
 * thread. Delay and NextFrameAsync build on it: each adds a timer whose callback completes a task,
 * and a cancelable token can remove that timer and end the task canceled instead. The mutex guards
 * the list and the id counter, so timers may be added or removed from other threads, while
 * callbacks run and are destroyed outside it. Delays make progress only while Poll keeps being
 * called.
 */
#include "platform/runtime/TaskScheduler.h"

#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/Time.h"

namespace engine {
namespace {

constexpr const char* TAG = "[TaskScheduler]";

struct Timer {
    TaskScheduler::TimerId id = 0;
    TimerClock clock = TimerClock::GameTime;
    // In the unit of its own clock, seconds or frames, so it is compared only with that clock's
    // reading.
    double due = 0.0;
    std::function<void()> fire;
};

struct SchedulerState {
    std::mutex mutex;
    std::vector<Timer> timers;
    TaskScheduler::TimerId nextId = 0;
    bool polling = false;  // main thread only
};

// Never destroyed, like the main-thread queue: timers own task completion sources whose
// teardown at exit would otherwise reach freed statics.
SchedulerState& S() {
    union Holder {
        SchedulerState state;
        // A union does not construct or destroy its members by itself: the state is built here,
        // and the empty destructor leaves it alive at exit.
        Holder() { new (&state) SchedulerState(); }
        ~Holder() {}
    };
    static Holder holder;
    return holder.state;
}

// Contains whatever a callback throws. An escaping exception would skip the remaining due timers
// and leave polling set, making every later Poll return at once.
void Fire(const std::function<void()>& fire) {
    try {
        fire();
    } catch (const std::exception& e) {
        Log::Error(TAG, Concat("A timer callback threw: ", e.what()));
    } catch (...) {
        Log::Error(TAG, "A timer callback threw an unknown exception");
    }
}

// One pending Delay: the timer owns it; the token's callback only sees it weakly.
struct DelayOperation {
    TaskCompletionSource<void> source;
    TaskScheduler::TimerId timer = 0;
    CancellationRegistration registration;
};

Task<void> StartDelay(TimerClock clock, double amount, const CancellationToken& token) {
    if (token.IsCancellationRequested())
        return Task<void>::FromCanceled();
    if (!(amount > 0.0))
        amount = 0.0;  // negative and NaN alike
    auto operation = std::make_shared<DelayOperation>();
    Task<void> task = operation->source.GetTask();
    // Even a zero delay goes through a timer, so its task completes in a Poll and not inside this
    // call.
    operation->timer = TaskScheduler::AddTimer(clock, TaskScheduler::Now(clock) + amount,
                                               [operation] { operation->source.TrySetResult(); });
    if (token.CanBeCanceled()) {
        std::weak_ptr<DelayOperation> weak = operation;
        operation->registration = token.Register([weak] {
            // The strong reference keeps the operation alive while RemoveTimer drops the one held
            // by the timer; otherwise the source could be gone before TrySetCanceled. Once the
            // timer has fired and been released, the lock fails and nothing happens.
            if (auto op = weak.lock()) {
                TaskScheduler::RemoveTimer(op->timer);
                op->source.TrySetCanceled();
            }
        });
    }
    return task;
}

}  // namespace

void TaskScheduler::Poll() {
    SchedulerState& s = S();
    if (!MainThreadQueue::IsMainThread()) {
        if (MainThreadQueue::HasMainThread()) {
            Log::Error(TAG, "Poll called off the main thread; ignored");
            return;
        }
        MainThreadQueue::SetMainThread();  // as with the queue, the first caller is the main thread
    }
    // A callback that calls Poll again lands here and returns.
    if (s.polling)
        return;
    s.polling = true;
    double game = Now(TimerClock::GameTime);
    double real = Now(TimerClock::RealTime);
    double frame = Now(TimerClock::Frames);
    // Due timers are moved out and fired after the lock is released, since their callbacks may
    // call AddTimer or RemoveTimer, which take the same mutex. A timer added by a callback waits
    // for the next Poll.
    std::vector<Timer> due;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto isDue = [&](const Timer& t) {
            switch (t.clock) {
                case TimerClock::GameTime:
                    return game >= t.due;
                case TimerClock::RealTime:
                    return real >= t.due;
                case TimerClock::Frames:
                    return frame >= t.due;
            }
            return false;
        };
        std::vector<Timer> pending;
        pending.reserve(s.timers.size());
        // Both lists keep insertion order, so due timers fire in the order they were added, not by
        // due time: with 5.0 added before 3.0, a Poll at 6.0 fires 5.0 first.
        for (Timer& t : s.timers) {
            (isDue(t) ? due : pending).push_back(std::move(t));
        }
        s.timers.swap(pending);
    }
    for (Timer& t : due) {
        Fire(t.fire);
        // Frees what the callback captured before the next timer fires.
        t.fire = nullptr;
    }
    s.polling = false;
}

TaskScheduler::TimerId TaskScheduler::AddTimer(TimerClock clock, double due, std::function<void()> fire) {
    SchedulerState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids start at 1, which leaves 0 to mean no timer.
    TimerId id = ++s.nextId;
    s.timers.push_back(Timer{id, clock, due, std::move(fire)});
    return id;
}

// Returns false for a timer that Poll has already taken out of the list, even if its callback has
// yet to run; that callback still fires.
bool TaskScheduler::RemoveTimer(TimerId id) {
    if (id == 0)
        return false;
    SchedulerState& s = S();
    std::function<void()> dropped;  // destroyed after the lock is released
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
            if (it->id == id) {
                dropped = std::move(it->fire);
                s.timers.erase(it);
                return true;
            }
        }
    }
    return false;
}

double TaskScheduler::Now(TimerClock clock) {
    switch (clock) {
        case TimerClock::GameTime:
            return Time::timeAsDouble();
        case TimerClock::RealTime:
            return Time::realtimeSinceStartup();
        case TimerClock::Frames:
            return static_cast<double>(Time::frameCount());
    }
    return 0.0;
}

std::size_t TaskScheduler::PendingTimerCount() {
    SchedulerState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.timers.size();
}

void TaskScheduler::ResetForTesting() {
    SchedulerState& s = S();
    // Dropping a timer may add or remove others; repeat until none is left.
    for (;;) {
        std::vector<Timer> dropped;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.timers.empty())
                break;
            // The swapped-out timers are destroyed after the lock is released. A pending Delay
            // loses its source this way, so its task ends canceled.
            dropped.swap(s.timers);
        }
    }
    s.polling = false;
}

Task<void> Delay(double seconds, CancellationToken token, bool realtime) {
    return StartDelay(realtime ? TimerClock::RealTime : TimerClock::GameTime, seconds, token);
}

Task<void> NextFrameAsync(CancellationToken token) {
    // Started at frame 100 the timer is due at 101, so another Poll within frame 100 leaves it
    // pending.
    return StartDelay(TimerClock::Frames, 1.0, token);
}

}  // namespace engine
