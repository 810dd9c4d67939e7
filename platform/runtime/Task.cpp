/*
 * Takes a task from running to one final status and wakes whoever waits for it. Await and
 * OnCompleted store waiters as continuations while the status is Running; the completion that wins
 * swaps that list out under the mutex and hands it to Dispatch. Dispatch invokes them in place or
 * sends them through Post to the main-thread queue. A waiter that arrives after completion skips
 * the list and goes on at once or through Post. A fault is also marked once someone reads it,
 * which decides whether the destructor logs it.
 */
#include "platform/runtime/Task.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"

namespace engine::detail {
namespace {

constexpr const char* TAG = "[Task]";

// A continuation on its way through the main-thread queue, with the state it belongs to.
// Members go in reverse order: the continuation (and any frame it still owns) first.
struct PostedContinuation {
    std::shared_ptr<TaskStateBase> state;
    Continuation continuation;
};

}  // namespace

Continuation& Continuation::operator=(Continuation&& other) noexcept {
    // Without this check a self-assignment would destroy the frame and then keep the handle to it.
    if (this != &other) {
        if (m_awaiter)
            m_awaiter.destroy();
        m_awaiter = std::exchange(other.m_awaiter, {});
        m_callback = std::move(other.m_callback);
    }
    return *this;
}

Continuation::~Continuation() {
    // Only reached when a posted resumption is dropped unrun (queue reset): the suspended
    // frame has nobody left to resume it, so it is freed.
    if (m_awaiter)
        m_awaiter.destroy();
}

void Continuation::Invoke(TaskStateBase& state) {
    // The member is cleared before resuming because the coroutine may run to its end and free its
    // own frame; a handle left here would make the destructor destroy it a second time.
    if (std::coroutine_handle<> awaiter = std::exchange(m_awaiter, {})) {
        awaiter.resume();  // the promise catches everything the body throws
        return;
    }
    Callback callback = std::move(m_callback);
    m_callback = nullptr;
    if (!callback)
        return;
    try {
        callback(state);
    } catch (const std::exception& e) {
        Log::Error(TAG, Concat("A completion callback threw: ", e.what()));
    } catch (...) {
        Log::Error(TAG, "A completion callback threw an unknown exception");
    }
}

TaskStateBase::~TaskStateBase() {
    if (m_status.load() == TaskStatus::Faulted && !m_observed.load()) {
        Log::Error(TAG, "A task failed and nobody observed its error: " + Describe(m_error));
    }
}

bool TaskStateBase::IsDoneOnMainThread() const {
    return IsDone() && MainThreadQueue::IsMainThread();
}

std::exception_ptr TaskStateBase::Error() {
    if (Status() != TaskStatus::Faulted)
        return nullptr;
    m_observed.store(true);
    // Read without the lock: the error is written before the Faulted status is published, and a
    // final status never changes.
    return m_error;
}

void TaskStateBase::ThrowIfNotSucceeded() {
    switch (Status()) {
        case TaskStatus::Succeeded:
            return;
        case TaskStatus::Faulted:
            m_observed.store(true);
            std::rethrow_exception(m_error);
        case TaskStatus::Canceled:
            throw OperationCanceledException();
        case TaskStatus::Running:
            break;
    }
    throw std::logic_error("The task has not completed yet");
}

bool TaskStateBase::Await(std::coroutine_handle<> awaiter) {
    {
        // The task may complete between the awaiter's readiness check and this point. Under the
        // lock, either the continuation is listed before the completion swaps the list out, or the
        // final status is seen here, so no wakeup is lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_status.load(std::memory_order_relaxed) == TaskStatus::Running) {
            m_continuations.emplace_back(awaiter);
            return true;
        }
    }
    if (MainThreadQueue::IsMainThread())
        return false;
    // Done, but on another thread: the coroutine stays suspended and the queue resumes it on the
    // main thread.
    Post(Continuation(awaiter));
    return true;
}

void TaskStateBase::OnCompleted(Continuation::Callback callback) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_status.load(std::memory_order_relaxed) == TaskStatus::Running) {
            m_continuations.emplace_back(std::move(callback));
            return;
        }
    }
    Continuation continuation(std::move(callback));
    if (MainThreadQueue::IsMainThread()) {
        continuation.Invoke(*this);
    } else {
        Post(std::move(continuation));
    }
}

void TaskStateBase::Forget() {
    OnCompleted([](TaskStateBase& state) {
        if (state.Status() == TaskStatus::Faulted) {
            // Error() marks the fault observed, so the destructor does not log it again.
            Log::Error(TAG, "A fire-and-forget task failed: " + Describe(state.Error()));
        }
    });
}

bool TaskStateBase::TrySetException(std::exception_ptr error, bool allowInline) {
    // Rethrowing a null exception_ptr is undefined, so a faulted task must hold a real one.
    if (!error)
        error = std::make_exception_ptr(std::runtime_error("unknown error"));
    return TryComplete(TaskStatus::Faulted, allowInline, [&] { m_error = std::move(error); });
}

bool TaskStateBase::TrySetCanceled(bool allowInline) {
    return TryComplete(TaskStatus::Canceled, allowInline, [] {});
}

void TaskStateBase::Dispatch(std::vector<Continuation> continuations, bool allowInline) {
    if (continuations.empty())
        return;
    // Inline continuations may drop the last outside handle; stay alive until they are done.
    std::shared_ptr<TaskStateBase> self = shared_from_this();
    bool here = allowInline && MainThreadQueue::IsMainThread();
    for (Continuation& continuation : continuations) {
        if (here) {
            continuation.Invoke(*this);
        } else {
            Post(std::move(continuation));
        }
    }
}

void TaskStateBase::Post(Continuation continuation) {
    auto posted =
        std::make_shared<PostedContinuation>(PostedContinuation{shared_from_this(), std::move(continuation)});
    MainThreadQueue::Enqueue([posted] { posted->continuation.Invoke(*posted->state); });
}

void ReportAlreadyCompleted(const char* call) {
    Log::Error(TAG, Concat(call, " on a task that was already completed; ignored"));
}

std::string Describe(const std::exception_ptr& error) {
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace engine::detail
