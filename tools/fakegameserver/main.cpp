// The test suite's fake game server on a fixed loopback port, for trying the game's sign-in,
// leaderboards and submissions by hand: point the settings file's GameServer.serverUri at
// the address it prints. Each request is printed (method and path; never credentials).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/FakeGameServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 7350;
    std::string key = "defaultkey";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            key = argv[++i];
        } else {
            std::fprintf(stderr, "usage: velourin_fakegameserver [--port N] [--key SERVER_KEY]\n");
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        testsupport::FakeGameServer server(key, port);
        std::printf("fake game server on %s (Ctrl-C stops it)\n", server.BaseUrl().c_str());
        std::fflush(stdout);
        std::size_t shown = 0;
        while (!g_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            auto requests = server.Requests();
            for (; shown < requests.size(); ++shown)
                std::printf("%s %s\n", requests[shown].Method.c_str(), requests[shown].Path.c_str());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velourin_fakegameserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
