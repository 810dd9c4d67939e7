#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

/// One HTTP request as a loopback server read it.
struct HttpRequestHead {
    std::string Method;
    /// The request target exactly as sent (path and query, still percent-encoded).
    std::string Target;
    /// The percent-decoded path, without the query.
    std::string Path;
    /// The query without its "?", still percent-encoded.
    std::string Query;
    /// Header names as sent.
    std::multimap<std::string, std::string> Headers;
    std::string Body;

    /// The first header of that name, compared without case; empty when absent.
    std::string Header(std::string_view name) const;
};

/// "%XX" sequences decoded; a "%" without two hexadecimal digits stays as it is.
std::string PercentDecode(std::string_view text);

/// A TCP listener on 127.0.0.1 at an ephemeral port for the loopback test servers: each
/// accepted connection is served on a thread of its own and closed after its handler returns.
/// Stop (also run by the destructor) ends the accept loop and joins every connection; a
/// handler that waits should poll IsStopping().
class LoopbackListener {
public:
    using Handler = std::function<void(int fd)>;

    /// Opens the socket on `port` (0: an ephemeral one); throws std::runtime_error naming
    /// `what` when it cannot listen.
    explicit LoopbackListener(std::string_view what, int port = 0);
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
    /// Reads one request (head of at most 64 KiB, then the body by Content-Length); false when
    /// the connection ends first or the request line is malformed.
    bool ReadRequest(int fd, HttpRequestHead& request) const;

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
