// Catalogue parse of a 1,000-song list: ListSongServersReader (what the game uses for the
// built-in, saved and downloaded lists), the generic record mapping engine::FromJsonText,
// and a bare nlohmann::json::parse of the same text (the tree the mapping builds first).
// Then the song queries the result screen and the home lists run over that catalogue.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/Record.h"
#include "profile/ListSongServersConfig.h"
#include "profile/ListSongServersReader.h"
#include "profile/SongQueries.h"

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

/// Every third song owned, none scored.
class ThirdOwned : public SongOwnershipView {
public:
    bool IsOwned(const SongDataModel& song) const override { return song.ID % 3 == 0; }
    bool IsOwnedWithoutTier(const SongDataModel& song) const override { return song.ID % 3 == 0; }
    int BestStars(int) const override { return 0; }
    int BestScore(int) const override { return 0; }
};

const ListSongServersConfig& Catalogue() {
    static const ListSongServersConfig config = [] {
        ListSongServersConfig parsed;
        ListSongServersReader::Read(CatalogueText(), parsed);
        return parsed;
    }();
    return config;
}

// The result screen's query: 10 next songs after the middle of the catalogue.
void BM_QueryResultNextSongs(benchmark::State& state) {
    const ThirdOwned ownership;
    const auto& songs = Catalogue().ListSong;
    const SongDataModel& current = songs[songs.size() / 2];
    const SongQueries::RandomRange draw = SongQueries::EngineRandom();
    for (auto _ : state) {
        auto next = SongQueries::NextSongsForResult(songs, ownership, &current, 10, 0, draw);
        benchmark::DoNotOptimize(next.data());
    }
}
BENCHMARK(BM_QueryResultNextSongs)->Unit(benchmark::kMicrosecond);

// The home search board: a text in 112 of the 1,000 names.
void BM_QuerySearchByName(benchmark::State& state) {
    const auto& songs = Catalogue().ListSong;
    for (auto _ : state) {
        auto found = SongQueries::SearchByName(songs, "NUMBER 1");
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_QuerySearchByName)->Unit(benchmark::kMicrosecond);

// A new daily pick (the stored one is a day old).
void BM_QueryDailySong(benchmark::State& state) {
    const ThirdOwned ownership;
    const auto& songs = Catalogue().ListSong;
    const engine::DateTime now = engine::DateTime::FromTicks(0).AddDays(20000.0);
    const SongQueries::DailySongState stored{now.AddDays(-1.0).ToStorageText(), 5};
    const SongQueries::RandomRange draw = SongQueries::EngineRandom();
    for (auto _ : state) {
        auto pick = SongQueries::DailySong(songs, ownership, stored, now, draw);
        benchmark::DoNotOptimize(pick.songID);
    }
}
BENCHMARK(BM_QueryDailySong)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
