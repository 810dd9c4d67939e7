#pragma once

#include <atomic>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Lifetime.h"

namespace engine {

/// Where a task stands. Every state but Running is final.
enum class TaskStatus { Running, Succeeded, Faulted, Canceled };

template <class T>
class Task;
template <class T>
class TaskCompletionSource;

namespace detail {

class TaskStateBase;

/// One party waiting for a task: a suspended coroutine, which it owns until it resumes it
/// (dropping an unresumed one destroys the frame), or a completion callback.
class Continuation {
public:
    using Callback = std::function<void(TaskStateBase&)>;

    explicit Continuation(std::coroutine_handle<> awaiter) noexcept : m_awaiter(awaiter) {}
    explicit Continuation(Callback callback) : m_callback(std::move(callback)) {}
    Continuation(Continuation&& other) noexcept
        : m_awaiter(std::exchange(other.m_awaiter, {})), m_callback(std::move(other.m_callback)) {}
    Continuation& operator=(Continuation&& other) noexcept;
    Continuation(const Continuation&) = delete;
    Continuation& operator=(const Continuation&) = delete;
    ~Continuation();

    /// Resumes the coroutine or calls the callback (a throwing callback is logged).
    void Invoke(TaskStateBase& state);

private:
    std::coroutine_handle<> m_awaiter;
    Callback m_callback;
};

/// The shared state of a task: status, error, and who waits. Held by every Task handle, by
/// the running coroutine frame or completion source, and by posted continuations; the last
/// holder frees it. Completion is thread-safe; continuations run on the main thread: inline
/// when the task completes there, else posted through MainThreadQueue.
class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    /// Logs a fault nobody observed.
    ~TaskStateBase();

    TaskStatus Status() const { return m_status.load(std::memory_order_acquire); }
    bool IsDone() const { return Status() != TaskStatus::Running; }
    /// Done, and on the main thread, so an awaiter may go on without suspending.
    bool IsDoneOnMainThread() const;

    /// The stored error (null unless faulted); marks it observed.
    std::exception_ptr Error();
    /// Returns when succeeded; else throws the stored error, OperationCanceledException, or
    /// std::logic_error while still running. Marks the error observed.
    void ThrowIfNotSucceeded();

    /// Registers a suspended coroutine. Returns false when the task is already done and the
    /// coroutine, being on the main thread, may go on at once.
    bool Await(std::coroutine_handle<> awaiter);
    /// Calls `callback` on the main thread once the task is done.
    void OnCompleted(Continuation::Callback callback);
    /// Logs an error if the task faults.
    void Forget();

    /// `allowInline`: continuations may run inside this call when it is made on the main
    /// thread. Destructors pass false so nothing resumes in the middle of a teardown.
    bool TrySetException(std::exception_ptr error, bool allowInline);
    bool TrySetCanceled(bool allowInline);

protected:
    /// Under the lock: `store()` runs, then the status is published; then the continuations go.
    template <class Store>
    bool TryComplete(TaskStatus status, bool allowInline, Store&& store) {
        std::vector<Continuation> continuations;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_status.load(std::memory_order_relaxed) != TaskStatus::Running)
                return false;
            store();
            m_status.store(status, std::memory_order_release);
            continuations.swap(m_continuations);
        }
        Dispatch(std::move(continuations), allowInline);
        return true;
    }

private:
    void Dispatch(std::vector<Continuation> continuations, bool allowInline);
    void Post(Continuation continuation);

    std::mutex m_mutex;
    std::atomic<TaskStatus> m_status{TaskStatus::Running};
    std::exception_ptr m_error;
    std::atomic<bool> m_observed{false};
    std::vector<Continuation> m_continuations;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    template <class U>
    bool TrySetResult(U&& value, bool allowInline) {
        return TryComplete(TaskStatus::Succeeded, allowInline,
                           [&] { m_value.emplace(std::forward<U>(value)); });
    }
    /// Only once the status reads Succeeded.
    T& Value() { return *m_value; }

private:
    std::optional<T> m_value;
};

template <>
class TaskState<void> final : public TaskStateBase {
public:
    bool TrySetResult(bool allowInline) {
        return TryComplete(TaskStatus::Succeeded, allowInline, [] {});
    }
};

