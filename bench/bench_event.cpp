// Event bus: the cost of one post with 1, 10 and 100 listeners, reported per listener call.
#include <benchmark/benchmark.h>

#include "framework/EventDispatcher.h"
#include "platform/runtime/Engine.h"

namespace {

// Google Benchmark may call this several times per argument while it settles on an iteration
// count, so each call boots, registers its own listeners and shuts down.
void BM_EventPost(benchmark::State& state) {
    engine::Engine::Boot();
    EventDispatcher* bus = EventDispatcher::Instance();
    const int listeners = static_cast<int>(state.range(0));
    int64_t sum = 0;
    for (int i = 0; i < listeners; ++i) {
        // Each listener holds a reference to the local sum, so this event must not be posted to
        // them after the function returns.
        bus->RegisterListener(CVEventID::CoinChanged, [&sum](const EventParam&) { benchmark::DoNotOptimize(++sum); });
    }
    for (auto _ : state) {
        bus->PostEvent(CVEventID::CoinChanged);
    }
    state.SetItemsProcessed(state.iterations() * listeners);
    // kIsRate with kInvert turns the call count into seconds per call: 1,000 posts to 10 listeners
    // in 50 µs are 10,000 calls at 5e-9 s each.
    state.counters["ns_per_listener_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * listeners), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Engine::Shutdown();
}
BENCHMARK(BM_EventPost)->Arg(1)->Arg(10)->Arg(100);

void BM_EventPostText(benchmark::State& state) {
    engine::Engine::Boot();
    EventDispatcher* bus = EventDispatcher::Instance();
    const int listeners = static_cast<int>(state.range(0));
    int64_t sum = 0;
    for (int i = 0; i < listeners; ++i) {
        bus->RegisterListener("TQ_OnIncreaseScore", [&sum](const EventParam&) { benchmark::DoNotOptimize(++sum); });
    }
    // Built once before the loop, so constructing it from 3 is not timed with the posts.
    EventParam payload = 3;
    for (auto _ : state) {
        bus->PostEvent("TQ_OnIncreaseScore", payload);
    }
    state.counters["ns_per_listener_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * listeners), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Engine::Shutdown();
}
BENCHMARK(BM_EventPostText)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
