// Song download over loopback, 5 MB and 50 MB, with the game's HTTP client streaming the body
// to a file (as the storage controller downloads songs) against the curl command line doing
// the same ("curl -s -o FILE -w '%{time_total}' URL"). Curl is timed by its own transfer time,
// so its process start is not counted against the client. The goal is a speed ratio
// (client / curl) of at least 0.9 at both sizes.
//
// BM_DownloadClientVsCurl times the client pumped in a tight loop (its own throughput) and
// reports both speeds, the ratio and how far the process's peak memory rose during the
// client's downloads (it stays flat: the body never sits in memory). BM_DownloadClientToMemory
// is the same download kept in memory, for contrast. BM_DownloadClientFramePaced pumps once
// per 16 ms, the way the frame loop does, for scale.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr std::size_t MB = 1024 * 1024;

/// A two-file HTTP/1.1 server on 127.0.0.1: "/Music/bench5.ogg" (5 MB) and
/// "/Music/bench50.ogg" (50 MB). Each connection gets its file, then is closed; connections
/// are served one after another.
class FileServer {
public:
    FileServer() : m_small(Fill(5 * MB)), m_large(Fill(50 * MB)) {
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
    std::string Url(std::size_t megabytes) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/Music/bench" + std::to_string(megabytes) + ".ogg";
    }

private:
    static std::string Fill(std::size_t bytes) {
        std::string body(bytes, '\0');
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>((i * 131) ^ (i >> 7));
        return body;
    }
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
            const std::string& body = request.find("/bench50.ogg") != std::string::npos ? m_large : m_small;
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
            Send(fd, head.data(), head.size());
            Send(fd, body.data(), body.size());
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

    std::string m_small;
    std::string m_large;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

FileServer& Server() {
    static FileServer server;
    return server;
}

/// A scratch folder for the downloaded files, removed at exit.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "velourin-bench-download-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }
};

Scratch& Folder() {
    static Scratch scratch;
    return scratch;
}

/// A value in kB from /proc/self/status ("VmRSS", "VmHWM"); -1 when unknown.
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    }
    return -1;
}

/// Resets the process's peak resident size to its current size (Linux: clear_refs 5).
bool ResetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

/// One GET with the game's client, to `file` (or into memory when empty); the seconds from
/// the request to its completion, or a negative value on failure.
double ClientDownload(engine::net::HttpClient& client, const std::string& url, const fs::path& file,
                      std::size_t expected, std::chrono::microseconds pace) {
    bool done = false;
    bool ok = false;
    engine::net::HttpRequest request;
    request.Url = url;
    request.BodyFile = file;
    const auto start = Clock::now();
    client.Send(request, [&](const engine::net::HttpResponse& response) {
        done = true;
        ok = response.IsSuccess() && response.BodyBytes == expected;
    });
    while (!done) {
        client.Pump();
        if (pace.count() > 0)
            std::this_thread::sleep_for(pace);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ec;
    if (ok && !file.empty())
        ok = fs::file_size(file, ec) == expected;
    return ok ? seconds : -1.0;
}

/// One run of the curl command line writing to `file`; curl's own total time in seconds, or
/// a negative value on failure.
double CurlDownload(const std::string& url, const fs::path& file, std::size_t expected) {
    const std::string command = "curl -s -o '" + file.string() + "' -w '%{time_total}' '" + url + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1.0;
    char output[64] = {};
    std::size_t got = std::fread(output, 1, sizeof(output) - 1, pipe);
    int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || got == 0)
        return -1.0;
    std::error_code ec;
    if (fs::file_size(file, ec) != expected)
        return -1.0;
    return std::strtod(output, nullptr);
}

void BM_DownloadClientVsCurl(benchmark::State& state) {
    engine::Log::SetConsole(false);
    FileServer& server = Server();
    if (!server.Ok() || Folder().dir.empty()) {
        state.SkipWithError("no loopback server or scratch folder");
        return;
    }
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::size_t bytes = megabytes * MB;
    const std::string url = server.Url(megabytes);
    const fs::path ours = Folder().dir / "client.ogg";
    const fs::path theirs = Folder().dir / "curl.ogg";
    engine::net::HttpClient client;
    double clientSeconds = 0.0;
    double curlSeconds = 0.0;
    long peakGrowthKb = 0;
    for (auto _ : state) {
        // Both write a fresh file each time, as the storage controller does (a new temporary).
        std::error_code ec;
        fs::remove(ours, ec);
        fs::remove(theirs, ec);
        const long before = StatusKb("VmRSS");
        const bool peakReset = ResetPeakRss();
        const double a = ClientDownload(client, url, ours, bytes, std::chrono::microseconds(0));
        const long peak = StatusKb("VmHWM");
        if (peakReset && before > 0 && peak > 0)
            peakGrowthKb = std::max(peakGrowthKb, peak - before);
        const double b = CurlDownload(url, theirs, bytes);
        if (a < 0.0) {
            state.SkipWithError("the client's download failed");
            return;
        }
        if (b <= 0.0) {
            state.SkipWithError("curl failed or is not installed (scripts/setup installs it)");
            return;
        }
        state.SetIterationTime(a);
        clientSeconds += a;
        curlSeconds += b;
    }
    const double n = static_cast<double>(state.iterations());
    const double mb = static_cast<double>(megabytes);
    state.counters["client_MBps"] = mb * n / clientSeconds;
    state.counters["curl_MBps"] = mb * n / curlSeconds;
    state.counters["client_ms"] = 1000.0 * clientSeconds / n;
    state.counters["curl_ms"] = 1000.0 * curlSeconds / n;
    // Speed ratio client / curl: above 1 the client is faster; the goal is at least 0.9.
    state.counters["client_vs_curl"] = curlSeconds / clientSeconds;
    state.counters["peak_rss_growth_MB"] = static_cast<double>(peakGrowthKb) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DownloadClientVsCurl)->Arg(5)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadClientVsCurl)->Arg(50)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DownloadClientToMemory(benchmark::State& state) {
    engine::Log::SetConsole(false);
    FileServer& server = Server();
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    engine::net::HttpClient client;
    long peakGrowthKb = 0;
    for (auto _ : state) {
        const long before = StatusKb("VmRSS");
        const bool peakReset = ResetPeakRss();
        const double a = ClientDownload(client, server.Url(megabytes), {}, megabytes * MB,
                                        std::chrono::microseconds(0));
        const long peak = StatusKb("VmHWM");
        if (peakReset && before > 0 && peak > 0)
            peakGrowthKb = std::max(peakGrowthKb, peak - before);
        if (a < 0.0) {
            state.SkipWithError("the client's download failed");
            return;
        }
        state.SetIterationTime(a);
    }
    state.counters["peak_rss_growth_MB"] = static_cast<double>(peakGrowthKb) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(megabytes * MB));
}
BENCHMARK(BM_DownloadClientToMemory)->Arg(50)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DownloadClientFramePaced(benchmark::State& state) {
    engine::Log::SetConsole(false);
    FileServer& server = Server();
    engine::net::HttpClient client;
    const fs::path file = Folder().dir / "paced.ogg";
    for (auto _ : state) {
        const double a = ClientDownload(client, server.Url(5), file, 5 * MB, std::chrono::microseconds(16667));
        if (a < 0.0) {
            state.SkipWithError("the client's download failed");
            return;
        }
        state.SetIterationTime(a);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(5 * MB));
}
BENCHMARK(BM_DownloadClientFramePaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