/// Logs a Set... call on a completion source whose task was already done.
void ReportAlreadyCompleted(const char* call);
/// "what()" of an exception, for log lines.
std::string Describe(const std::exception_ptr& error);

/// The awaiter of `co_await task`: resumes on the main thread with the result, or throws
/// the task's error (OperationCanceledException when it was canceled).
template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const { return !state || state->IsDoneOnMainThread(); }
    bool await_suspend(std::coroutine_handle<> awaiter) { return state->Await(awaiter); }
    T await_resume() {
        if (!state)
            throw std::logic_error("Awaited an empty Task");
        state->ThrowIfNotSucceeded();
        if constexpr (std::is_void_v<T>) {
            return;
        } else if constexpr (std::is_copy_constructible_v<T>) {
            return state->Value();
        } else {
            return std::move(state->Value());  // move-only results go to their one awaiter
        }
    }
};

template <class Promise>
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // The frame is destroyed here, before the task is published, so awaiters resumed inline
    // never run beside a half-finished frame. Nothing of `this` is touched afterwards.
    void await_suspend(std::coroutine_handle<Promise> frame) noexcept { Promise::Finish(frame); }
    void await_resume() const noexcept {}
};

template <class T>
class TaskPromiseBase {
public:
    TaskPromiseBase() : m_state(std::make_shared<TaskState<T>>()) {}
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    /// A frame destroyed before it finished (what it awaited was dropped) ends its task canceled.
    ~TaskPromiseBase() {
        if (m_state)
            m_state->TrySetCanceled(false);
    }

    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        try {
            throw;
        } catch (const OperationCanceledException&) {
            m_canceled = true;
        } catch (...) {
            m_error = std::current_exception();
        }
    }

protected:
    std::shared_ptr<TaskState<T>> m_state;
    std::exception_ptr m_error;
    bool m_canceled = false;
};

template <class T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    TaskFinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }

    template <class U = T>
    requires std::is_constructible_v<T, U&&>
    void return_value(U&& value) { m_value.emplace(std::forward<U>(value)); }

    static void Finish(std::coroutine_handle<TaskPromise> frame) noexcept {
        TaskPromise& p = frame.promise();
        std::shared_ptr<TaskState<T>> state = std::move(p.m_state);
        std::exception_ptr error = std::move(p.m_error);
        bool canceled = p.m_canceled;
        std::optional<T> value = std::move(p.m_value);
        frame.destroy();
        if (error) {
            state->TrySetException(std::move(error), true);
        } else if (canceled || !value) {
            state->TrySetCanceled(true);
        } else {
            state->TrySetResult(std::move(*value), true);
        }
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    TaskFinalAwaiter<TaskPromise> final_suspend() noexcept { return {}; }
    void return_void() noexcept {}

    static void Finish(std::coroutine_handle<TaskPromise> frame) noexcept {
        TaskPromise& p = frame.promise();
        std::shared_ptr<TaskState<void>> state = std::move(p.m_state);
        std::exception_ptr error = std::move(p.m_error);
        bool canceled = p.m_canceled;
        frame.destroy();
        if (error) {
            state->TrySetException(std::move(error), true);
        } else if (canceled) {
            state->TrySetCanceled(true);
        } else {
            state->TrySetResult(true);
        }
    }
};

