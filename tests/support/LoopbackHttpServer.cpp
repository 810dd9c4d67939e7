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

constexpr int POLL_MS = 20;
constexpr std::size_t MAX_HEAD = 64 * 1024;

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hex(text[i + 1]);
            int lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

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
    m_listener.Start([this](int fd) { Serve(fd); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_listener.Stop();
}

std::string LoopbackHttpServer::BaseUrl() const {
    return m_listener.BaseUrl();
}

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
    // Read the head, then the body by Content-Length.
    std::string buffer;
    std::size_t headEnd = std::string::npos;
    auto readMore = [&]() { return m_listener.ReadMore(fd, buffer); };
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > MAX_HEAD || !readMore())
            return;
    }

    Request request;
    std::string head = buffer.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    std::size_t s1 = requestLine.find(' ');
    std::size_t s2 = requestLine.find(' ', s1 + 1);
    if (s1 == std::string::npos || s2 == std::string::npos)
        return;
    request.Method = requestLine.substr(0, s1);
    request.Target = requestLine.substr(s1 + 1, s2 - s1 - 1);
    request.Path = PercentDecode(request.Target.substr(0, request.Target.find('?')));
    std::size_t contentLength = 0;
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(pos, end - pos);
        pos = end + 2;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == "content-length")
            contentLength = static_cast<std::size_t>(std::stoull(value));
        request.Headers.emplace(name, value);
    }
    while (buffer.size() - (headEnd + 4) < contentLength) {
        if (!readMore())
            return;
    }
    request.Body = buffer.substr(headEnd + 4, contentLength);

    Route route;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_routes.find(request.Path);
        if (it != m_routes.end()) {
            route = it->second;
            known = true;
        }
        m_requests.push_back(request);
    }
    if (!known) {
        route.kind = Kind::Status;
        route.status = 404;
        route.body = "not found";
        route.contentType = "text/plain";
    }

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
            if (Wait(route.delay))
                reply(200, route.body);
            break;
        case Kind::Redirect:
            reply(route.status, "", "Location: " + route.location + "\r\n");
            break;
        case Kind::HangUp:
            break;
        case Kind::Dropped: {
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
            std::size_t step = std::max<std::size_t>(route.chunk, 1);
            for (std::size_t offset = 0; offset < route.body.size(); offset += step) {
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

void LoopbackHttpServer::AddRoute(const std::string& path, Route route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(route);
}

void LoopbackHttpServer::ServeFile(const std::string& path, std::string body, std::string contentType) {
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
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int LoopbackHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&](const Request& r) { return r.Path == path; }));
}

}  // namespace testsupport
