// Profile save and load: what one write and one start-up read of "user_data" cost the game.
// The record of a seasoned player (600 songs played, 200 owned, achievements) goes through the
// profile store and its save file as ProfileManager uses them: serialised, sealed with
// AES-256-GCM and written atomically; read, opened and parsed. The fsyncs are switched off so
// that the figures are the game's own work and not the disk's.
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
#include "profile/ProfileSaveFile.h"
#include "profile/ProfileStore.h"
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

/// Game time moved by hand, never the play scene, and no timers: each accepted request is
/// written at once, so one iteration is one whole write.
struct ImmediateHost : ProfileStore::Host {
    float Now() const override { return now; }
    bool IsPlaySceneActive() const override { return false; }
    bool StartWriteTimer(float) override { return false; }
    void StopWriteTimer() override {}
    float now = 0.0f;
};

void BM_ProfileSave(benchmark::State& state) {
    engine::Log::SetConsole(false);
    benchsupport::ScratchDataDir dir("profile", false);
    if (!dir.Ok()) {
        state.SkipWithError("cannot create a temporary data folder");
        return;
    }
    UserDataModel profile = SeasonedProfile();
    ProfileSaveFile file;
    ImmediateHost host;
    ProfileStore store(profile, file, host);
    for (auto _ : state) {
        ++profile.Coin;  // a change per write, as in the game
        host.now += ProfileStore::SAVE_INTERVAL;
        store.RequestSave(true);
        if (store.HasUnsavedChanges()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["document_bytes"] = static_cast<double>(engine::ToJsonText(profile).size());
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

void BM_ProfileLoad(benchmark::State& state) {
    engine::Log::SetConsole(false);
    benchsupport::ScratchDataDir dir("profile-load", false);
    if (!dir.Ok()) {
        state.SkipWithError("cannot create a temporary data folder");
        return;
    }
    UserDataModel saved = SeasonedProfile();
    ProfileSaveFile file;
    ImmediateHost host;
    ProfileStore writer(saved, file, host);
    writer.RequestSave(true);
    for (auto _ : state) {
        UserDataModel loaded;
        ProfileStore store(loaded, file, host);
        if (!store.Load()) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded.ListMusicData.data());
    }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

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
