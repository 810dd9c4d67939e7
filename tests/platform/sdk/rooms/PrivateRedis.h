#pragma once

// A private redis-server on a unix socket in a temporary folder, started for a test or a
// benchmark and stopped (its process killed, the folder removed) when the object goes.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <hiredis/hiredis.h>

namespace roomstest {

class PrivateRedis {
public:
    /// Whether a redis-server can be started at all.
    static bool Installed() { return std::system("command -v redis-server > /dev/null 2>&1") == 0; }

    PrivateRedis() {
        std::random_device device;
        m_dir = std::filesystem::temp_directory_path() / ("velourin-redis-" + std::to_string(device()));
        std::filesystem::create_directories(m_dir);
        m_socket = (m_dir / "redis.sock").string();
        const std::string dir = m_dir.string();
        const std::string log = (m_dir / "redis.log").string();
        std::vector<std::string> args = {"redis-server", "--port", "0", "--unixsocket", m_socket, "--unixsocketperm",
                                         "700", "--save", "", "--appendonly", "no", "--dir", dir, "--logfile", log};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_pid, "redis-server", nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = 0;
            return;
        }
        // Ready once it answers: the socket file appears before the server listens on it.
        for (int i = 0; i < 1000 && !m_ready; ++i) {
            if (redisContext* c = redisConnectUnix(m_socket.c_str())) {
                if (c->err == 0) {
                    if (auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"))) {
                        m_ready = reply->type == REDIS_REPLY_STATUS;
                        freeReplyObject(reply);
                    }
                }
                redisFree(c);
            }
            if (!m_ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~PrivateRedis() {
        Kill();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    PrivateRedis(const PrivateRedis&) = delete;
    PrivateRedis& operator=(const PrivateRedis&) = delete;

    bool Running() const { return m_pid > 0 && m_ready; }
    std::string Address() const { return "unix:" + m_socket; }
    const std::string& Socket() const { return m_socket; }

    /// Freezes the server: connections stay open and nothing is answered.
    void Pause() {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }

    /// Stops the server at once, as a crash would.
    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

private:
    std::filesystem::path m_dir;
    std::string m_socket;
    pid_t m_pid = 0;
    bool m_ready = false;
};

}  // namespace roomstest
