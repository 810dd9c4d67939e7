// Chart load: ChartParser::Parse of a large chart against a bare nlohmann::json::parse of the
// same text, which is the floor any JSON-based loader pays. The goal is Parse within 1.5x.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/records/ChartParser.h"
#include "platform/runtime/Log.h"

namespace {

constexpr int EVENT_COUNT = 10000;

// A chart shaped like the generated ones: taps, holds, duals and bigs at musical times.
const std::string& ChartText() {
    static const std::string text = [] {
        const float d = 0.35f;
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        float time = 1.0f;
        for (int i = 0; i < EVENT_COUNT; ++i) {
            const bool hold = i % 5 == 3;
            const bool duet = i % 7 == 2;
            const bool big = i % 11 == 6;
            const float length = hold ? d * static_cast<float>(2 + i % 4) : d;
            events.push_back({{"StartTime", time},
                              {"EndTime", time + length},
                              {"IsDuet", duet},
                              {"IsBig", big},
                              {"NoteCount", hold ? 3 : 1}});
            time += length;
        }
        nlohmann::ordered_json chart = {{"SongName", "Benchmark Etude"},
                                        {"DurationNote", d},
                                        {"TilePerSecond", 1.0f / d},
                                        {"eventList", std::move(events)}};
        return chart.dump();
    }();
    return text;
}

void BM_ChartParse(benchmark::State& state) {
    const std::string& text = ChartText();
    for (auto _ : state) {
        ChartParseResult result = ChartParser::Parse(text);
        if (!result.ok) {
            state.SkipWithError("chart rejected");
            break;
        }
        benchmark::DoNotOptimize(result.tiles.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ChartParse)->Unit(benchmark::kMillisecond);

void BM_PlainJsonParse(benchmark::State& state) {
    const std::string& text = ChartText();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMillisecond);

// Both in the same loop, so the ratio compares runs under the same machine conditions.
void BM_ChartParseOverPlainParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = ChartText();
    Clock::duration parseTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        // Each result is destroyed inside its own timing, as in the two benchmarks above.
        const auto t0 = Clock::now();
        {
            ChartParseResult result = ChartParser::Parse(text);
            benchmark::DoNotOptimize(result.tiles.data());
        }
        const auto t1 = Clock::now();
        {
            nlohmann::json document = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(document.size());
        }
        const auto t2 = Clock::now();
        parseTime += t1 - t0;
        plainTime += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(parseTime).count() / std::chrono::duration<double>(plainTime).count();
}
BENCHMARK(BM_ChartParseOverPlainParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("chart text: %zu bytes, %d events\n", ChartText().size(), EVENT_COUNT);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
