#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/SceneManager.h"
#include "profile/GameManager.h"
#include "profile/ListSongID.h"
#include "profile/ProfileManager.h"
#include "tests/support/Headless.h"

namespace {

SongDataModel Song(int id, std::string stem = "stem", SongDifficult difficult = SongDifficult::Medium) {
    SongDataModel song;
    song.ID = id;
    song.Name = "song " + std::to_string(id);
    song.SongNameDownload = std::move(stem);
    song.Difficult = difficult;
    return song;
}

std::vector<int> StoredRecent() {
    ListSongID stored;
    const std::string text = engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED);
    if (!engine::FromJsonText(text, stored))
        return {-1};
    return stored.ListIDs;
}

/// What the entry had done at the moment it logged the song start.
struct StartSnapshot {
    int currentSongID = -1;
    bool loadingActionSet = false;
    int targetScene = -1;
    bool lastIdStored = false;
    std::string playType;
    std::string mode;
};

/// One song load asked for by a loading action or the online entry.
struct SongLoad {
    SongDataModel song;
    bool playPipeline = false;
    int activeScene = -1;
};

/// A game manager with the loading, home and play scenes registered and the song start and
/// song load observed through its hooks.
class PlayEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::Hooks = {};
        GameManager::IsPlayingTutorialSong = false;
        for (int index : {SceneID::SplashScreen, SceneID::LoadingScene, SceneID::MenuHome, SceneID::MainGame})
            engine::SceneManager::Register(index, "scene" + std::to_string(index), [] {});
        GameManager::Hooks.LogSongStart = [this](const SongDataModel& song, std::string_view playType,
                                                 std::string_view mode) {
            StartSnapshot snap;
            snap.currentSongID = gm->CurrentSong ? gm->CurrentSong->ID : -1;
            snap.loadingActionSet = static_cast<bool>(scenes->LoadingAction());
            snap.targetScene = scenes->NewTargetScene;
            snap.lastIdStored = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, -1) == song.ID;
            snap.playType = std::string(playType);
            snap.mode = std::string(mode);
            starts.push_back(snap);
        };
        GameManager::Hooks.LoadSongForPlay = [this](const SongDataModel& song, bool playPipeline) {
            loads.push_back({song, playPipeline, engine::SceneManager::GetActiveScene().buildIndex});
        };
        gm = GameManager::Instance();
        scenes = CVSceneManager::Instance();
        ProfileManager::Instance()->Initialize();
        runtime.Step();
    }
    void TearDown() override {
        GameManager::Hooks = {};
        GameManager::IsPlayingTutorialSong = false;
        engine::net::Reachability::SetForTesting(std::nullopt);
    }
    int ActiveScene() const { return engine::SceneManager::GetActiveScene().buildIndex; }

    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture log;
    GameManager* gm = nullptr;
    CVSceneManager* scenes = nullptr;
    std::vector<StartSnapshot> starts;
    std::vector<SongLoad> loads;
};

TEST_F(PlayEntryTest, CommonEntrySetsSongThenAsksLoadingSceneThenRecordsTheStart) {
    gm->PlaySongWithMode(Song(5));

    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].currentSongID, 5);
    EXPECT_TRUE(starts[0].loadingActionSet) << "the loading scene is asked before the start is logged";
    EXPECT_EQ(starts[0].targetScene, SceneID::MainGame);
    EXPECT_FALSE(starts[0].lastIdStored) << "the last id is stored after the start is logged";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID), 5);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{5}));

    runtime.Step();
    EXPECT_EQ(ActiveScene(), SceneID::LoadingScene);
    EXPECT_TRUE(loads.empty()) << "the song loads only when the loading scene runs its action";

    // The action reads the current song when it runs, not when it was made.
    gm->CurrentSong = std::make_shared<SongDataModel>(Song(9));
    scenes->LoadingAction()();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].song.ID, 9);
    EXPECT_TRUE(loads[0].playPipeline);
}

