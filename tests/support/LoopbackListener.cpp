#include "tests/support/LoopbackListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {
// How often the accept loop looks at the stop flag.
constexpr int POLL_MS = 20;
}  // namespace

LoopbackListener::LoopbackListener(std::string_view what) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(m_listen, 64) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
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
        m_connections.emplace_back([this, fd] {
            m_handler(fd);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        });
    }
}

}  // namespace testsupport
