// The Redis rooms back end on a private local server: the time from one client's publish
// to the other's callback, and 1,000 clients matching in pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/sdk/rooms/RedisBackend.h"
#include "platform/sdk/rooms/RoomsClient.h"
#include "tests/platform/sdk/rooms/PrivateRedis.h"

namespace {

using namespace engine::sdk::rooms;
using Clock = std::chrono::steady_clock;

// Both benchmarks use the same long limits. One thread services all the clients, so in the
// 1,000-client run a reply may wait while the others have their turn.
ConnectSettings SettingsFor(const roomstest::PrivateRedis& redis) {
    ConnectSettings s;
    s.address = redis.Address();
    s.replyTimeoutMs = 30000;
    s.connectTimeoutMs = 30000;
    s.presenceTtlMs = 60000;
    return s;
}

// Each client owns a back end of its own, so no two clients here share a RedisBackend object.
std::unique_ptr<RoomsClient> NewClient() {
    return std::make_unique<RoomsClient>(std::make_unique<RedisBackend>());
}

// Services the clients in turn on the calling thread until done() holds, or returns false after
// `limit`. done() is asked before the clock, so a condition that already holds succeeds without a
// pass. The clock is read once per pass, so a slow pass can overrun the limit. There is no sleep
// between passes, which would otherwise add to the measured latency.
template <class Done>
bool Pump(const std::vector<RoomsClient*>& clients, Done done, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        for (RoomsClient* c : clients)
            c->Service();
    }
    return true;
}

// Only counts events; the benchmark takes the times itself and watches for the count to rise.
class EventTimer : public IRoomsCallbacks {
public:
    int heard = 0;
    void OnEvent(int, const Value&, int) override { ++heard; }
};