TEST_F(PlayEntryTest, ResultScreenNextSongUsesThePlainLoadAndLeavesTheRecentListAlone) {
    gm->PlaySongWithMode(Song(3));
    gm->PlaySong(Song(4), "result_next", "normal");

    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].playType, "result_next");
    EXPECT_EQ(starts[1].mode, "normal");
    EXPECT_EQ(gm->CurrentSong->ID, 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID), 4);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{3}));
    scenes->LoadingAction()();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].song.ID, 4);
    EXPECT_FALSE(loads[0].playPipeline);
}

TEST_F(PlayEntryTest, PlayByIdOnlyStartsCatalogueSongs) {
    gm->ListSong.ListSong = {Song(1), Song(2)};
    EXPECT_FALSE(gm->PlaySong(77, "home"));
    EXPECT_EQ(gm->CurrentSong, nullptr);
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(scenes->LoadingAction());

    EXPECT_TRUE(gm->PlaySong(2, "home"));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].currentSongID, 2);
    EXPECT_EQ(starts[0].playType, "home");
    EXPECT_EQ(starts[0].mode, "");
}

TEST(RecentlyPlayedTest, ListRules) {
    struct Case {
        const char* name;
        std::string stored;  // preference before the plays
        std::vector<int> plays;
        std::vector<int> expected;
    };
    std::vector<int> thirtyOne;
    std::vector<int> newestThirty;
    for (int id = 1; id <= 31; ++id)
        thirtyOne.push_back(id);
    for (int id = 31; id >= 2; --id)
        newestThirty.push_back(id);
    const std::vector<Case> cases{
        {"a replayed song moves to the front", "", {5, 7, 5}, {5, 7}},
        {"the 31st distinct song pushes the oldest out", "", thirtyOne, newestThirty},
        {"the stored list is read before the first change", R"({"ListIDs":[9,8]})", {7}, {7, 9, 8}},
        {"an unreadable stored list starts over", "not json", {7}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HeadlessRuntime fresh;
        GameManager* manager = GameManager::Instance();
        if (!c.stored.empty())
            engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED, c.stored);
        for (int id : c.plays)
            manager->SaveRecentlyPlayedSong(id);
        EXPECT_EQ(manager->LoadRecentlyPlayedSong(), c.expected);
        EXPECT_EQ(StoredRecent(), c.expected);
    }
}

TEST_F(PlayEntryTest, PlayingFiveSevenFiveThroughTheEntryKeepsBothOnceAndFiveLast) {
    for (int id : {5, 7, 5})
        gm->PlaySongWithMode(Song(id));
    EXPECT_EQ(StoredRecent(), (std::vector<int>{5, 7}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID), 5);
}

TEST_F(PlayEntryTest, TutorialLoadsTheBuiltInTutorialFilesWhileTheRealSongIsCurrent) {
    gm->PlaySongTutorial(Song(200001, "abc"));

    EXPECT_TRUE(GameManager::IsPlayingTutorialSong);
    EXPECT_TRUE(ProfileManager::Instance()->IsTutorialSongPlaying());
    ASSERT_NE(gm->CurrentSong, nullptr);
    EXPECT_EQ(gm->CurrentSong->ID, 200001);
    EXPECT_EQ(gm->CurrentSong->SongNameDownload, "abc");
    EXPECT_EQ(gm->GetSongData(200001), nullptr) << "the tutorial record stays out of the catalogue";
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].loadingActionSet);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{200001}));

    scenes->LoadingAction()();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].song.ID, 200001);
    EXPECT_EQ(loads[0].song.SongNameDownload, "abc_tutorial");
    EXPECT_TRUE(loads[0].song.IsLocal);
    EXPECT_TRUE(loads[0].playPipeline);
}

TEST_F(PlayEntryTest, OnlineSongSkipsTheLoadingSceneAndLoadsOnceThePlaySceneIsIn) {
    gm->PlayOnlineSong(Song(12));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_FALSE(starts[0].loadingActionSet);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{12}));
    ASSERT_TRUE(runtime.StepUntil([this] { return !loads.empty(); }, 120));
    EXPECT_EQ(loads[0].activeScene, SceneID::MainGame);
    EXPECT_EQ(loads[0].song.ID, 12);
    EXPECT_TRUE(loads[0].playPipeline);
    EXPECT_NE(ActiveScene(), SceneID::LoadingScene);
}

