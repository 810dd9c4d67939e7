// Play scene costs.
//
// BM_PlaySceneFrame: one whole frame of the play scene mid-song on auto-play, with about
// twenty tiles alive: the frame's update (play loop, speed controller, HUD, tile dressing,
// routines) and the offscreen render at 540 × 960 (world sprites, then the HUD). Goal: under
// 1.5 ms. BM_PlaySceneUpdate is the same frame without the render, to show the split.
// BM_PlaySceneFrameBoxed/W/H is the frame on a W × H target, where the view is boxed (with
// VELOURIN_BENCH_SCREENSHOT_DIR set, the last frame of each size is saved there).
// BM_TileDressing is the tile dressing alone: one pass over the twenty tiles alive.
//
// BM_PopupOpenClose: opening a popup of the scene's popup layer with a black background and
// closing it again, with a frame (not timed) in between; the first opening builds the popup
// from its template, later ones reuse it. BM_PopupOpenCloseFresh destroys it after each
// close, so every opening builds it anew. Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <memory>
#include <sstream>
#include <string>

#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/NoteStart.h"
#include "gameplay/TileSkin.h"
#include "gameplay/templates/MainGameScene.h"
#include "platform/render/SdlRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIEventSystem.h"
#include "profile/GameManager.h"

namespace {

/// Taps every 0.25 s with a hold every seventh event: a song long enough to keep twenty
/// tiles alive for the whole benchmark.
std::string LongChart(int events) {
    std::ostringstream out;
    out << R"({"SongName":"bench","DurationNote":0.25,"eventList":[)";
    double start = 1.0;
    for (int i = 0; i < events; ++i) {
        const double length = i % 7 == 3 ? 0.75 : 0.25;
        out << (i ? "," : "") << R"({"StartTime":)" << start << R"(,"EndTime":)" << start + length
            << R"(,"IsDuet":false,"IsBig":false})";
        start += length;
    }
    out << "]}";
    return out.str();
}

/// The play scene mid-song on auto-play.
MainGameSceneObjects StartScene(benchsupport::BenchRuntime& rt, engine::SdlRenderer* renderer) {
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
    GameManager* gm = GameManager::Instance();
    gm->CurrentSong = std::make_shared<SongDataModel>();
    gm->CurrentSong->Name = "bench";
    SoundManager::Instance()->SongDataString = LongChart(60000);
    CVGameConfig::Instance()->DebugConfig.IsAutoPlay = true;
    MainGameSceneObjects scene = BuildMainGameScene(renderer);
    rt.Step();
    scene.gamePlay->StartGame(-1.0f);
    for (int i = 0; i < 240; ++i)
        rt.Step();
    return scene;
}

// Steps one frame per iteration and reports the tiles on screen; the run must stay playing.
void RunFrames(benchmark::State& state, benchsupport::BenchRuntime& rt, const MainGameSceneObjects& scene) {
    size_t tiles = 0;
    for (auto _ : state) {
        rt.Step();
        tiles += scene.gamePlay->ActiveNotes().size();
    }
    state.counters["tiles"] = static_cast<double>(tiles) / static_cast<double>(state.iterations());
    if (scene.gamePlay->CurrentGameStage != GameStage::Playing)
        state.SkipWithError("the run ended during the benchmark");
}

void BM_PlaySceneFrame(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    std::unique_ptr<engine::SdlRenderer> renderer = benchsupport::DrawEveryFrame(state);
    if (renderer == nullptr)
        return;
    RunFrames(state, rt, StartScene(rt, renderer.get()));
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_PlaySceneFrameBoxed(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::unique_ptr<engine::SdlRenderer> renderer = benchsupport::DrawEveryFrame(state, w, h);
    if (renderer == nullptr)
        return;
    RunFrames(state, rt, StartScene(rt, renderer.get()));
    benchsupport::MaybeScreenshot(*renderer, "play_" + std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_PlaySceneFrameBoxed)
    ->Args({1280, 720})
    ->Args({360, 1000})
    ->Args({900, 700})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

void BM_PlaySceneUpdate(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    engine::Screen::SetSize(540, 960);
    RunFrames(state, rt, StartScene(rt, nullptr));
}
BENCHMARK(BM_PlaySceneUpdate)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_TileDressing(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    engine::Screen::SetSize(540, 960);
    const MainGameSceneObjects scene = StartScene(rt, nullptr);
    for (auto _ : state)
        scene.tileSkin->DressAll();
    state.counters["tiles"] = static_cast<double>(scene.gamePlay->ActiveNotes().size());
}
BENCHMARK(BM_TileDressing)->Unit(benchmark::kMicrosecond);

void PopupOpenClose(benchmark::State& state, bool fresh) {
    benchsupport::BenchRuntime rt;
    RegisterFrameworkTemplates();
    UIPopUpManager* popups = BuildPopupLayer();
    for (auto _ : state) {
        engine::GameObject* popup =
            popups->CreatePopUp(NOTIFICATION_POPUP_PATH, PopUpAppearType::ScaleSmallToBig, 0.4f,
                                engine::Vector3::zero(), false, true, false);
        popups->DisablePopUp(popup);
        if (fresh)
            engine::DestroyImmediate(popup);
        // A frame between two openings runs the appear tween and frees destroyed objects.
        state.PauseTiming();
        rt.Step();
        state.ResumeTiming();
    }
    rt.Step();
}

void BM_PopupOpenClose(benchmark::State& state) {
    PopupOpenClose(state, false);
}
BENCHMARK(BM_PopupOpenClose)->Unit(benchmark::kMicrosecond);

void BM_PopupOpenCloseFresh(benchmark::State& state) {
    PopupOpenClose(state, true);
}
BENCHMARK(BM_PopupOpenCloseFresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
