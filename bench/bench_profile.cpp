// Profile save: what one write of "user_data" costs the game. The record of a seasoned player
// (600 songs played, 200 owned, achievements) is serialised, sealed with AES-256-GCM and
// written atomically, as ProfileManager writes it; the fsyncs are switched off so that the
// figure is the game's own work and not the disk's.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include "bench/BenchSupport.h"

#include <filesystem>
#include <string>

#include "framework/CVGameConfig.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ProfileManager.h"
#include "profile/UserDataModel.h"

namespace {

namespace fs = std::filesystem;

UserDataModel SeasonedProfile() {
    UserDataModel d;
    d.Name = "A seasoned player";
    d.ID = "2f6c1f0e-5d7b-4c55-9d2c-7c1e0a9b3f21";
    d.FirstTimePlayGame = "2025-01-02 10:00:00";
    d.LastTimePlay = "2026-12-20 21:15:00";
    d.DaysPlayed = 240;
    d.Coin = 12345;
    d.Level = 90;
    d.AvatarID = 3;
    d.FrameID = 4;
    for (int i = 1; i <= 40; ++i) {
        d.AvatarUnlocked.push_back(i);
        d.FrameUnlocked.push_back(i);
    }
    for (int i = 1; i <= 600; ++i) {
        d.ListMusicData.push_back(MuiscSongDataModel{200000 + i, (i * 7919) % 100000, i % 4});
        d.StarCollected += i % 4;
    }
    for (int i = 1; i <= 200; ++i)
        d.ListSongOwned.push_back(200000 + i * 3);
    for (int i = 1; i <= 50; ++i)
        d.ListSongFavorited.push_back(200000 + i * 11);
    for (int i = 0; i < 12; ++i) {
        d.ListThemeUnlocked.push_back(i);
        d.ListSongAlbumUnlocking.push_back(SongAlbumModel{i, i % 3});
        d.ListEventSeasonIdExpired.push_back("season_" + std::to_string(i));
    }
    d.ListIAPPurchased = {"remove_ads", "coin_pack_1"};
    std::string achievements = "{";
    for (int i = 0; i < 60; ++i)
        achievements += (i > 0 ? ",\"" : "\"") + std::string("achievement_") + std::to_string(i) +
                        "\":" + std::to_string(i * 3);
    achievements += "}";
    d.AchievementUserValue = achievements;
    d.AchievementPropertiesValue = achievements;
    return d;
}

void BM_ProfileSave(benchmark::State& state) {
    engine::Log::SetConsole(false);
    benchsupport::ScratchDataDir dir("profile", false);
    if (!dir.Ok()) {
        state.SkipWithError("cannot create a temporary data folder");
        return;
    }
    UserDataModel profile = SeasonedProfile();
    const engine::SaveSettings& settings = CVGameConfig::SaveSetting();
    const std::string file(ProfileManager::USER_DATA_FILE);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ++profile.Coin;  // a change per write, as in the game
        const std::string text = engine::ToJsonText(profile);
        if (!engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, text, file, settings)) {
            state.SkipWithError("save failed");
            break;
        }
        bytes = text.size();
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

void BM_ProfileSerialise(benchmark::State& state) {
    const UserDataModel profile = SeasonedProfile();
    for (auto _ : state) {
        std::string text = engine::ToJsonText(profile);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ProfileSerialise)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