TEST_F(PlayEntryTest, ReloadGameSetsUpAchievementsAndGoesHomeThroughTheLoadingScene) {
    int achievements = 0;
    GameManager::Hooks.InitializeAchievements = [&] { ++achievements; };
    scenes->LoadScene(
        SceneID::MainGame, [] {}, true);  // a stale action must not survive
    gm->ReloadGame();
    EXPECT_EQ(achievements, 1);
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MenuHome);
    EXPECT_FALSE(scenes->LoadingAction());
    runtime.Step();
    EXPECT_EQ(ActiveScene(), SceneID::LoadingScene);
}

TEST_F(PlayEntryTest, BattleSongIsDrawnFromTheModesDifficulty) {
    gm->ListSong.ListSong = {Song(1, "a", SongDifficult::Medium), Song(2, "b", SongDifficult::Hard),
                             Song(3, "c", SongDifficult::Hard), Song(4, "d", SongDifficult::Extreme)};
    std::vector<int> drawn;
    for (int i = 0; i < 60; ++i) {
        const int id = gm->GetBattleOnlineSongID(BattleMode::Professional);
        EXPECT_TRUE(id == 2 || id == 3) << id;
        drawn.push_back(id);
    }
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 3), drawn.end());
    EXPECT_EQ(gm->GetBattleOnlineSongID(BattleMode::SuperStar), 4);
    EXPECT_EQ(gm->GetBattleOnlineSongID(BattleMode::Amateur), 1);
    gm->ListSong.ListSong = {Song(1, "a", SongDifficult::Medium)};
    EXPECT_EQ(gm->GetBattleOnlineSongID(BattleMode::SuperStar), 0);
    EXPECT_TRUE(log.Contains("no song of the battle mode's difficulty", engine::LogLevel::Warning));
}

class StartUpBasicsTest : public ::testing::Test {
protected:
    void TearDown() override {
        GameManager::Hooks = {};
        engine::net::Reachability::SetForTesting(std::nullopt);
    }
    testsupport::HeadlessRuntime runtime{0.1f};
};

TEST_F(StartUpBasicsTest, ConsentCompletesAfterHalfASecondAndTheRemoteCopyIsLoaded) {
    int consent = 0;
    GameManager::Hooks.ConsentCompleted = [&] { ++consent; };
    GameManager* gm = GameManager::Instance();
    testsupport::LogCapture log;
    gm->InitializeBasic();
    EXPECT_TRUE(log.Contains("remote configuration: the built-in copy"));
    runtime.Step(4);  // 0.4 s
    EXPECT_FALSE(gm->IsConsentCompleted());
    EXPECT_EQ(consent, 0);
    runtime.Step(3);
    EXPECT_TRUE(gm->IsConsentCompleted());
    EXPECT_EQ(consent, 1);
    runtime.Step(10);
    EXPECT_EQ(consent, 1);
}

TEST_F(StartUpBasicsTest, VibrationSettingIsReadToggledStoredAndGatesTheHaptic) {
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::VIBRATION_STATUS, 0);
    int haptics = 0;
    GameManager::Hooks.LightImpactHaptic = [&] { ++haptics; };
    GameManager* gm = GameManager::Instance();
    EXPECT_TRUE(gm->IsVibration()) << "on until the setting is read";
    gm->InitializeBasic();
    EXPECT_FALSE(gm->IsVibration());
    gm->TriggerVibration();
    EXPECT_EQ(haptics, 0);
    EXPECT_TRUE(gm->ChangeViabrtionSetting());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::VIBRATION_STATUS), 1);
    gm->TriggerVibration();
    EXPECT_EQ(haptics, 1);
    EXPECT_FALSE(gm->ChangeViabrtionSetting());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::VIBRATION_STATUS), 0);
}

TEST_F(StartUpBasicsTest, ConnectionIsOnlineUnlessUnreachable) {
    using engine::net::NetworkReachability;
    engine::net::Reachability::SetForTesting(NetworkReachability::NotReachable);
    EXPECT_FALSE(GameManager::IsConnectionOnline());
    engine::net::Reachability::SetForTesting(NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_TRUE(GameManager::IsConnectionOnline());
    engine::net::Reachability::SetForTesting(NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_TRUE(GameManager::IsConnectionOnline());
}

}  // namespace
