#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

namespace detail {
class CancellationState;
}

/// Thrown to whoever awaits a task that ended canceled (or checks a cancelled token with
/// ThrowIfCancellationRequested). A task coroutine that lets it escape ends canceled, not faulted.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
};

/// Keeps one callback registered on a cancellation token. Destroying it, or Dispose(),
/// unregisters the callback; when the callback is running on another thread at that moment,
/// Dispose waits for it to return, so whatever the callback touches may be freed afterwards.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    /// Unregisters the callback (no effect when it already ran or was disposed).
    void Dispose();

private:
    friend class detail::CancellationState;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id);

    std::weak_ptr<detail::CancellationState> m_state;
    std::uint64_t m_id = 0;
};

/// The read side of a cancellation source: asked by long operations whether to stop, and
/// carrying the hooks (Register) that abort work in flight. Cheap to copy; None() never cancels.
class CancellationToken {
public:
    /// A token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return CancellationToken(); }

    bool IsCancellationRequested() const;
    /// False for None(): registering on it does nothing.
    bool CanBeCanceled() const { return static_cast<bool>(m_state); }
    /// Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    /// Calls `callback` once when cancellation is requested, on the thread that cancels; at once
    /// (on this thread) when it already was. Keep the registration as long as the callback may run.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> m_state;
};

/// Requests cancellation of the work holding its tokens. Copies share one source. Cancel is
/// safe from any thread; CancelAfter timers run on real time (they fire whatever the time
/// scale) and are checked by TaskScheduler::Poll on the main thread.
class CancellationSource {
public:
    CancellationSource();

    /// A source that is cancelled when any of `parents` is (at once if one already is), or by itself.
    static CancellationSource CreateLinked(std::initializer_list<CancellationToken> parents);
    static CancellationSource CreateLinked(const std::vector<CancellationToken>& parents);

    /// Requests cancellation: registered callbacks run now, once, on this thread, in the
    /// order they were registered. Later calls do nothing.
    void Cancel() const;
    /// Cancels once `seconds` of real time have passed; a later call replaces the earlier
    /// timer. Zero or less cancels now.
    void CancelAfter(double seconds) const;

    bool IsCancellationRequested() const;
    CancellationToken Token() const { return CancellationToken(m_state); }

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

}  // namespace engine
