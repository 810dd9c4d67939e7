#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "tests/support/Headless.h"

namespace nettest {

/// Steps frames and pumps every HTTP client until `done()` or `limit` of real time.
template <class F>
bool PumpUntil(testsupport::HeadlessRuntime& runtime, F&& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        engine::net::HttpClient::PumpAll();
        if (done())
            return true;
        runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

/// A loopback port nobody listens on (bound once, then closed).
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

/// A loopback listener that never accepts, with its accept queue filled, so that a new
/// connection attempt hangs in the handshake (the kernel drops its SYN). Ready() is false
/// when the queue could not be filled on this system.
class StuckListener {
public:
    StuckListener() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(m_listen, 0) != 0)
            return;
        socklen_t len = sizeof(addr);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        for (int i = 0; i < 16 && !m_ready; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            m_fillers.push_back(fd);
            int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
            if (rc == 0)
                continue;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 300) == 0)
                m_ready = true;  // this attempt hangs: the queue is full
        }
    }
    ~StuckListener() {
        for (int fd : m_fillers)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }
    StuckListener(const StuckListener&) = delete;
    StuckListener& operator=(const StuckListener&) = delete;

    bool Ready() const { return m_ready; }
    int Port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    bool m_ready = false;
    std::vector<int> m_fillers;
};

}  // namespace nettest
