#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace engine::net {

namespace detail {
/// State shared by a request in flight and the handles given out for it.
struct RequestControl {
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> done{false};
};
}  // namespace detail

/// Cancel handle of one request. Cheap to copy; an empty handle does nothing.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::shared_ptr<detail::RequestControl> control)
        : m_control(std::move(control)) {}

    /// Asks the request to stop. Safe from any thread: it only sets a flag; the client's next
    /// pump (or the running transfer's next progress check) aborts the transfer, and the
    /// request completes as HttpResult::Aborted. No effect once the request is done.
    void Cancel() const {
        if (m_control)
            m_control->cancelRequested.store(true, std::memory_order_release);
    }
    bool IsValid() const { return static_cast<bool>(m_control); }
    /// True once the completion callback has been called (or the request was dropped).
    bool IsDone() const { return m_control && m_control->done.load(std::memory_order_acquire); }
    bool IsCancelRequested() const {
        return m_control && m_control->cancelRequested.load(std::memory_order_acquire);
    }

private:
    std::shared_ptr<detail::RequestControl> m_control;
};

}  // namespace engine::net