void BM_RoomMessageLatency(benchmark::State& state) {
    if (!roomstest::PrivateRedis::Installed()) {
        state.SkipWithError("redis-server is not installed");
        return;
    }
    engine::Log::SetConsole(false);
    // Declared before the clients so that it is destroyed after them.
    roomstest::PrivateRedis redis;
    auto a = NewClient();
    auto b = NewClient();
    EventTimer timer;
    b->AddCallbackTarget(&timer);
    const std::vector<RoomsClient*> both = {a.get(), b.get()};
    a->Connect(SettingsFor(redis));
    b->Connect(SettingsFor(redis));
    bool ok = Pump(both, [&] { return a->IsConnectedAndReady() && b->IsConnectedAndReady(); }, std::chrono::seconds(10));
    // The order matters: a is in its room before b asks, so b can find that room instead of
    // opening another. The last wait also needs a to list two players, so both sides know of each
    // other before the first event. A failed step skips the rest.
    ok = ok && a->JoinOrCreateRoom("Amateur", {}) &&
         Pump(both, [&] { return a->InRoom(); }, std::chrono::seconds(10)) && b->JoinOrCreateRoom("Amateur", {}) &&
         Pump(both, [&] { return b->InRoom() && a->PlayerList().size() == 2; }, std::chrono::seconds(10));
    if (!ok) {
        state.SkipWithError("the two clients did not meet");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        // Read before the event is raised, so that its arrival shows as a higher count.
        const int before = timer.heard;
        const auto start = Clock::now();
        a->RaiseEvent(2, Value(IntArray{0, 4}));
        if (!Pump(both, [&] { return timer.heard > before; }, std::chrono::seconds(5))) {
            state.SkipWithError("an event was lost");
            return;
        }
        // Each sample is kept because the median and the 99th percentile can't be had from a mean.
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // With 2,000 sorted samples the median is index 1000, the upper of the middle two, and the
    // 99th percentile is index 1980.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_RoomMessageLatency)->Iterations(2000)->Unit(benchmark::kMicrosecond);

/// Half the clients open rooms; the other half join any open room, trying again until they
/// are in one.
class Matcher : public IRoomsCallbacks {
public:
    // One tally shared by all matchers and owned by the benchmark; it must be set before a
    // disconnect can be reported, as it is used unchecked.
    std::map<std::string, int>* causes = nullptr;
    void OnDisconnected(DisconnectCause cause) override { ++(*causes)[ToString(cause)]; }
    RoomsClient* client = nullptr;
    std::string name;  ///< empty: a joiner
    void OnConnectedToMaster() override { Try(); }
    // A joiner may ask before any room is open, so a failure simply asks again, with no delay.
    void OnJoinRandomFailed(JoinError, const std::string&) override { Try(); }
    void Try() {
        if (name.empty())
            client->JoinRandomRoom();
        else
            client->CreateRoom(name, {});
    }
};

void BM_ThousandClientsPair(benchmark::State& state) {
    if (!roomstest::PrivateRedis::Installed()) {
        state.SkipWithError("redis-server is not installed");
        return;
    }
    engine::Log::SetConsole(std::getenv("BENCH_ROOMS_LOG") != nullptr);
    const int n = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        auto redis = std::make_unique<roomstest::PrivateRedis>();
        std::vector<std::unique_ptr<RoomsClient>> clients;
        std::vector<std::unique_ptr<Matcher>> matchers;
        std::vector<RoomsClient*> all;
        std::map<std::string, int> causes;
        for (int i = 0; i < n; ++i) {
            clients.push_back(NewClient());
            matchers.push_back(std::make_unique<Matcher>());
            matchers.back()->client = clients.back().get();
            matchers.back()->causes = &causes;
            // Even indices open room-0, room-2 up to room-998, and odd ones keep an empty name and
            // join: 500 of each.
            if (i % 2 == 0)
                matchers.back()->name = "room-" + std::to_string(i);
            clients.back()->AddCallbackTarget(matchers.back().get());
            all.push_back(clients.back().get());
        }
        state.ResumeTiming();
        // In waves: a unix socket refuses connections beyond the server's accept backlog.
        for (std::size_t first = 0; first < all.size(); first += 50) {
            const std::size_t last = std::min(all.size(), first + 50);
            for (std::size_t i = first; i < last; ++i)
                all[i]->Connect(SettingsFor(*redis));
            // All clients are pumped, not just this wave, so earlier ones go on matching
            // meanwhile. A client that failed to connect has also left Connecting and doesn't hold
            // up the wave. The result is ignored because the pairing check below decides.
            Pump(all, [&] {
                for (std::size_t i = first; i < last; ++i)
                    if (all[i]->GetState() == RoomsClient::State::Connecting)
                        return false;
                return true;
            }, std::chrono::seconds(30));
        }
        const bool paired = Pump(
            all,
            [&] {
                for (RoomsClient* c : all)
                    if (!c->InRoom() || c->PlayerList().size() != 2)
                        return false;
                return true;
            },
            std::chrono::seconds(120));
        state.PauseTiming();
        // Cross-checks the clients' own lists by grouping actor numbers under room names. A third
        // client makes a set of three, and two clients with the same number collapse into a set of
        // one; either sets `twice`.
        std::map<std::string, std::set<int>> rooms;
        for (RoomsClient* c : all)
            if (c->InRoom())
                rooms[c->CurrentRoom()->name].insert(c->LocalPlayer().actorNumber);
        bool twice = false;
        for (const auto& [name, actors] : rooms)
            twice = twice || actors.size() != 2;
        if (!paired || twice || rooms.size() != n / 2) {
            int disconnected = 0;
            for (RoomsClient* c : all)
                disconnected += c->GetState() == RoomsClient::State::Disconnected ? 1 : 0;
            const std::string why = "some clients were left unpaired or paired twice (" + std::to_string(rooms.size()) +
                                    " rooms, " + std::to_string(disconnected) + " disconnected:" +
                                    [&] { std::string t; for (auto& [k, v] : causes) t += " " + k + "=" + std::to_string(v); return t; }() + ")";
            state.SkipWithError(why.c_str());
            return;
        }
        // Clients go while their callback targets and the server still exist, and the teardown
        // stays out of the measured time.
        clients.clear();
        redis.reset();
        state.ResumeTiming();
    }
    state.counters["clients"] = n;
}
BENCHMARK(BM_ThousandClientsPair)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
