/*
 * Accepts loopback TCP connections, runs a handler for each on its own thread, and gives handlers
 * stoppable reading, sending and HTTP request parsing. The constructor binds the socket, Start
 * launches the accept loop, and Stop raises an atomic flag and joins the threads. Blocking steps
 * poll in short slices and recheck that flag, so a quiet peer cannot hold up Stop.
 */
#include "tests/support/LoopbackListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testsupport {

namespace {
// How often the accept loop looks at the stop flag.
constexpr int POLL_MS = 20;
}  // namespace

LoopbackListener::LoopbackListener(std::string_view what, int port) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // Only a fixed port needs this: it lets a restarted server bind while connections of the
    // previous run linger in TIME_WAIT.
    if (port != 0 && m_listen >= 0) {
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    // getsockname overwrites addr with the bound address, which is how the port picked by the
    // kernel for port 0 becomes known.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(m_listen, 64) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (m_listen >= 0)
            ::close(m_listen);
        throw std::runtime_error(std::string(what) + " could not listen");
    }
    m_port = ntohs(addr.sin_port);
}

LoopbackListener::~LoopbackListener() {
    Stop();
}

void LoopbackListener::Start(Handler handler) {
    m_handler = std::move(handler);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void LoopbackListener::Stop() {
    // The order matters: once the accept thread is joined, nobody polls the listening socket or
    // adds connections, so the socket can be closed and the list taken. A second call finds
    // nothing left to join or close.
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_listen >= 0) {
        ::close(m_listen);
        m_listen = -1;
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        connections.swap(m_connections);
    }
    for (std::thread& t : connections)
        t.join();
}

bool LoopbackListener::ReadMore(int fd, std::string& buffer) const {
    char chunk[4096];
    while (!m_stopping) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, POLL_MS);
        if (ready == 0)
            continue;
        if (ready < 0)
            return false;
        // 0 means the peer closed its side, a negative value an error; both end the read.
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

bool LoopbackListener::SendAll(int fd, const char* data, std::size_t size) const {
    while (size > 0) {
        if (m_stopping)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, POLL_MS) <= 0)
            continue;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would kill the process. send may take only part of the data, so the loop
        // continues with the rest.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void LoopbackListener::AcceptLoop() {
    while (!m_stopping) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, POLL_MS) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        // Finished threads stay in the list until Stop joins them. The handler must not let an
        // exception out, as that would terminate the process.
        m_connections.emplace_back([this, fd] {
            m_handler(fd);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        });
    }
}

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Goes through the multimap in key order, so if a name came in two spellings, "Accept" is found
// before "accept" whatever their order of arrival.
std::string HttpRequestHead::Header(std::string_view name) const {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : Headers)
        if (Lower(key) == wanted)
            return value;
    return {};
}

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
        // "%20" gives 2 * 16 + 0 = 32, a space, and the index skips both digits. In "50%" too few
        // characters follow, so the "%" is copied as it is; "+" is not turned into a space.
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

bool LoopbackListener::ReadRequest(int fd, HttpRequestHead& request) const {
    constexpr std::size_t MAX_HEAD = 64 * 1024;
    std::string buffer;
    std::size_t headEnd = std::string::npos;
    // The size limit is checked before each further read, so the buffer can pass it by at most one
    // read. Bytes after the blank line already belong to the body.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
        if (buffer.size() > MAX_HEAD || !ReadMore(fd, buffer))
            return false;

    const std::string head = buffer.substr(0, headEnd);
    const std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t s1 = requestLine.find(' ');
    // Without a first space, the search is skipped, since npos + 1 would wrap to 0.
    const std::size_t s2 = s1 == std::string::npos ? s1 : requestLine.find(' ', s1 + 1);
    if (s1 == std::string::npos || s2 == std::string::npos)
        return false;
    request.Method = requestLine.substr(0, s1);
    request.Target = requestLine.substr(s1 + 1, s2 - s1 - 1);
    const std::size_t q = request.Target.find('?');
    // Split before decoding, so an encoded "%3F" stays in the path. "/a%20b?x=1" gives Path "/a b"
    // and Query "x=1"; without a "?", substr takes the whole target.
    request.Path = PercentDecode(request.Target.substr(0, q));
    request.Query = q == std::string::npos ? "" : request.Target.substr(q + 1);
    std::size_t contentLength = 0;
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        const std::string line = head.substr(pos, end - pos);
        pos = end + 2;
        const std::size_t colon = line.find(':');
        // A line without a colon is skipped rather than failing the request.
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // If the header is repeated, the last one counts; a value that is not a number parses as
        // 0.
        if (Lower(name) == "content-length")
            contentLength = static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
        request.Headers.emplace(std::move(name), std::move(value));
    }
    // Part of the body may have arrived with the head, so only the remainder is awaited. Without a
    // Content-Length the body is empty, and surplus bytes are dropped.
    while (buffer.size() - (headEnd + 4) < contentLength)
        if (!ReadMore(fd, buffer))
            return false;
    request.Body = buffer.substr(headEnd + 4, contentLength);
    return true;
}

}  // namespace testsupport
