// Home list costs.
//
// BM_HomeScrollFrame: one whole frame of the home scene while its song list scrolls by 40
// units a frame through a 500-song catalogue (down to the end, then back up): the frame's
// update (scroll, recycling of rows in and out of view, cells filled with ownership, stars,
// favourite and preview state) and the offscreen render at 540 × 960. Goal: under 2.5 ms.
// BM_HomeScrollUpdate is the same frame without the render. BM_HomeScrollFrameBoxed/W/H is
// the frame on a W × H target, where the view is boxed (with VELOURIN_BENCH_SCREENSHOT_DIR set,
// the last frame of each size is saved there).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <memory>
#include <string>

#include "home/templates/HomeScene.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

constexpr int CATALOGUE_SIZE = 500;
constexpr float SCROLL_PER_FRAME = 40.0f;

HomeSceneObjects StartHome(benchsupport::BenchRuntime& rt) {
    ProfileManager::Instance()->Initialize();
    GameManager* gm = GameManager::Instance();
    gm->InitializePiano();
    // The built-in songs, repeated under new ids, as a long catalogue.
    const std::vector<SongDataModel> builtIn = gm->ListSong.ListSong;
    gm->ListSong.ListSong.clear();
    for (int i = 0; i < CATALOGUE_SIZE; ++i) {
        SongDataModel song = builtIn[static_cast<size_t>(i) % builtIn.size()];
        song.ID = i + 1;
        song.Name += " " + std::to_string(i + 1);
        gm->ListSong.ListSong.push_back(song);
    }
    HomeSceneObjects scene = BuildHomeScene();
    rt.Step();
    rt.Step();
    return scene;
}

void RunScroll(benchmark::State& state, benchsupport::BenchRuntime& rt, const HomeSceneObjects& scene) {
    engine::ScrollRect* scroll = scene.listView->scrollRect;
    float direction = 1.0f;
    double cells = 0.0;
    for (auto _ : state) {
        float next = scroll->scrollOffset() + direction * SCROLL_PER_FRAME;
        if (next >= scroll->maxScrollOffset() || next <= 0.0f)
            direction = -direction;
        scroll->SetScrollOffset(next);
        rt.Step();
        cells += scene.listView->VisibleCellCount();
    }
    state.counters["rows_in_view"] = cells / static_cast<double>(state.iterations());
    state.counters["cells_made"] = scene.listView->CreatedCellCount();
    if (scroll->maxScrollOffset() <= 0.0f)
        state.SkipWithError("the list did not fill with the catalogue");
}

void BM_HomeScrollFrame(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    std::unique_ptr<engine::SdlRenderer> renderer = benchsupport::DrawEveryFrame(state);
    if (renderer == nullptr)
        return;
    RunScroll(state, rt, StartHome(rt));
}
BENCHMARK(BM_HomeScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_HomeScrollFrameBoxed(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::unique_ptr<engine::SdlRenderer> renderer = benchsupport::DrawEveryFrame(state, w, h);
    if (renderer == nullptr)
        return;
    RunScroll(state, rt, StartHome(rt));
    benchsupport::MaybeScreenshot(*renderer, "home_" + std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_HomeScrollFrameBoxed)
    ->Args({1280, 720})
    ->Args({360, 1000})
    ->Args({900, 700})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

void BM_HomeScrollUpdate(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    engine::Screen::SetSize(540, 960);
    RunScroll(state, rt, StartHome(rt));
}
BENCHMARK(BM_HomeScrollUpdate)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
