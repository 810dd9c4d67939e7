#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/LoopbackListener.h"

namespace testsupport {

/// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests: it serves the
/// routes a test registers (files, error statuses, slow replies, replies cut off midway,
/// connections hung up without a reply, redirects) and records every request. Started by
/// the constructor, stopped by the destructor (which waits for every connection to end).
/// Each connection carries one request and is closed after the reply. Unknown paths answer 404.
class LoopbackHttpServer {
public:
    /// One request as the server saw it.
    struct Request {
        std::string Method;
        /// The percent-decoded path, without the query.
        std::string Path;
        /// The request target exactly as sent (path and query, still percent-encoded).
        std::string Target;
        std::string Body;
        /// Header names as sent.
        std::multimap<std::string, std::string> Headers;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_listener.Port(); }
    /// "http://127.0.0.1:<port>".
    std::string BaseUrl() const;

    /// `path` (decoded, without query) answers 200 with `body`.
    void ServeFile(const std::string& path, std::string body,
                   std::string contentType = "application/octet-stream");
    /// `path` answers `status` with `body`.
    void ServeStatus(const std::string& path, int status, std::string body = "");
    /// `path` waits `delay` before it answers 200 with `body`.
    void ServeSlow(const std::string& path, std::string body, std::chrono::milliseconds delay);
    /// `path` answers 200 with a Content-Length of the whole body, then sends it `chunk`
    /// bytes at a time with `interval` between chunks.
    void ServeDrip(const std::string& path, std::string body, std::size_t chunk,
                   std::chrono::milliseconds interval);
    /// `path` announces `body` in full but sends only its first `sentBytes`, then closes.
    void ServeDropped(const std::string& path, std::string body, std::size_t sentBytes);
    /// `path` answers 200 without a Content-Length, sends the first `sentBytes` of `body`
    /// (all of it when larger) and closes: the close is the only end of the body.
    void ServeUnsized(const std::string& path, std::string body, std::size_t sentBytes);
    /// `path` answers 200 with the head and the first `sentBytes` of `body`, then sends
    /// nothing more and keeps the connection open until the server stops.
    void ServeStall(const std::string& path, std::string body, std::size_t sentBytes = 0);
    /// `path` closes the connection without sending anything.
    void ServeHangUp(const std::string& path);
    /// `path` answers `status` (a 3xx) with a Location header.
    void ServeRedirect(const std::string& path, std::string location, int status = 302);

    /// Every request so far, in arrival order.
    std::vector<Request> Requests() const;
    /// How many requests asked for `path` (decoded, without query).
    int RequestCount(const std::string& path) const;

private:
    enum class Kind { File, Status, Slow, Drip, Dropped, Unsized, Stall, HangUp, Redirect };
    struct Route {
        Kind kind = Kind::File;
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::string location;
        std::chrono::milliseconds delay{0};
        std::size_t chunk = 0;
        std::size_t sentBytes = 0;
    };

    void AddRoute(const std::string& path, Route route);
    /// A reply that sends its head and `sentBytes` of `body`, then ends as `kind` says.
    void ServeCut(Kind kind, const std::string& path, std::string body, std::size_t sentBytes);
    void Serve(int fd);
    /// Sleeps up to `delay`, returning early (false) once the server is stopping.
    bool Wait(std::chrono::milliseconds delay) const;
    bool SendAll(int fd, const char* data, std::size_t size) const;

    LoopbackListener m_listener{"loopback HTTP server"};
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<Request> m_requests;
};

}  // namespace testsupport
