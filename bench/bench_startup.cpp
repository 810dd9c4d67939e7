// Start-up cost.
//
// BM_LaunchToHome: a warm second launch (the first song already played, so start-up takes the
// home path) from the first scene to the home scene's first frame, offline. The frames run
// on a stepped clock, so the start-up's own fixed waits (the 0.3 s wait to start, the 0.2 s
// polls, the 0.4 s before the home scene is let in) cost no real time: the time measured is
// the work above those waits. Goal: under 300 ms. The counter `waits_s` shows the game time
// the waits took.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "app/scenes/BuildList.h"
#include "app/settings/DeploymentSettings.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/SceneID.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"

namespace {

void BM_LaunchToHome(benchmark::State& state) {
    benchsupport::ScratchDataDir data("startup", false);
    engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::NotReachable);
    double waits = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::PlayerPrefs::ResetForTesting();
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
        engine::PlayerPrefs::Save();
        engine::SceneManager::ClearBuildList();
        auto runtime = std::make_unique<benchsupport::BenchRuntime>();
        RegisterBuildList(DeploymentSettings{});
        const double start = runtime->clock->Seconds();
        state.ResumeTiming();

        engine::World::Get().SwapScene(SceneID::SplashScreen);
        int frames = 0;
        while (engine::SceneManager::GetActiveScene().buildIndex != SceneID::MenuHome && frames < 10000) {
            runtime->Step();
            ++frames;
        }
        runtime->Step();  // the home scene's first frame

        state.PauseTiming();
        if (engine::SceneManager::GetActiveScene().buildIndex != SceneID::MenuHome)
            state.SkipWithError("start-up never reached the home scene");
        waits = runtime->clock->Seconds() - start;
        runtime.reset();
        engine::SceneManager::ClearBuildList();
        state.ResumeTiming();
    }
    engine::net::Reachability::SetForTesting(std::nullopt);
    state.counters["waits_s"] = waits;
}
BENCHMARK(BM_LaunchToHome)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
