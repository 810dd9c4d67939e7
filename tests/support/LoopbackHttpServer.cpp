/*
 * Answers HTTP requests on a loopback port with replies that tests script per path, including
 * broken and slow ones. The registration methods fill in a route and store it under the mutex; the
 * listener calls Serve on a separate thread for each connection, which reads one request, copies
 * the matching route, logs the request and plays the route out. The route map and request log are
 * shared between test and connection threads, so both are touched under the same lock. Waits and
 * sends watch the listener's stop flag, which lets destruction finish while replies are still in
 * progress.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testsupport {

namespace {

// How long one poll in the stall reply blocks before the stop flag is looked at again.
constexpr int POLL_MS = 20;

// A status not listed gets the placeholder "Status"; HTTP clients go by the number, not the
// phrase.
std::string ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// The length is passed apart from the body so that a reply can announce more bytes than it sends.
// Each line in `extra` must bring its own CRLF, because the blank line that ends the head follows
// directly.
std::string Head(int status, const std::string& contentType, std::size_t length,
                 const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) +
           "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n" + extra + "\r\n";
}

/// A head that announces no length: the body ends when the connection closes.
std::string UnsizedHead(const std::string& contentType) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    // Started in the body, once the mutex, routes and log exist: a connection may reach Serve
    // immediately.
    m_listener.Start([this](int fd) { Serve(fd); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The listener is declared first and so destroyed last. Without this explicit stop, connection
    // threads could still be using the mutex, routes and log after those were destroyed.
    m_listener.Stop();
}

std::string LoopbackHttpServer::BaseUrl() const {
    return m_listener.BaseUrl();
}

// Sleeps in 2 ms slices so that a long delay does not hold up shutdown. A zero delay skips the
// loop and just reports whether the server is still running.
bool LoopbackHttpServer::Wait(std::chrono::milliseconds delay) const {
    auto end = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < end) {
        if (m_listener.IsStopping())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !m_listener.IsStopping();
}

bool LoopbackHttpServer::SendAll(int fd, const char* data, std::size_t size) const {
    return m_listener.SendAll(fd, data, size);
}

void LoopbackHttpServer::Serve(int fd) {
    HttpRequestHead head;
    if (!m_listener.ReadRequest(fd, head))
        return;
    Request request;
    // The query gets no field of its own here; it survives only inside Target.
    request.Method = std::move(head.Method);
    request.Target = std::move(head.Target);
    request.Path = std::move(head.Path);
    request.Headers = std::move(head.Headers);
    request.Body = std::move(head.Body);

    Route route;
    bool known = false;
    {
        // The route is copied out so that the reply, which may take long, runs without the lock
        // and is unaffected if the path is registered again meanwhile. The request is logged
        // before any byte is sent, so a client holding its reply can count on finding it in
        // Requests().
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_routes.find(request.Path);
        if (it != m_routes.end()) {
            route = it->second;
            known = true;
        }
        m_requests.push_back(request);
    }
    // An unregistered path becomes an ordinary status route, so the switch below needs no case for
    // it.
    if (!known) {
        route.kind = Kind::Status;
        route.status = 404;
        route.body = "not found";
        route.contentType = "text/plain";
    }

    // A HEAD request gets the same head, with the body's real Content-Length, but no body.
    auto reply = [&](int status, const std::string& body, const std::string& extra = "") {
        std::string out = Head(status, route.contentType, body.size(), extra);
        if (request.Method != "HEAD")
            out += body;
        SendAll(fd, out.data(), out.size());
    };
    switch (route.kind) {
        case Kind::File:
        case Kind::Status:
            reply(route.status, route.body);
            break;
        case Kind::Slow:
            // When the server stops during the delay, the connection ends with no reply at all.
            if (Wait(route.delay))
                reply(200, route.body);
            break;
        case Kind::Redirect:
            reply(route.status, "", "Location: " + route.location + "\r\n");
            break;
        case Kind::HangUp:
            // Returning is enough: the listener shuts down and closes the socket after the
            // handler.
            break;
        case Kind::Dropped: {
            // The head promises the full size but the body is cut. With a 100-byte body and
            // sentBytes 40, the client reads 40 bytes and then sees the close, 60 short. A
            // sentBytes above the body size sends it whole.
            std::string out = Head(200, route.contentType, route.body.size());
            out += route.body.substr(0, std::min(route.sentBytes, route.body.size()));
            SendAll(fd, out.data(), out.size());
            break;
        }
        case Kind::Unsized: {
            std::string out = UnsizedHead(route.contentType);
            out += route.body.substr(0, std::min(route.sentBytes, route.body.size()));
            SendAll(fd, out.data(), out.size());
            break;
        }
        case Kind::Stall: {
            std::string out = Head(200, route.contentType, route.body.size());
            out += route.body.substr(0, std::min(route.sentBytes, route.body.size()));
            if (SendAll(fd, out.data(), out.size())) {
                // Hold the connection until the client goes or the server stops.
                char sink[256];
                while (!m_listener.IsStopping()) {
                    pollfd p{fd, POLLIN, 0};
                    int ready = ::poll(&p, 1, POLL_MS);
                    // Readable means either more bytes from the client, which are discarded, or
                    // its close, which recv reports as 0. A poll timeout (0) goes round again to
                    // check the stop flag.
                    if (ready < 0 || (ready > 0 && ::recv(fd, sink, sizeof(sink), 0) <= 0))
                        break;
                }
            }
            break;
        }
        case Kind::Drip: {
            std::string out = Head(200, route.contentType, route.body.size());
            if (!SendAll(fd, out.data(), out.size()))
                break;
            // At least 1, since a chunk of 0 would never advance the offset.
            std::size_t step = std::max<std::size_t>(route.chunk, 1);
            for (std::size_t offset = 0; offset < route.body.size(); offset += step) {
                // No wait before the first chunk. A 10-byte body with chunk 4 goes out as 4, 4 and
                // 2 bytes, with two waits between them.
                if (offset > 0 && !Wait(route.delay))
                    break;
                std::size_t n = std::min(step, route.body.size() - offset);
                if (!SendAll(fd, route.body.data() + offset, n))
                    break;
            }
            break;
        }
    }
}

// Registering a path again replaces its route. The lock allows this while the server is answering.
void LoopbackHttpServer::AddRoute(const std::string& path, Route route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(route);
}

void LoopbackHttpServer::ServeFile(const std::string& path, std::string body, std::string contentType) {
    // Kind and status keep the Route defaults, File and 200.
    Route r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    AddRoute(path, std::move(r));
}

void LoopbackHttpServer::ServeStatus(const std::string& path, int status, std::string body) {
    Route r;
    r.kind = Kind::Status;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    AddRoute(path, std::move(r));
}

void LoopbackHttpServer::ServeSlow(const std::string& path, std::string body,
                                   std::chrono::milliseconds delay) {
    Route r;
    r.kind = Kind::Slow;
    r.body = std::move(body);
    r.delay = delay;
    AddRoute(path, std::move(r));
}

void LoopbackHttpServer::ServeDrip(const std::string& path, std::string body, std::size_t chunk,
                                   std::chrono::milliseconds interval) {
    Route r;
    r.kind = Kind::Drip;
    r.body = std::move(body);
    r.chunk = chunk;
    r.delay = interval;
    AddRoute(path, std::move(r));
}

// Shared by the dropped, unsized and stalled replies, which store the same data and differ only in
// how Serve ends them.
void LoopbackHttpServer::ServeCut(Kind kind, const std::string& path, std::string body,
                                  std::size_t sentBytes) {
    Route r;
    r.kind = kind;
    r.body = std::move(body);
    r.sentBytes = sentBytes;
    AddRoute(path, std::move(r));
}

void LoopbackHttpServer::ServeDropped(const std::string& path, std::string body, std::size_t sentBytes) {
    ServeCut(Kind::Dropped, path, std::move(body), sentBytes);
}

void LoopbackHttpServer::ServeUnsized(const std::string& path, std::string body, std::size_t sentBytes) {
    ServeCut(Kind::Unsized, path, std::move(body), sentBytes);
}

void LoopbackHttpServer::ServeStall(const std::string& path, std::string body, std::size_t sentBytes) {
    ServeCut(Kind::Stall, path, std::move(body), sentBytes);
}

void LoopbackHttpServer::ServeHangUp(const std::string& path) {
    Route r;
    r.kind = Kind::HangUp;
    AddRoute(path, std::move(r));
}

void LoopbackHttpServer::ServeRedirect(const std::string& path, std::string location, int status) {
    Route r;
    r.kind = Kind::Redirect;
    r.status = status;
    r.location = std::move(location);
    AddRoute(path, std::move(r));
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    // Returns a copy, so the caller can go through it while new requests keep arriving.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int LoopbackHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compares decoded paths, so a request for "/a%20b?x=1" counts under "/a b". Requests whose
    // reply is still running are included.
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&](const Request& r) { return r.Path == path; }));
}

}  // namespace testsupport
