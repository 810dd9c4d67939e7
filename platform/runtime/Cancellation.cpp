/*
 * Implements cancellation as one shared state that sources and tokens own jointly, while
 * registrations, timers and parent links refer to it weakly. Cancelling sets a flag once, drops
 * the pending timer and then runs the callbacks one by one outside the mutex. Unregistering either
 * removes a waiting callback or waits for one running on another thread. A linked source is an
 * ordinary source whose own Cancel is registered as a callback on each parent.
 */
#include "platform/runtime/Cancellation.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/runtime/TaskScheduler.h"

namespace engine {
namespace detail {

namespace {
constexpr const char* TAG = "[Cancellation]";
}

/// Shared state of one source and its tokens.
class CancellationState : public std::enable_shared_from_this<CancellationState> {
public:
    ~CancellationState() {
        // Nothing may fire for this source any more: drop the timer and the links to parents.
        if (m_timer != 0)
            TaskScheduler::RemoveTimer(m_timer);
    }

    bool IsCanceled() const { return m_canceled.load(std::memory_order_acquire); }

    CancellationRegistration Register(std::function<void()> callback) {
        if (!callback)
            return {};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The flag is tested under the mutex that Cancel holds to set it, so a callback is
            // either listed before Cancel drains the list or run right here; none is lost in
            // between.
            if (!m_canceled.load(std::memory_order_relaxed)) {
                std::uint64_t id = ++m_nextId;
                m_callbacks.emplace_back(id, std::move(callback));
                return CancellationRegistration(weak_from_this(), id);
            }
        }
        // Runs without the mutex, which is not recursive, so the callback may use this same
        // source. The empty registration returned has nothing left to undo.
        RunCallback(callback);
        return {};
    }

    void Unregister(std::uint64_t id) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (auto it = m_callbacks.begin(); it != m_callbacks.end(); ++it) {
            if (it->first == id) {
                // Destroy the callback outside the lock: it may own things that unregister too.
                std::function<void()> dropped = std::move(it->second);
                m_callbacks.erase(it);
                lock.unlock();
                return;
            }
        }
        // Running right now on another thread: wait so the caller may free what it touches.
        // On the cancelling thread itself (a callback disposing itself or a sibling) there is
        // nothing to wait for.
        if (m_executingId == id && m_executingThread != std::this_thread::get_id()) {
            // Waiting releases the mutex, which the cancelling thread needs to clear the id. Ids
            // are not reused, so a different value means this callback has finished.
            m_done.wait(lock, [&] { return m_executingId != id; });
        }
    }

    void Cancel() {
        std::vector<CancellationRegistration> links;
        std::uint64_t timer = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_canceled.load(std::memory_order_relaxed))
                return;
            // Release pairs with the acquire in IsCanceled: a thread that sees true also sees what
            // the cancelling thread wrote before this.
            m_canceled.store(true, std::memory_order_release);
            m_executingThread = std::this_thread::get_id();
            // Moved out because disposing a link can wait for a parent's callback, and that
            // callback calls Cancel here and needs this mutex. Disposing under the lock could
            // deadlock.
            links.swap(m_links);
            timer = std::exchange(m_timer, 0);
        }
        if (timer != 0)
            TaskScheduler::RemoveTimer(timer);
        // Callbacks are taken one at a time so one disposed by an earlier callback is not called.
        for (;;) {
            std::function<void()> callback;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_callbacks.empty()) {
                    m_executingId = 0;
                    break;
                }
                // Published under the same lock that removes the entry, so Unregister finds the
                // callback either in the list or marked as running, never in neither place.
                m_executingId = m_callbacks.front().first;
                callback = std::move(m_callbacks.front().second);
                m_callbacks.erase(m_callbacks.begin());
            }
            RunCallback(callback);
            // Destroys the captured objects before the id is cleared, so a thread waiting in
            // Unregister resumes only once they are gone too.
            callback = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_executingId = 0;
            }
            m_done.notify_all();
        }
        m_done.notify_all();
        // `links` (registrations on parents) are disposed here, outside the lock.
    }

    void CancelAfter(double seconds) {
        // Written as a negation so that NaN also cancels at once.
        if (!(seconds > 0.0)) {
            Cancel();
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_canceled.load(std::memory_order_relaxed))
            return;
        if (m_timer != 0)
            TaskScheduler::RemoveTimer(m_timer);
        double due = TaskScheduler::Now(TimerClock::RealTime) + seconds;
        // A weak reference lets the state die while the timer is pending; a strong one would keep
        // it alive until the timer fired.
        std::weak_ptr<CancellationState> weak = weak_from_this();
        m_timer = TaskScheduler::AddTimer(TimerClock::RealTime, due, [weak] {
            if (auto state = weak.lock())
                state->Cancel();
        });
    }

    /// Keeps a registration on a parent token for as long as this source can still be cancelled.
    void AddLink(CancellationRegistration link) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_canceled.load(std::memory_order_relaxed)) {
            lock.unlock();
            return;  // `link` is disposed on return
        }
        m_links.push_back(std::move(link));
    }

