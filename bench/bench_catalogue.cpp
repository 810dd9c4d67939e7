// Catalogue parse of a 1,000-song list: ListSongServersReader (what the game uses for the
// built-in, saved and downloaded lists), the generic record mapping engine::FromJsonText,
// and a bare nlohmann::json::parse of the same text (the tree the mapping builds first).

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/Record.h"
#include "profile/ListSongServersConfig.h"
#include "profile/ListSongServersReader.h"

namespace {

constexpr int SONG_COUNT = 1000;

// A list shaped like the built-in one, repeated to a server-sized catalogue.
const std::string& CatalogueText() {
    static const std::string text = [] {
        ListSongServersConfig config;
        config.Version = 3;
        config.MinVersionSupport = 1;
        for (int i = 1; i <= SONG_COUNT; ++i) {
            SongDataModel song;
            song.ID = i;
            song.Difficult = static_cast<SongDifficult>(i % 4);
            song.SongLabels = {SongLabel::USUK};
            song.Name = "Song number " + std::to_string(i);
            song.SongNameDownload = "song_number_" + std::to_string(i);
            song.Author = "Traditional";
            song.Price =
                ItemPrice(i % 3 == 0 ? PriceType::VIP : (i % 3 == 1 ? PriceType::Free : PriceType::Ads),
                          i % 3 == 2 ? 1 : 0);
            song.Tags = {SongTag::Classical, SongTag::Instrumentals};
            song.IsLocal = i <= 10;
            config.ListSong.push_back(song);
        }
        return engine::ToJsonText(config);
    }();
    return text;
}

void BM_CatalogueRead(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        ListSongServersConfig config;
        const bool ok = ListSongServersReader::Read(text, config);
        if (!ok || config.ListSong.size() != static_cast<size_t>(SONG_COUNT)) {
            state.SkipWithError("the catalogue did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(config.ListSong.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CatalogueRead)->Unit(benchmark::kMillisecond);

void BM_CatalogueFromJsonText(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        ListSongServersConfig config;
        const bool ok = engine::FromJsonText(text, config);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(config.ListSong.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CatalogueFromJsonText)->Unit(benchmark::kMillisecond);

void BM_CatalogueBareJsonParse(benchmark::State& state) {
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CatalogueBareJsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
