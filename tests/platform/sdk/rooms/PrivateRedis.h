#pragma once

// A private redis-server on a unix socket in a temporary folder, started for a test or a
// benchmark and stopped (its process killed, the folder removed) when the object goes.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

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
        const std::string pidFile = (m_dir / "redis.pid").string();
        const std::string command = "redis-server --port 0 --unixsocket '" + m_socket + "' --unixsocketperm 700 --save '' "
                                    "--appendonly no --daemonize yes --pidfile '" + pidFile + "' --dir '" +
                                    m_dir.string() + "' --logfile '" + (m_dir / "redis.log").string() + "'";
        if (std::system(command.c_str()) != 0)
            return;
        for (int i = 0; i < 500 && (!std::filesystem::exists(m_socket) || !std::filesystem::exists(pidFile)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(pidFile);
        in >> m_pid;
    }
    ~PrivateRedis() {
        Kill();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    PrivateRedis(const PrivateRedis&) = delete;
    PrivateRedis& operator=(const PrivateRedis&) = delete;

    bool Running() const { return m_pid > 0 && std::filesystem::exists(m_socket); }
    std::string Address() const { return "unix:" + m_socket; }
    const std::string& Socket() const { return m_socket; }

    /// Stops the server at once, as a crash would.
    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            for (int i = 0; i < 200 && ::kill(m_pid, 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_pid = 0;
        }
    }

private:
    std::filesystem::path m_dir;
    std::string m_socket;
    pid_t m_pid = 0;
};

}  // namespace roomstest
