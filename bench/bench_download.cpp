// Song download: a 5 MB file over loopback with the game's HTTP client, against the curl
// command line fetching the same file from the same server ("curl -s -o /dev/null URL",
// started as a subprocess and timed to its exit, so its start-up is included). The goal is
// at least 80 % of curl's speed.
//
// BM_DownloadClientVsCurl times the client pumped in a tight loop (its own throughput) and
// reports both speeds and the ratio. BM_DownloadClientFramePaced pumps once per 16 ms, the
// way the frame loop does, for scale.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"

extern char** environ;

namespace {

constexpr std::size_t FILE_BYTES = 5 * 1024 * 1024;
using Clock = std::chrono::steady_clock;

/// A one-file HTTP/1.1 server on 127.0.0.1: every request gets the file, then the connection
/// is closed. Connections are served one after another.
class FileServer {
public:
    FileServer() : m_body(FILE_BYTES, '\0') {
        for (std::size_t i = 0; i < m_body.size(); ++i)
            m_body[i] = static_cast<char>((i * 131) ^ (i >> 7));
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Loop(); });
    }
    ~FileServer() {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Ok() const { return m_port != 0; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/Music/bench.ogg"; }

private:
    void Loop() {
        while (!m_stopping) {
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n";
            Send(fd, head.data(), head.size());
            Send(fd, m_body.data(), m_body.size());
            ::shutdown(fd, SHUT_WR);
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            ::close(fd);
        }
    }
    static void Send(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
    }

    std::string m_body;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

FileServer& Server() {
    static FileServer server;
    return server;
}

/// One GET with the game's client; the seconds it took, or a negative value on failure.
double ClientDownload(engine::net::HttpClient& client, const std::string& url,
                      std::chrono::microseconds pace) {
    bool done = false;
    bool ok = false;
    const auto start = Clock::now();
    client.Get(url, [&](const engine::net::HttpResponse& response) {
        done = true;
        ok = response.IsSuccess() && response.Body.size() == FILE_BYTES;
    });
    while (!done) {
        client.Pump();
        if (pace.count() > 0)
            std::this_thread::sleep_for(pace);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return ok ? seconds : -1.0;
}

/// One run of the curl command line; the seconds to its exit, or a negative value on failure.
double CurlDownload(const std::string& url) {
    std::string arg0 = "curl", arg1 = "-s", arg2 = "-o", arg3 = "/dev/null", arg4 = url;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), arg4.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0)
        return -1.0;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DownloadClientVsCurl(benchmark::State& state) {
    engine::Log::SetConsole(false);
    FileServer& server = Server();
    if (!server.Ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    engine::net::HttpClient client;
    double ours = 0.0;
    double curl = 0.0;
    for (auto _ : state) {
        const double a = ClientDownload(client, server.Url(), std::chrono::microseconds(0));
        const double b = CurlDownload(server.Url());
        if (a < 0.0) {
            state.SkipWithError("the client's download failed");
            return;
        }
        if (b < 0.0) {
            state.SkipWithError("curl failed or is not installed (scripts/setup installs it)");
            return;
        }
        state.SetIterationTime(a);
        ours += a;
        curl += b;
    }
    const double n = static_cast<double>(state.iterations());
    const double mb = static_cast<double>(FILE_BYTES) / (1024.0 * 1024.0);
    state.counters["client_MBps"] = mb * n / ours;
    state.counters["curl_MBps"] = mb * n / curl;
    state.counters["client_ms"] = 1000.0 * ours / n;
    state.counters["curl_ms"] = 1000.0 * curl / n;
    // Speed ratio: above 1 the client is faster than curl; the goal is at least 0.8.
    state.counters["client_vs_curl"] = curl / ours;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_DownloadClientVsCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DownloadClientFramePaced(benchmark::State& state) {
    engine::Log::SetConsole(false);
    FileServer& server = Server();
    engine::net::HttpClient client;
    for (auto _ : state) {
        const double a = ClientDownload(client, server.Url(), std::chrono::microseconds(16667));
        if (a < 0.0) {
            state.SkipWithError("the client's download failed");
            return;
        }
        state.SetIterationTime(a);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_DownloadClientFramePaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
