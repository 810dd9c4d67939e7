// Save-file store: one Save and one Load of a profile-sized JSON value (~20 KB), encrypted
// with the per-install secret, in a temporary data folder. A Save includes reading the
// existing file, sealing, and the atomic replace with its two fsyncs.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include "bench/BenchSupport.h"

#include <filesystem>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/SaveFileStore.h"

namespace {

namespace fs = std::filesystem;

/// A profile-like JSON document of about 20 KB.
std::string ProfileJson() {
    // The id, star and score fields vary with i, so neighbouring entries are not identical text.
    std::string json = "{\"userId\":\"b7c1d2e3\",\"level\":42,\"songs\":[";
    // The size is tested before an entry is added, so the text ends slightly above 20480 bytes. At
    // roughly 69 bytes an entry that is about 300 rounds, which keeps i * 7919 far inside int
    // range.
    for (int i = 0; json.size() < 20 * 1024; ++i) {
        if (i > 0)
            json += ',';
        // For i = 13 this gives id 200013, stars 1, bestScore 2947 (102947 % 100000) and crowns 1.
        json += "{\"id\":" + std::to_string(200000 + i) + ",\"stars\":" + std::to_string(i % 4) +
                ",\"bestScore\":" + std::to_string(i * 7919 % 100000) +
                ",\"crowns\":" + std::to_string(i % 3) + ",\"unlocked\":true}";
    }
    json += "]}";
    return json;
}

void BM_SaveFileSave(benchmark::State& state) {
    engine::Log::SetConsole(false);
    benchsupport::ScratchDataDir dir("save");
    if (!dir.Ok()) {
        state.SkipWithError("cannot create a temporary data folder");
        return;
    }
    const engine::SaveSettings settings;
    const std::string value = ProfileJson();
    // This untimed save creates the file, so the first timed save already finds one to read and
    // replace, like the later ones.
    if (!engine::SaveFileStore::Save("MyData", value, "user_data", settings)) {
        state.SkipWithError("first save failed");
        return;
    }
    for (auto _ : state) {
        if (!engine::SaveFileStore::Save("MyData", value, "user_data", settings)) {
            state.SkipWithError("save failed");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    // Throughput counts the plain JSON bytes, not the size of the encrypted file on disk.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(value.size()));
}
BENCHMARK(BM_SaveFileSave)->Unit(benchmark::kMicrosecond);

void BM_SaveFileLoad(benchmark::State& state) {
    engine::Log::SetConsole(false);
    benchsupport::ScratchDataDir dir("save");
    if (!dir.Ok()) {
        state.SkipWithError("cannot create a temporary data folder");
        return;
    }
    const engine::SaveSettings settings;
    const std::string value = ProfileJson();
    if (!engine::SaveFileStore::Save("MyData", value, "user_data", settings)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        engine::LoadResult result = engine::SaveFileStore::Load("MyData", "user_data", settings);
        // Comparing lengths catches a short result without adding a 20 KB comparison to the timed
        // work.
        if (result.status != engine::LoadStatus::Ok || result.value.size() != value.size()) {
            state.SkipWithError("load failed");
            break;
        }
        // Using the loaded data here keeps the compiler from dropping the load's result as unused.
        benchmark::DoNotOptimize(result.value.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(value.size()));
}
BENCHMARK(BM_SaveFileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
