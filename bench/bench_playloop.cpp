// Play loop costs.
//
// BM_PlayLoopFrame: one frame of a running song on auto-play with about twenty tiles on
// screen: the play loop's update (input, movement, miss check, recycling and spawning) plus
// the rest of the frame (speed controller, song clock, routines), so it bounds the play
// loop's own update from above. Run on charts of 1,000 and 20,000 events for the same
// 20,000 frames (the shorter chart still has tiles left at the end), so the two differ only
// in the chart's length.
//
// BM_ThreeMinuteSongPlayedByTouch: a whole three-minute chart at 60 frames per second, from
// loading the chart to the end of the run, played by touches: every frame the lowest
// pressable tile is tapped as it comes down into the perfect band and holds are held until
// they complete. Reports the wall time of one whole run.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/HeadlessPlayer.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace {

constexpr float DURATION_NOTE = 0.4f;

/// Events every 0.4 s: a hold of three standard tiles every seventh event (the next event
/// starts where it ends), a duet every eleventh, a big tile every nineteenth.
std::string MakeChart(int events) {
    std::ostringstream out;
    out << R"({"SongName":"bench","DurationNote":)" << DURATION_NOTE << R"(,"eventList":[)";
    double start = 1.0;
    for (int i = 0; i < events; ++i) {
        const bool hold = i % 7 == 3;
        const bool duet = i % 11 == 5;
        const bool big = !hold && i % 19 == 9;
        const double length = hold ? 3.0 * DURATION_NOTE : DURATION_NOTE;
        out << (i ? "," : "") << R"({"StartTime":)" << start << R"(,"EndTime":)" << (start + length)
            << R"(,"IsDuet":)" << (duet ? "true" : "false") << R"(,"IsBig":)" << (big ? "true" : "false")
            << "}";
        start += length;
    }
    out << "]}";
    return out.str();
}

/// Events of a chart of about `seconds` seconds made by MakeChart.
int EventsForSeconds(double seconds) {
    int events = 0;
    double t = 1.0;
    for (; t < seconds; ++events)
        t += (events % 7 == 3 ? 3.0 : 1.0) * DURATION_NOTE;
    return events;
}

/// Taps the lowest pressable tiles as they come down to 5 above the bottom edge and holds
/// hold tiles until they complete, reading the tiles' positions every frame.
class Tapper {
public:
    explicit Tapper(HeadlessPlayer& player) : m_player(player) {}
    void Frame() {
        GlimmersetGamePlay* gp = m_player.GamePlay();
        const float bottom = gp->BottomOfScreenY();
        for (auto it = m_down.begin(); it != m_down.end();) {
            auto* hold = dynamic_cast<NoteMulti*>(it->second.note);
            if (hold == nullptr || hold->IsMoveCompleted()) {
                m_player.Touch(it->first, it->second.screen, engine::TouchPhase::Ended);
                it = m_down.erase(it);
            } else {
                ++it;
            }
        }
        if (gp->CurrentGameStage == GameStage::Playing) {
            for (NoteSimple* note : gp->ActiveNotes()) {
                if (!note->IsClickable())
                    continue;
                if (note->GetBottomPosition() > bottom + 5.0f)
                    break;
                const engine::Vector2 screen =
                    m_player.WorldToScreen({note->transform().position().x, bottom + 5.3f, 0.0f});
                const int finger = m_nextFinger++;
                m_player.Touch(finger, screen, engine::TouchPhase::Began);
                m_down[finger] = {note, screen};
            }
        }
        m_player.Step();
    }

private:
    struct Down {
        NoteSimple* note = nullptr;
        engine::Vector2 screen;
    };
    HeadlessPlayer& m_player;
    int m_nextFinger = 1;
    std::map<int, Down> m_down;
};

void BM_PlayLoopFrame(benchmark::State& state) {
    benchsupport::BenchRuntime runtime;
    {
        HeadlessPlayer player(*runtime.clock, {.frameDelta = 1.0f / 60.0f, .autoPlay = true});
        if (!player.LoadChart(MakeChart(static_cast<int>(state.range(0))))) {
            state.SkipWithError("chart rejected");
            return;
        }
        player.TapStart();
        player.Step(3000);  // the tiles fill the screen; the machine warms up
        double tilesOnScreen = 0.0;
        for (auto _ : state) {
            player.Step();
            tilesOnScreen += static_cast<double>(player.GamePlay()->ActiveNotes().size());
        }
        state.counters["tiles_on_screen"] = tilesOnScreen / static_cast<double>(state.iterations());
        state.counters["tiles_pressed"] = player.NumTileConsumed();
        if (player.IsGameOver())
            state.SkipWithError("the chart ended inside the measured frames");
    }
}
BENCHMARK(BM_PlayLoopFrame)
    ->Arg(1000)
    ->Arg(20000)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ThreeMinuteSongPlayedByTouch(benchmark::State& state) {
    benchsupport::BenchRuntime runtime;
    const std::string chart = MakeChart(EventsForSeconds(180.0));
    int frames = 0;
    int stars = 0;
    int tiles = 0;
    for (auto _ : state) {
        HeadlessPlayer player(*runtime.clock, {.frameDelta = 1.0f / 60.0f});
        if (!player.LoadChart(chart)) {
            state.SkipWithError("chart rejected");
            return;
        }
        player.TapStart();
        player.Step(2);
        Tapper tapper(player);
        while (!player.IsGameOver() && player.Frame() < 60 * 240)
            tapper.Frame();
        frames = player.Frame();
        stars = player.Stars();
        tiles = player.NumTileConsumed();
    }
    state.counters["frames"] = frames;
    state.counters["stars"] = stars;
    state.counters["tiles_pressed"] = tiles;
    state.counters["song_seconds"] = frames / 60.0;
    if (stars != 3)
        state.SkipWithError("the run did not reach three stars");
}
BENCHMARK(BM_ThreeMinuteSongPlayedByTouch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
