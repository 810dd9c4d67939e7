#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

/// A TCP listener on 127.0.0.1 at an ephemeral port for the loopback test servers: each
/// accepted connection is served on a thread of its own and closed after its handler returns.
/// Stop (also run by the destructor) ends the accept loop and joins every connection; a
/// handler that waits should poll IsStopping().
class LoopbackListener {
public:
    using Handler = std::function<void(int fd)>;

    /// Opens the socket; throws std::runtime_error naming `what` when it cannot listen.
    explicit LoopbackListener(std::string_view what);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    /// Starts accepting; `handler` serves each connection.
    void Start(Handler handler);
    /// Stops accepting and joins the connections; later calls do nothing.
    void Stop();

    /// Waits for bytes on `fd` and appends what arrives to `buffer`; false once the peer has
    /// closed, on an error, or when the listener stops.
    bool ReadMore(int fd, std::string& buffer) const;
    /// Sends all of `data`; false when the peer is gone or the listener stops first.
    bool SendAll(int fd, const char* data, std::size_t size) const;

    int Port() const { return m_port; }
    bool IsStopping() const { return m_stopping; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    void AcceptLoop();

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    Handler m_handler;
    std::thread m_acceptThread;
    std::mutex m_threadsMutex;
    std::vector<std::thread> m_connections;
};

}  // namespace testsupport