/// What Task<T> and Task<void> share: status queries, callbacks, fire-and-forget.
template <class T>
class TaskHandle {
public:
    /// False for a default-constructed task, which reads as canceled.
    bool IsValid() const { return static_cast<bool>(m_state); }
    TaskStatus Status() const { return m_state ? m_state->Status() : TaskStatus::Canceled; }
    /// True once the task succeeded, faulted or was canceled.
    bool IsCompleted() const { return Status() != TaskStatus::Running; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    /// The error of a faulted task (null otherwise); reading it counts as observing it.
    std::exception_ptr Exception() const { return m_state ? m_state->Error() : nullptr; }

    /// Calls `callback` with this task once it is done, on the main thread: inline when it
    /// is already done and this is the main thread, else from the main-thread queue.
    void Then(std::function<void(const Task<T>&)> callback) const {
        if (!callback)
            return;
        if (!m_state) {
            callback(Task<T>());
            return;
        }
        m_state->OnCompleted([cb = std::move(callback)](TaskStateBase& state) {
            cb(Task<T>(std::static_pointer_cast<TaskState<T>>(state.shared_from_this())));
        });
    }
    /// As Then, skipped when `owner` (a component's lifetime token) has died by then.
    void Then(LifetimeToken owner, std::function<void(const Task<T>&)> callback) const {
        if (!callback)
            return;
        Then([owner = std::move(owner), cb = std::move(callback)](const Task<T>& task) {
            if (owner.IsAlive())
                cb(task);
        });
    }
    /// Lets the task run on unwatched: an error that escapes it is logged, never thrown.
    void Forget() const {
        if (m_state)
            m_state->Forget();
    }

protected:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState<T>> state) : m_state(std::move(state)) {}

    std::shared_ptr<TaskState<T>> m_state;
};

template <class T>
struct WhenAllResult {
    using type = std::vector<T>;
};
template <>
struct WhenAllResult<void> {
    using type = void;
};

}  // namespace detail

/// Asynchronous work (server calls, downloads) as a C++20 coroutine returning Task<T>.
/// It starts at once, runs until its first co_await that must wait, and goes on later on
/// the main thread: awaiting a task that completes on another thread resumes through
/// MainThreadQueue, one that completes on the main thread resumes inline. Handles are
/// shared (copies see one task); dropping every handle does not stop the work. An
/// OperationCanceledException escaping the body ends the task canceled; any other error
/// faults it and is rethrown to awaiters and by Result(). A fault nobody observed (Result,
/// co_await, Exception or Forget) is logged when the task is freed.
template <class T>
class [[nodiscard]] Task : public detail::TaskHandle<T> {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    /// For the task machinery (promises, completion sources).
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : detail::TaskHandle<T>(std::move(state)) {}

    /// The result of a task that succeeded. Rethrows its error, throws
    /// OperationCanceledException if it was canceled and std::logic_error if it is running.
    const T& Result() const {
        if (!this->m_state)
            throw std::logic_error("Result of an empty Task");
        this->m_state->ThrowIfNotSucceeded();
        return this->m_state->Value();
    }

    static Task FromResult(T value) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetResult(std::move(value), true);
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetException(std::move(error), true);
        return Task(std::move(state));
    }
    static Task FromCanceled() {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetCanceled(true);
        return Task(std::move(state));
    }

    detail::TaskAwaiter<T> operator co_await() const& noexcept { return {this->m_state}; }
    detail::TaskAwaiter<T> operator co_await() && noexcept { return {std::move(this->m_state)}; }
};

/// A task with no result; see Task<T>.
template <>
class [[nodiscard]] Task<void> : public detail::TaskHandle<void> {
public:
    using promise_type = detail::TaskPromise<void>;

    Task() = default;
    /// For the task machinery (promises, completion sources).
    explicit Task(std::shared_ptr<detail::TaskState<void>> state)
        : detail::TaskHandle<void>(std::move(state)) {}

    /// Returns when the task succeeded; else as Task<T>::Result.
    void Result() const {
        if (!m_state)
            throw std::logic_error("Result of an empty Task");
        m_state->ThrowIfNotSucceeded();
    }

    static Task CompletedTask() {
        auto state = std::make_shared<detail::TaskState<void>>();
        state->TrySetResult(true);
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<void>>();
        state->TrySetException(std::move(error), true);
        return Task(std::move(state));
    }
    static Task FromCanceled() {
        auto state = std::make_shared<detail::TaskState<void>>();
        state->TrySetCanceled(true);
        return Task(std::move(state));
    }

    detail::TaskAwaiter<void> operator co_await() const& noexcept { return {m_state}; }
    detail::TaskAwaiter<void> operator co_await() && noexcept { return {std::move(m_state)}; }
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
    return Task<T>(m_state);
}

namespace detail {

/// What TaskCompletionSource<T> and <void> share.
template <class T>
class CompletionSourceBase {
public:
    Task<T> GetTask() const { return Task<T>(m_core->state); }

