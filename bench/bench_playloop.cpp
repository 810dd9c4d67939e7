// Play loop: the cost of one frame of a running song on auto-play (input, movement, miss
// check, recycling and spawning, the speed ramps), with about twenty tiles on screen. The
// battle flag keeps the tile list repeating so the run never ends.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "battle/BattleManager.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/HeadlessPlayer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace {

std::string MakeChart(int events) {
    std::ostringstream out;
    out << R"({"SongName":"bench","DurationNote":0.4,"eventList":[)";
    for (int i = 0; i < events; ++i) {
        const float start = 1.0f + 0.4f * static_cast<float>(i);
        const bool hold = i % 7 == 3;
        const bool duet = i % 11 == 5;
        out << (i ? "," : "") << R"({"StartTime":)" << start << R"(,"EndTime":)"
            << (start + (hold ? 1.2f : 0.4f)) << R"(,"IsDuet":)" << (duet ? "true" : "false") << "}";
    }
    out << "]}";
    return out.str();
}

void BM_PlayLoopFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Time::SetClock(clock);
    engine::Engine::Boot();
    BattleManager::IsBattleOnline = true;
    {
        HeadlessPlayer player(*clock, {.frameDelta = 1.0f / 60.0f, .autoPlay = true});
        if (!player.LoadChart(MakeChart(static_cast<int>(state.range(0))))) {
            state.SkipWithError("chart rejected");
            return;
        }
        player.Step();
        player.GamePlay()->StartGame(-1.0f);  // a battle starts without the start tile
        player.Step(120);
        for (auto _ : state) {
            player.Step();
        }
        state.counters["tiles_pressed"] = player.NumTileConsumed();
    }
    BattleManager::IsBattleOnline = false;
    engine::Engine::Shutdown();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_PlayLoopFrame)->Arg(200)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