private:
    // Swallows and logs exceptions, so one failing callback neither stops the remaining ones nor
    // reaches the caller of Cancel.
    static void RunCallback(const std::function<void()>& callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(TAG, Concat("A cancellation callback threw: ", e.what()));
        } catch (...) {
            Log::Error(TAG, "A cancellation callback threw an unknown exception");
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::atomic<bool> m_canceled{false};
    // In registration order; Cancel takes from the front.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> m_callbacks;
    std::uint64_t m_nextId = 0;
    // Id of the callback being run, 0 when there is none. Real ids start at 1.
    std::uint64_t m_executingId = 0;
    std::thread::id m_executingThread;
    std::vector<CancellationRegistration> m_links;
    std::uint64_t m_timer = 0;
};

}  // namespace detail

// ---- CancellationRegistration ----

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state,
                                                   std::uint64_t id)
    : m_state(std::move(state)), m_id(id) {}

// Zeroing the other id leaves the moved-from object with nothing to unregister when it is
// destroyed.
CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The callback held so far is unregistered first; overwriting the handle would leave it
        // registered with no way to remove it.
        Dispose();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() {
    Dispose();
}

void CancellationRegistration::Dispose() {
    // Taking the id out first makes a second Dispose a no-op.
    std::uint64_t id = std::exchange(m_id, 0);
    // Holds the state alive during Unregister. If it has already gone, its callbacks went with it.
    std::shared_ptr<detail::CancellationState> state = m_state.lock();
    m_state.reset();
    if (id != 0 && state)
        state->Unregister(id);
}

// ---- CancellationToken ----

bool CancellationToken::IsCancellationRequested() const {
    return m_state && m_state->IsCanceled();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!m_state)
        return {};
    return m_state->Register(std::move(callback));
}

// ---- CancellationSource ----

CancellationSource::CancellationSource() : m_state(std::make_shared<detail::CancellationState>()) {}

CancellationSource CancellationSource::CreateLinked(std::initializer_list<CancellationToken> parents) {
    return CreateLinked(std::vector<CancellationToken>(parents));
}

CancellationSource CancellationSource::CreateLinked(const std::vector<CancellationToken>& parents) {
    CancellationSource linked;
    std::weak_ptr<detail::CancellationState> weak = linked.m_state;
    for (const CancellationToken& parent : parents) {
        // Registering on a parent that is already cancelled runs the callback at once and cancels
        // the linked source, so the remaining parents need no link.
        if (linked.IsCancellationRequested())
            break;
        // The weak capture keeps a long-lived parent from holding the linked state alive. Once
        // that state is gone, the callback does nothing.
        CancellationRegistration link = parent.Register([weak] {
            if (auto state = weak.lock())
                state->Cancel();
        });
        linked.m_state->AddLink(std::move(link));
    }
    return linked;
}

void CancellationSource::Cancel() const {
    m_state->Cancel();
}
void CancellationSource::CancelAfter(double seconds) const {
    m_state->CancelAfter(seconds);
}
bool CancellationSource::IsCancellationRequested() const {
    return m_state->IsCanceled();
}

}  // namespace engine
