// UI layout costs.
//
// BM_LeafRectAfterRootMoves/d: the screen rectangle of the innermost of d nested elements
// (each inset in its parent) right after the outermost one moved, so every level is worked out
// anew. BM_LeafRectUnchanged/d: the same question when nothing changed. BM_WholeChainAfterRootMoves/d:
// every element of the chain asked once after the outermost moved; BM_WholeChainWhileDrawing/d
// the same inside a read-only layout scope, as a frame's drawing asks. Goal: the cost grows
// linearly with d (it used to triple at each level: 1.6 ms for one leaf at depth 10).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

std::vector<engine::RectTransform*> Chain(int depth) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    std::vector<engine::RectTransform*> chain;
    engine::Transform* parent = &canvas->transform();
    for (int i = 0; i < depth; ++i) {
        engine::GameObject* go = engine::GameObject::Create("level", parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->Stretch(4, 6, 8, 2);
        chain.push_back(rt);
        parent = &go->transform();
    }
    return chain;
}

void BM_LeafRectAfterRootMoves(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    std::vector<engine::RectTransform*> chain = Chain(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        chain.front()->anchoredPosition.x = (x += 1.0f);
        benchmark::DoNotOptimize(chain.back()->ScreenRect());
    }
}
BENCHMARK(BM_LeafRectAfterRootMoves)->DenseRange(1, 12)->Unit(benchmark::kNanosecond);

void BM_LeafRectUnchanged(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    std::vector<engine::RectTransform*> chain = Chain(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.back()->ScreenRect());
}
BENCHMARK(BM_LeafRectUnchanged)->DenseRange(1, 12)->Unit(benchmark::kNanosecond);

void BM_WholeChainAfterRootMoves(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    std::vector<engine::RectTransform*> chain = Chain(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        chain.front()->anchoredPosition.x = (x += 1.0f);
        for (const engine::RectTransform* r : chain)
            benchmark::DoNotOptimize(r->ScreenRect());
    }
}
BENCHMARK(BM_WholeChainAfterRootMoves)->DenseRange(1, 12)->Unit(benchmark::kNanosecond);

void BM_WholeChainWhileDrawing(benchmark::State& state) {
    benchsupport::BenchRuntime rt;
    std::vector<engine::RectTransform*> chain = Chain(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        chain.front()->anchoredPosition.x = (x += 1.0f);
        engine::RectTransform::ReadOnlyLayout drawing;
        for (const engine::RectTransform* r : chain)
            benchmark::DoNotOptimize(r->ScreenRect());
    }
}
BENCHMARK(BM_WholeChainWhileDrawing)->DenseRange(1, 12)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
