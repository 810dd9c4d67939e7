/*
 * Checks the ways in which GameManager starts a song, and the start-up settings around them.
 * PlayEntryTest registers the scenes and writes built-in song files; an entry then sets
 * CurrentSong, passes CVSceneManager a target, logs the start and stores the played ID.
 * StartAnalytics takes its snapshot inside the log call, which is how the tests see the order of
 * those steps. The sound is loaded later: by the loading action, which the tests run by hand, or
 * for the online entry once frames have brought in the play scene. StartUpBasicsTest covers
 * consent, vibration and connection state without any songs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/SceneManager.h"
#include "profile/GameManager.h"
#include "profile/ListSongID.h"
#include "profile/ProfileManager.h"
#include "tests/profile/CatalogueTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

/// A song whose files ship with the app (the fixture writes the stems "stem" and
/// "abc_tutorial").
SongDataModel Song(int id, std::string stem = "stem", SongDifficult difficult = SongDifficult::Medium) {
    SongDataModel song;
    song.ID = id;
    song.Name = "song " + std::to_string(id);
    song.SongNameDownload = std::move(stem);
    song.Difficult = difficult;
    song.IsLocal = true;
    return song;
}

// Reads the preference directly, so the tests see what was really stored and not what the manager
// holds in memory. Text that does not parse gives {-1}, which cannot be mistaken for an empty
// list.
std::vector<int> StoredRecent() {
    ListSongID stored;
    const std::string text = engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED);
    if (!engine::FromJsonText(text, stored))
        return {-1};
    return stored.ListIDs;
}

/// What the entry had done at the moment it logged the song start.
struct StartSnapshot {
    // Stays -1 when no current song was set at the time of the log call.
    int currentSongID = -1;
    bool loadingActionSet = false;
    int targetScene = -1;
    // True if the stored last ID was already this song's when the start was logged.
    bool lastIdStored = false;
    // Tells which overload was called: true for the one that also takes a play type and a mode.
    bool longForm = false;
    std::string playType;
    std::string mode;
};

/// Analytics that notes, at each song start, what the entry had done by then.
class StartAnalytics : public testsupport::FakeAnalytics {
public:
    // Both overloads end in Snap; the short one passes empty texts, and only longForm separates it
    // from a long call with empty arguments.
    void LogSongStart(const SongDataModel& song) override { Snap(song, false, {}, {}); }
    void LogSongStart(const SongDataModel& song, std::string_view playType, std::string_view mode) override {
        Snap(song, true, playType, mode);
    }
    std::vector<StartSnapshot> starts;

private:
    void Snap(const SongDataModel& song, bool longForm, std::string_view playType, std::string_view mode) {
        const GameManager* gm = GameManager::Instance();
        const CVSceneManager* scenes = CVSceneManager::Instance();
        StartSnapshot snap;
        snap.currentSongID = gm->CurrentSong ? gm->CurrentSong->ID : -1;
        // Asks only whether an action is set; running it here would load the song too early.
        snap.loadingActionSet = static_cast<bool>(scenes->LoadingAction());
        snap.targetScene = scenes->NewTargetScene;
        // The default of -1 keeps a preference that was never written from matching a song.
        snap.lastIdStored = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, -1) == song.ID;
        snap.longForm = longForm;
        snap.playType = std::string(playType);
        snap.mode = std::string(mode);
        starts.push_back(snap);
    }
};

/// A game manager with the loading, home and play scenes registered over built-in song files
/// of the stems "stem" and "abc_tutorial"; the song starts are observed through analytics
/// and the song loads read back from the sound manager.
class PlayEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives the manager, so it is reset here and again in TearDown;
        // otherwise a tutorial test could colour the next one.
        GameManager::IsPlayingTutorialSong = false;
        for (int index : {SceneID::SplashScreen, SceneID::LoadingScene, SceneID::MenuHome, SceneID::MainGame})
            engine::SceneManager::Register(index, "scene" + std::to_string(index), [] {});
        gm = GameManager::Instance();
        scenes = CVSceneManager::Instance();
        ProfileManager::Instance()->Initialize();
        // Has to be read before the assets folder is changed: the music file for both stems is
        // copied from the earlier folder below.
        m_previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(assets.path());
        for (const char* stem : {"stem", "abc_tutorial"})
            cataloguetest::WriteBuiltInSong(assets.path(), stem, m_previousAssets / "Music/ode_to_joy.ogg");
        runtime.Step();
    }
    // Runs before the members are destroyed, so Paths has left the temporary folder by the time
    // assets goes.
    void TearDown() override {
        GameManager::IsPlayingTutorialSong = false;
        engine::net::Reachability::SetForTesting(std::nullopt);
        engine::Paths::SetAssetsDir(m_previousAssets);
    }
    int ActiveScene() const { return engine::SceneManager::GetActiveScene().buildIndex; }
    const std::vector<StartSnapshot>& starts() const { return analytics.starts; }

    testsupport::HeadlessRuntime runtime;
    testsupport::FakeServices fakes;
    StartAnalytics analytics;
    // Declared after fakes, so that this analytics is installed last and receives the song starts,
    // and after analytics, the object it is built from and must not outlive.
    services::ScopedService<services::IAnalytics> analyticsService{analytics};
    testsupport::TempDir assets;
    testsupport::LogCapture log;
    GameManager* gm = nullptr;
    CVSceneManager* scenes = nullptr;

private:
    std::filesystem::path m_previousAssets;
};

// Follows the usual entry step by step: current song, loading scene request, log entry, stored
// IDs. The snapshot shows the state at the log call, and the checks after it show what was added
// later.
TEST_F(PlayEntryTest, CommonEntrySetsSongThenAsksLoadingSceneThenRecordsTheStart) {
    gm->PlaySongWithMode(Song(5));

    ASSERT_EQ(starts().size(), 1u);
    EXPECT_FALSE(starts()[0].longForm);
    EXPECT_EQ(starts()[0].currentSongID, 5);
    EXPECT_TRUE(starts()[0].loadingActionSet) << "the loading scene is asked before the start is logged";
    EXPECT_EQ(starts()[0].targetScene, SceneID::MainGame);
    EXPECT_FALSE(starts()[0].lastIdStored) << "the last id is stored after the start is logged";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID), 5);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{5}));

    runtime.Step();
    EXPECT_EQ(ActiveScene(), SceneID::LoadingScene);
    EXPECT_FALSE(cataloguetest::SoundManagerSong()) << "the song loads only when the loading scene runs its action";

    // The action reads the current song when it runs, not when it was made.
    gm->CurrentSong = std::make_shared<SongDataModel>(Song(9));
    scenes->LoadingAction()();
    const auto loaded = cataloguetest::SoundManagerSong();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->songID, 9);
    // Looping tells the two kinds of load apart: the play load runs through once, while the plain
    // load repeats.
    EXPECT_FALSE(loaded->loops) << "the play load";
}

TEST_F(PlayEntryTest, ResultScreenNextSongUsesThePlainLoadAndLeavesTheRecentListAlone) {
    gm->PlaySongWithMode(Song(3));
    gm->PlaySong(Song(4), "result_next", "normal");

    ASSERT_EQ(starts().size(), 2u);
    EXPECT_TRUE(starts()[1].longForm);
    EXPECT_EQ(starts()[1].playType, "result_next");
    EXPECT_EQ(starts()[1].mode, "normal");
    EXPECT_EQ(gm->CurrentSong->ID, 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID), 4);
    // Still only song 3 from the first call: this entry updates the last ID to 4 but does not add
    // to the recent list.
    EXPECT_EQ(StoredRecent(), (std::vector<int>{3}));
    scenes->LoadingAction()();
    const auto loaded = cataloguetest::SoundManagerSong();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->songID, 4);
    EXPECT_TRUE(loaded->loops) << "the plain load";
}

TEST_F(PlayEntryTest, PlayByIdOnlyStartsCatalogueSongs) {
    gm->ListSong.ListSong = {Song(1), Song(2)};
    // An ID outside the catalogue is refused before anything changes: no current song, no logged
    // start and no loading action.
    EXPECT_FALSE(gm->PlaySong(77, "home"));
    EXPECT_EQ(gm->CurrentSong, nullptr);
    EXPECT_TRUE(starts().empty());
    EXPECT_FALSE(scenes->LoadingAction());

    EXPECT_TRUE(gm->PlaySong(2, "home"));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].currentSongID, 2);
    EXPECT_TRUE(starts()[0].longForm);
    EXPECT_EQ(starts()[0].playType, "home");
    // The entry by ID logs in the long form, with the play type it was given and an empty mode.
    EXPECT_EQ(starts()[0].mode, "");
}

// Rules of the recent list: newest first, each song once, at most 30 entries, and stored after
// every change. A plain TEST, because each row needs a runtime of its own.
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
    // From 31 down to 2 makes 30 IDs; song 1, the oldest, has dropped out.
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
        // A new runtime per row gives a manager that has not read the preference yet. A reused one
        // would carry the previous row's list along.
        testsupport::HeadlessRuntime fresh;
        GameManager* manager = GameManager::Instance();
        // Must come before the first play, since that is when the stored list is read. An empty
        // text means that the preference is not written at all.
        if (!c.stored.empty())
            engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_SONG_IDS_PLAYED, c.stored);
        for (int id : c.plays)
            manager->SaveRecentlyPlayedSong(id);
        // Checks the manager's own list and the stored one, which have to agree.
        EXPECT_EQ(manager->LoadRecentlyPlayedSong(), c.expected);
        EXPECT_EQ(StoredRecent(), c.expected);
    }
}

// The list goes from {5} to {7, 5} and then to {5, 7}: the second play of 5 moves its entry to the
// front instead of adding another.
TEST_F(PlayEntryTest, PlayingFiveSevenFiveThroughTheEntryKeepsBothOnceAndFiveLast) {
    for (int id : {5, 7, 5})
        gm->PlaySongWithMode(Song(id));
    EXPECT_EQ(StoredRecent(), (std::vector<int>{5, 7}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID), 5);
}

TEST_F(PlayEntryTest, TutorialLoadsTheBuiltInTutorialFilesWhileTheRealSongIsCurrent) {
    // The fixture has no files for the stem "abc", only for "abc_tutorial", so the load below can
    // work only if the tutorial files are chosen in place of the song's own.
    gm->PlaySongTutorial(Song(200001, "abc"));

    EXPECT_TRUE(GameManager::IsPlayingTutorialSong);
    EXPECT_TRUE(ProfileManager::Instance()->IsTutorialSongPlaying());
    ASSERT_NE(gm->CurrentSong, nullptr);
    EXPECT_EQ(gm->CurrentSong->ID, 200001);
    // The current song keeps its real stem; the swap to the tutorial files concerns the load
    // alone.
    EXPECT_EQ(gm->CurrentSong->SongNameDownload, "abc");
    EXPECT_EQ(gm->GetSongData(200001), nullptr) << "the tutorial record stays out of the catalogue";
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_FALSE(starts()[0].longForm);
    EXPECT_TRUE(starts()[0].loadingActionSet);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{200001}));

    scenes->LoadingAction()();
    const auto loaded = cataloguetest::SoundManagerSong();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->songID, 200001);
    EXPECT_EQ(loaded->chart, cataloguetest::ChartNaming("abc_tutorial")) << "the built-in tutorial files";
    EXPECT_FALSE(loaded->loops);
}

TEST_F(PlayEntryTest, OnlineSongSkipsTheLoadingSceneAndLoadsOnceThePlaySceneIsIn) {
    gm->PlayOnlineSong(Song(12));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_FALSE(starts()[0].longForm);
    // No action is handed to the scene manager, as the loading scene that would run it is skipped.
    EXPECT_FALSE(starts()[0].loadingActionSet);
    EXPECT_EQ(StoredRecent(), (std::vector<int>{12}));
    EXPECT_FALSE(cataloguetest::SoundManagerSong());
    int sceneAtLoad = -1;
    ASSERT_TRUE(runtime.StepUntil(
        [&] {
            if (cataloguetest::SoundManagerSong())
                return true;
            // Noted only while no song is loaded, so the variable ends up with the scene seen at
            // the last check before the load. A song loaded ahead of the play scene would leave
            // another index here, or -1.
            sceneAtLoad = ActiveScene();
            return false;
        },
        120));
    EXPECT_EQ(sceneAtLoad, SceneID::MainGame) << "the play scene was in before the song load";
    const auto loaded = cataloguetest::SoundManagerSong();
    EXPECT_EQ(loaded->songID, 12);
    EXPECT_FALSE(loaded->loops);
    EXPECT_NE(ActiveScene(), SceneID::LoadingScene);
}

TEST_F(PlayEntryTest, ReloadGameGoesHomeThroughTheLoadingScene) {
    scenes->LoadScene(
        SceneID::MainGame, [] {}, true);  // a stale action must not survive
    gm->ReloadGame();
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MenuHome);
    EXPECT_FALSE(scenes->LoadingAction());
    // One frame brings in the loading scene; MenuHome is so far only the target that it will lead
    // to.
    runtime.Step();
    EXPECT_EQ(ActiveScene(), SceneID::LoadingScene);
}

// The mode picks the difficulty: Amateur draws from Medium (song 1), Professional from Hard (songs
// 2 and 3) and SuperStar from Extreme (song 4).
TEST_F(PlayEntryTest, BattleSongIsDrawnFromTheModesDifficulty) {
    gm->ListSong.ListSong = {Song(1, "a", SongDifficult::Medium), Song(2, "b", SongDifficult::Hard),
                             Song(3, "c", SongDifficult::Hard), Song(4, "d", SongDifficult::Extreme)};
    std::vector<int> drawn;
    // If both Hard songs are equally likely, the chance that one of them is missing from 60 draws
    // is 1 in 2 to the power 59, so the two checks after the loop do not fail by bad luck.
    for (int i = 0; i < 60; ++i) {
        const int id = gm->GetBattleOnlineSongID(BattleMode::Professional);
        EXPECT_TRUE(id == 2 || id == 3) << id;
        drawn.push_back(id);
    }
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 2), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 3), drawn.end());
    EXPECT_EQ(gm->GetBattleOnlineSongID(BattleMode::SuperStar), 4);
    EXPECT_EQ(gm->GetBattleOnlineSongID(BattleMode::Amateur), 1);
    // No Extreme song is left, so the draw has no candidate: it returns 0 and logs a warning
    // instead of falling back to another difficulty.
    gm->ListSong.ListSong = {Song(1, "a", SongDifficult::Medium)};
    EXPECT_EQ(gm->GetBattleOnlineSongID(BattleMode::SuperStar), 0);
    EXPECT_TRUE(log.Contains("no song of the battle mode's difficulty", engine::LogLevel::Warning));
}

// Does not create the manager in a set-up step, so that a test can first place preferences or
// services that the manager will read.
class StartUpBasicsTest : public ::testing::Test {
protected:
    void TearDown() override { engine::net::Reachability::SetForTesting(std::nullopt); }
    testsupport::HeadlessRuntime runtime{0.1f};
    testsupport::FakeServices fakes;
};

/// Ads that note each consent step's argument and whether the remote record was loaded then.
class ConsentAds : public testsupport::FakeAds {
public:
    void InitConsent(bool manualConsentCheck) override {
        FakeAds::InitConsent(manualConsentCheck);
        // A setupConfigCalls above 0 means that the record had already reached the ads. The suffix
        // turns a wrong order into a different text: "consent after the record" would not match
        // the expected "consent".
        steps.push_back(std::string(manualConsentCheck ? "consent manual" : "consent") +
                        (setupConfigCalls > 0 ? " after the record" : ""));
    }
    std::vector<std::string> steps;
};

TEST_F(StartUpBasicsTest, TheAdsConsentStepStartsBeforeTheRemoteCopyIsLoaded) {
    ConsentAds ads;
    // Installed before InitializeBasic, which is where the consent step is called.
    services::ScopedService<services::IAds> adsService(ads);
    GameManager* gm = GameManager::Instance();
    testsupport::LogCapture log;
    gm->InitializeBasic();
    EXPECT_EQ(ads.steps, (std::vector<std::string>{"consent"})) << "once, without a form, first";
    EXPECT_EQ(ads.setupConfigCalls, 1) << "the loaded record reaches the ads facade";
    EXPECT_TRUE(log.Contains("remote configuration: the built-in copy"));
}

TEST_F(StartUpBasicsTest, VibrationSettingIsReadToggledStoredAndGatesTheHaptic) {
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::VIBRATION_STATUS, 0);
    // A reference, so each later check reads the current count and not a copy taken now.
    const int& haptics = fakes.device.haptics;
    GameManager* gm = GameManager::Instance();
    EXPECT_TRUE(gm->IsVibration()) << "on until the setting is read";
    gm->InitializeBasic();
    EXPECT_FALSE(gm->IsVibration());
    gm->TriggerVibration();
    EXPECT_EQ(haptics, 0);
    // Returns the new state, true after the stored 0, and writes it to the preference straight
    // away.
    EXPECT_TRUE(gm->ChangeViabrtionSetting());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::VIBRATION_STATUS), 1);
    gm->TriggerVibration();
    // Still 1 in total: the earlier trigger was held back while the setting was off.
    EXPECT_EQ(haptics, 1);
    EXPECT_FALSE(gm->ChangeViabrtionSetting());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::VIBRATION_STATUS), 0);
}

// IsConnectionOnline is static and follows the current override, so no manager is created. Mobile
// data and the local network both count as online.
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