    bool TrySetException(std::exception_ptr error) const {
        return m_core->state->TrySetException(std::move(error), true);
    }
    void SetException(std::exception_ptr error) const {
        if (!TrySetException(std::move(error)))
            ReportAlreadyCompleted("SetException");
    }
    bool TrySetCanceled() const { return m_core->state->TrySetCanceled(true); }
    void SetCanceled() const {
        if (!TrySetCanceled())
            ReportAlreadyCompleted("SetCanceled");
    }

protected:
    struct Core {
        std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
        Core() = default;
        Core(const Core&) = delete;
        Core& operator=(const Core&) = delete;
        // Nobody can complete the task any more: it ends canceled, and its awaiters go on.
        ~Core() { state->TrySetCanceled(false); }
    };
    std::shared_ptr<Core> m_core = std::make_shared<Core>();
};

}  // namespace detail

/// The producer side of a Task<T>, to bridge callback APIs (SDKs, HTTP, worker threads).
/// Copies share one task. Every Set/TrySet is safe from any thread; the first one wins,
/// TrySet... report whether it did and Set... log an error when it did not. When the last
/// copy goes away with the task still running, the task ends canceled.
template <class T>
class TaskCompletionSource : public detail::CompletionSourceBase<T> {
public:
    template <class U = T>
    requires std::is_constructible_v<T, U&&>
    bool TrySetResult(U&& value) const {
        return this->m_core->state->TrySetResult(std::forward<U>(value), true);
    }
    template <class U = T>
    requires std::is_constructible_v<T, U&&>
    void SetResult(U&& value) const {
        if (!TrySetResult(std::forward<U>(value)))
            detail::ReportAlreadyCompleted("SetResult");
    }
};

/// The producer side of a Task<void>; see TaskCompletionSource<T>.
template <>
class TaskCompletionSource<void> : public detail::CompletionSourceBase<void> {
public:
    bool TrySetResult() const { return m_core->state->TrySetResult(true); }
    void SetResult() const {
        if (!TrySetResult())
            detail::ReportAlreadyCompleted("SetResult");
    }
};

/// A task that completes once every one of `tasks` has: faulted with the first fault (in
/// list order) when any faulted, else canceled when any was canceled (an empty Task counts
/// as canceled), else with the results in list order (nothing for Task<void>).
template <class T>
Task<typename detail::WhenAllResult<T>::type> WhenAll(std::vector<Task<T>> tasks) {
    using R = typename detail::WhenAllResult<T>::type;
    struct Join {
        TaskCompletionSource<R> source;
        std::vector<Task<T>> tasks;
        std::atomic<std::size_t> remaining{0};

        void Settle() {
            std::exception_ptr firstError;
            bool canceled = false;
            for (const Task<T>& task : tasks) {
                if (task.IsFaulted()) {
                    std::exception_ptr error = task.Exception();
                    if (!firstError)
                        firstError = error;
                } else if (!task.IsCompletedSuccessfully()) {
                    canceled = true;
                }
            }
            if (firstError) {
                source.TrySetException(firstError);
            } else if (canceled) {
                source.TrySetCanceled();
            } else if constexpr (std::is_void_v<T>) {
                source.TrySetResult();
            } else {
                R results;
                results.reserve(tasks.size());
                for (const Task<T>& task : tasks)
                    results.push_back(task.Result());
                source.TrySetResult(std::move(results));
            }
        }
    };
    auto join = std::make_shared<Join>();
    join->tasks = std::move(tasks);
    join->remaining = join->tasks.size();
    Task<R> all = join->source.GetTask();
    if (join->remaining == 0) {
        join->Settle();
        return all;
    }
    for (const Task<T>& task : join->tasks) {
        task.Then([join](const Task<T>&) {
            if (--join->remaining == 0)
                join->Settle();
        });
    }
    return all;
}

template <class T>
Task<typename detail::WhenAllResult<T>::type> WhenAll(std::initializer_list<Task<T>> tasks) {
    return WhenAll(std::vector<Task<T>>(tasks));
}

}  // namespace engine
