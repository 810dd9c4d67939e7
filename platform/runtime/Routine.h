#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"

namespace engine {

class AsyncOperation;
struct RoutineState;

/// A routine: a coroutine that runs on a component across frames, waiting with co_await on
/// WaitForSeconds (game time), WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame,
/// WaitUntil/WaitWhile, an AsyncOperation, or another Routine (run to its end in place).
/// Start it with Component::StartRoutine; it stops with its component.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    /// Hands the coroutine frame over (to the scheduler).
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

/// Awaiting a routine runs it in place of the awaiting one until it ends.
struct NestedRoutineAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
};
inline NestedRoutineAwaiter operator co_await(Routine&& routine) {
    return NestedRoutineAwaiter{std::move(routine)};
}

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Predicate, Operation };
    Kind kind = Kind::None;
    double until = 0.0;          // GameSeconds / RealSeconds
    int notBeforeFrame = 0;      // earliest frame that may resume it
    std::function<bool()> done;  // Predicate
    std::shared_ptr<AsyncOperation> operation;
};

/// Scheduler state of one started routine: the stack of nested coroutine frames.
struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    LifetimeToken ownerToken;
    std::vector<Routine::Handle> stack;
    RoutineWait wait;
    bool pushedChild = false;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait);
}

/// Waits `seconds` of game time (scaled; never ends while the time scale is 0). At least one frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale. At least one frame.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes after this frame has been rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the first routine phase in which `done()` is true.
struct WaitUntil {
    std::function<bool()> done;
    explicit WaitUntil(std::function<bool()> d) : done(std::move(d)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the first routine phase in which `condition()` is false.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaiting an asynchronous operation (a scene load) resumes when it is done.
struct OperationAwaiter {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
OperationAwaiter operator co_await(std::shared_ptr<AsyncOperation> operation);

}  // namespace engine
