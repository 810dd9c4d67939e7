// The test suite's fake game server on a loopback port, for trying the game's sign-in,
// leaderboards and submissions by hand or from a script: point the settings file's
// GameServer.serverUri at the address it prints. Each request is printed (method and path;
// never credentials). --port 0 takes a free port; --seed N puts N made-up players on the
// all-time star board.
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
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

constexpr const char* STAR_BOARD = "leaderboard_all_time";

/// Whole numbers in [min, max] only; anything else is refused.
bool ParseInt(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < min || value > max)
        return false;
    out = value;
    return true;
}

/// Adds `count` players with varied names (some not ASCII, one on the first screen), countries, avatars, frames
/// and VIP flags to the star board, best first in creation order. A third of them share the
/// country "FR" so that a French player's local page has rows too.
void Seed(testsupport::FakeGameServer& server, int count) {
    static constexpr std::array NAMES = {"Aurelia", "Bastien", "Chiara",  "Lucía", "Elif",    "Farah",
                                         "Goran",   "Hana",    "Ilse",    "Jonas",  "Kenji",   "Dmitri",
                                         "Mateus",  "Nadia",   "Oskar",   "Priya",  "Quentin", "Rosa",
                                         "Søren",   "Tomás",   "Ulla",    "Vera",   "Wen",     "Ximena"};
    static constexpr std::array COUNTRIES = {"FR", "US", "DE", "JP", "FR", "BR", "GB", "IT", "FR", "KR", "ES", "VN"};
    for (int i = 0; i < count; ++i) {
        testsupport::FakeGameServer::Account account;
        account.Id = "seed-" + std::to_string(i + 1);
        account.Username = "player" + std::to_string(i + 1);
        const std::size_t n = static_cast<std::size_t>(i) % NAMES.size();
        account.DisplayName = NAMES[n];
        if (static_cast<std::size_t>(i) >= NAMES.size())
            account.DisplayName += " " + std::to_string(i / static_cast<int>(NAMES.size()) + 1);
        account.Location = COUNTRIES[static_cast<std::size_t>(i) % COUNTRIES.size()];
        account.Metadata["avatar_id"] = std::to_string(i % 9);
        account.Metadata["frame_id"] = std::to_string((i * 3) % 7);
        account.Metadata["is_vip"] = i % 3 == 0 ? "1" : "0";
        const std::string id = server.AddAccount(std::move(account));
        server.Submit(STAR_BOARD, id, 900 - 17 * static_cast<std::int64_t>(i));
    }
}

}  // namespace

int main(int argc, char** argv) {
    long port = 7350;
    long seed = 0;
    std::string key = "defaultkey";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc && ParseInt(argv[i + 1], 0, 65535, port)) {
            ++i;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc && ParseInt(argv[i + 1], 0, 10000, seed)) {
            ++i;
        } else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            key = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: velourin_fakegameserver [--port N (0: a free port)] [--key SERVER_KEY] "
                         "[--seed PLAYERS (0-10000)]\n");
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    try {
        testsupport::FakeGameServer server(key, static_cast<int>(port));
        Seed(server, static_cast<int>(seed));
        std::printf("fake game server on %s (Ctrl-C stops it)\n", server.BaseUrl().c_str());
        if (seed > 0)
            std::printf("seeded %ld players on %s\n", seed, STAR_BOARD);
        std::fflush(stdout);
        std::size_t shown = 0;
        auto printNew = [&] {
            auto requests = server.Requests();
            for (; shown < requests.size(); ++shown)
                std::printf("%s %s\n", requests[shown].Method.c_str(), requests[shown].Path.c_str());
            std::fflush(stdout);
        };
        while (!g_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            printNew();
        }
        // Requests that came in since the last look are listed before the server goes.
        printNew();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velourin_fakegameserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
