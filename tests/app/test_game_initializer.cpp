/*
 * Runs the first scene from launch until it hands over, and checks whether start-up goes to the
 * first song through the loading scene or to the home scene. A Launcher prepares scratch assets,
 * scene registrations and fake services. The tests set stored preferences and the fakes' switches,
 * call Launch with a built-in remote configuration, then step frames until the active scene
 * changes. Outcomes are read from poll counters, analytics counts, loading texts and the song held
 * by GameManager. One last test drives the loading bar alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/SplashScene.h"
#include "app/startup/GameInitializer.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "profile/GameManager.h"
#include "tests/profile/CatalogueTestSupport.h"
#include "profile/ProfileManager.h"
#include "profile/UserProfileDatabase.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

constexpr const char* CATALOGUE = R"({"Version": 1, "MinVersionSupport": 0, "ListSong": [
    {"ID": 1, "Name": "one", "SongNameDownload": "one", "IsLocal": true},
    {"ID": 2, "Name": "two", "SongNameDownload": "two"}]})";

/// Ads whose app-open ad is polled: each poll is counted.
class PolledAds : public testsupport::FakeAds {
public:
    bool IsAppOpenAdsLoaded() const override {
        // The override is const, so the counter has to be mutable. Counting here, not on success,
        // lets a test check how long the initializer kept asking.
        ++appOpenPolls;
        return appOpenLoaded;
    }
    mutable int appOpenPolls = 0;
};

/// Analytics whose remote configuration arrives at a chosen poll (0: never).
class PolledRemote : public testsupport::FakeAnalytics {
public:
    bool IsLoadRemoteCompleted() const override {
        ++remotePolls;
        // With 5, polls one to four answer false and the fifth and later ones true. With 0 the
        // first test fails, so the answer stays false however often it is asked.
        return remoteReadyAtPoll != 0 && remotePolls >= remoteReadyAtPoll;
    }
    int remoteReadyAtPoll = 1;
    mutable int remotePolls = 0;
};

/// The first scene as the game builds it, over a scratch built-in folder holding a two-song
/// catalogue (1 and 2): the test writes the built-in remote configuration, sets the launch
/// state and starts the scene. Outside services are fakes; the loading text is read after
/// every frame and song loads are read back from the sound manager. One launcher is one launch of the app.
struct Launcher {
    // The order matters: the profile database is created and the current assets folder remembered
    // while the real assets are still selected. Only then does the path move to the scratch
    // folder, which holds no avatar table.
    Launcher() {
        GameManager::IsPlayingTutorialSong = false;
        UserProfileDatabase::Instance();          // the avatar table comes from the real assets
        m_logEnabled = engine::Log::IsEnabled();  // the configuration component switches it off
        m_previousAssets = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(assets.path());
        engine::files::WriteFileAtomic(assets.path() / "ListSongServers.json", CATALOGUE);
        // Song 1 gets its normal files but song 2 only its tutorial ones. Tests that actually load
        // a song therefore use song 1 normally, or song 2 as the tutorial.
        for (const char* stem : {"one", "two_tutorial"})
            cataloguetest::WriteBuiltInSong(assets.path(), stem, m_previousAssets / "Music/ode_to_joy.ogg");
        // The builders are empty: a scene change only moves the active build index, which is what
        // the tests watch. Nothing in the next scene runs by itself.
        for (int index : {SceneID::SplashScreen, SceneID::LoadingScene, SceneID::MenuHome, SceneID::MainGame})
            engine::SceneManager::Register(index, "scene" + std::to_string(index), [] {});
        engine::World::Get().SwapScene(SceneID::SplashScreen);
    }
    // This body runs before the members are destroyed, so the assets path leaves the scratch
    // folder while that folder still exists. The path must also be restored before the profile
    // database reloads.
    ~Launcher() {
        GameManager::IsPlayingTutorialSong = false;
        engine::Paths::SetAssetsDir(m_previousAssets);
        UserProfileDatabase::ReloadForTesting();
        engine::Log::SetEnabled(m_logEnabled);
    }
    /// Builds the first scene with this built-in remote configuration and scene-set first song.
    void Launch(const std::string& remoteJson, int sceneFirstSong = 2, bool waitRemote = true) {
        // The file has to be in place before the scene is built and stepped, because start-up
        // takes its remote values from it.
        engine::files::WriteFileAtomic(assets.path() / "RemoteConfigData.json", remoteJson);
        CVGameConfigSceneData data;
        data.FirstSongID = sceneFirstSong;
        data.IsWaitRemoteConfigLoaded = waitRemote;
        initializer = BuildSplashScene(data);
        // The controller goes with the first scene; kept here so its counters can be read after.
        engine::DontDestroyOnLoad(initializer->gameObject());
    }
    int ActiveScene() const { return engine::SceneManager::GetActiveScene().buildIndex; }
    /// Steps until `done()`, noting each loading text the frames show.
    template <class F>
    bool StepUntil(F&& done, int maxFrames = 2000) {
        // The condition doubles as the observer: it notes the text before asking whether to stop,
        // so the text showing at the moment of the scene change is included.
        return runtime.StepUntil(
            [&] {
                const std::string& text = initializer->TxtLoadingPercent->text;
                // A text is added only when it differs from the last one noted. Frames showing
                // 60%, 60%, 80% add two entries, while a return to an earlier value is noted
                // again.
                if (shown.empty() || shown.back() != text)
                    shown.push_back(text);
                return done();
            },
            maxFrames);
    }
    /// Steps until the home scene is in or a song was asked for through the loading scene.
    bool RunToNextScene() {
        return StepUntil(
            [this] { return ActiveScene() == SceneID::MenuHome || ActiveScene() == SceneID::LoadingScene; });
    }
    // Stops at whichever scene comes after the first, so an unexpected destination shows up in the
    // caller's check of ActiveScene instead of as a timeout.
    bool RunOffTheFirstScene(int maxFrames = 2000) {
        return StepUntil([this] { return ActiveScene() != SceneID::SplashScreen; }, maxFrames);
    }

    // Frames advance 0.05 s each, so the default limit of 2000 frames covers 100 s of game time.
    testsupport::HeadlessRuntime runtime{0.05f};
    testsupport::TempDir assets;
    testsupport::LogCapture log;
    testsupport::FakeServices fakes;
    PolledAds ads;
    PolledRemote analytics;
    // Declared after the fakes they point to, so they are destroyed first and the registry does
    // not keep a pointer to a dead fake. They also come after `fakes`, so these two polled
    // versions are the ones in use.
    services::ScopedService<services::IAds> adsService{ads};
    services::ScopedService<services::IAnalytics> analyticsService{analytics};
    GameInitializer* initializer = nullptr;
    std::vector<std::string> shown;
    std::filesystem::path m_previousAssets;
    bool m_logEnabled = true;
};

// No preference is set beforehand, which is what makes this a first launch. The remote names song
// 1 and the scene song 2, so finding song 1 shows that the remote value wins.
TEST(GameInitializerTest, FirstLaunchMarksTheLaunchAndStartsTheRemoteFirstSong) {
    Launcher l;
    l.Launch(R"({"FirstSongID": 1})");
    ASSERT_TRUE(l.RunToNextScene());
    EXPECT_EQ(l.ActiveScene(), SceneID::LoadingScene);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME), 1);
    EXPECT_EQ(l.analytics.Count("first_game_open"), 1);
    EXPECT_EQ(l.analytics.Count("accumulated:game_open"), 0);
    // The scene is built showing 0 %; the first frame's 15 % gives way to 60 % within that frame.
    EXPECT_EQ(l.shown, (std::vector<std::string>{"0%", "60%", "80%"}));
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm->CurrentSong, nullptr);
    EXPECT_EQ(gm->CurrentSong->ID, 1);
    EXPECT_FALSE(GameManager::IsPlayingTutorialSong);
    CVSceneManager* scenes = CVSceneManager::Instance();
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MainGame);
    ASSERT_TRUE(scenes->LoadingAction());
    // The registered loading scene does nothing, so the test runs the waiting action itself to
    // make the song load.
    scenes->LoadingAction()();
    const auto loaded = cataloguetest::SoundManagerSong();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->chart, cataloguetest::ChartNaming("one"));
}

TEST(GameInitializerTest, LaterLaunchTakesTheHomePathWithTheBarFromFiftyToHundred) {
    Launcher l;
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
    l.Launch(R"({"FirstSongID": 1})");
    ASSERT_TRUE(l.RunToNextScene());
    EXPECT_EQ(l.ActiveScene(), SceneID::MenuHome);
    EXPECT_EQ(l.analytics.Count("accumulated:game_open"), 1);
    EXPECT_EQ(l.analytics.Count("first_game_open"), 0);
    // The checks below take the first three and the last two texts. With fewer than five entries
    // these would overlap or index out of range.
    ASSERT_GE(l.shown.size(), 5u);
    // The bar steps back here: the shared start-up part reaches 60%, then the home path restarts
    // it at 50%.
    EXPECT_EQ((std::vector<std::string>(l.shown.begin(), l.shown.begin() + 3)),
              (std::vector<std::string>{"0%", "60%", "50%"}));
    EXPECT_EQ(l.shown[l.shown.size() - 2], "90%");
    EXPECT_EQ(l.shown.back(), "100%");
    EXPECT_FALSE(GameManager::Instance()->ListSong.ListSong.empty()) << "the catalogue is loaded";
    EXPECT_EQ(GameManager::Instance()->CurrentSong, nullptr);
}

TEST(GameInitializerTest, PendingTutorialTakesTheFirstGamePathAgainAndLogsNothing) {
    Launcher l;
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
    // The profile is initialized before the flag is set, and both come before Launch, so the
    // initializer finds the tutorial already pending.
    ProfileManager::Instance()->Initialize();
    ProfileManager::Instance()->SetIsTutorialSongPlaying(true);
    // Song 2 has only tutorial files in the scratch folder, so the chart check further down can
    // succeed only if the tutorial version was asked for.
    l.Launch(R"({"FirstSongID": 2, "NeedTutorialSong": true})");
    ASSERT_TRUE(l.RunToNextScene());
    EXPECT_EQ(l.ActiveScene(), SceneID::LoadingScene);
    EXPECT_EQ(l.analytics.Count("first_game_open"), 0);
    EXPECT_EQ(l.analytics.Count("accumulated:game_open"), 0);
    EXPECT_TRUE(GameManager::IsPlayingTutorialSong);
    ASSERT_NE(GameManager::Instance()->CurrentSong, nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentSong->ID, 2);
    CVSceneManager::Instance()->LoadingAction()();
    const auto loaded = cataloguetest::SoundManagerSong();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->chart, cataloguetest::ChartNaming("two_tutorial"));
}

TEST(GameInitializerTest, FirstSongFallsBackToTheSceneSetOneThenToHome) {
    struct Case {
        const char* name;
        int remoteSong;
        int sceneSong;
        int expectedSong;  // 0: the home scene opens instead
    };
    const std::vector<Case> cases{
        {"remote song in the catalogue", 1, 2, 1},
        {"remote song unknown: the scene-set one", 99, 2, 2},
        {"neither known: home", 99, 98, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Launcher per row is a new first launch. Were the mark left by the previous row
        // still set, the home path would be taken and no first song chosen.
        Launcher l;
        // The text is put together around the number: 99 gives {"FirstSongID": 99}.
        l.Launch(R"({"FirstSongID": )" + std::to_string(c.remoteSong) + "}", c.sceneSong);
        ASSERT_TRUE(l.RunOffTheFirstScene());
        GameManager* gm = GameManager::Instance();
        if (c.expectedSong == 0) {
            EXPECT_EQ(l.ActiveScene(), SceneID::MenuHome);
            EXPECT_EQ(gm->CurrentSong, nullptr);
        } else {
            EXPECT_EQ(l.ActiveScene(), SceneID::LoadingScene);
            ASSERT_NE(gm->CurrentSong, nullptr);
            EXPECT_EQ(gm->CurrentSong->ID, c.expectedSong);
        }
    }
}

// Both waits add to one running time, so polls spent on the remote are taken from the app-open
// wait. Each row totals 35 polls: 5 + 30 when the remote arrives at the fifth, 26 + 9 when it does
// not arrive. The counts depend on single-precision rounding; summing in double or changing the
// step can shift them by one.
TEST(GameInitializerTest, RemoteAndAppOpenWaitsShareTheBudgetPollByPoll) {
    struct Case {
        const char* name;
        int remoteReadyAtPoll;  // 0: never
        int expectedRemotePolls;
        int expectedAppOpenPolls;
    };
    // The 32-bit sum of 0.2 steps: 25 steps are just below 5, and the sum first passes 6.8
    // at the 35th step.
    const std::vector<Case> cases{
        {"remote at the fifth poll", 5, 5, 30},
        {"remote never arrives", 0, 26, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launcher l;
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
        l.analytics.remoteReadyAtPoll = c.remoteReadyAtPoll;
        l.Launch(R"({"AppOpenEnableGameOpen": true})");
        ASSERT_TRUE(l.StepUntil([&l] { return l.ActiveScene() == SceneID::MenuHome; }));
        EXPECT_EQ(l.analytics.remotePolls, c.expectedRemotePolls);
        EXPECT_EQ(l.ads.appOpenPolls, c.expectedAppOpenPolls);
        // The ad is not marked as loaded here, which keeps the app-open wait running to the end of
        // the budget.
        EXPECT_EQ(l.ads.appOpenShows, 0);
        EXPECT_GT(l.initializer->TimeWaiting(), GameInitializer::TIME_WAITING);
    }
}

// The game-open switch is required on both paths, and a first game needs the first-time switch as
// well. A switch left out of the configuration counts as off.
TEST(GameInitializerTest, LoadedAppOpenAdIsShownOnlyWhenTheRemoteAllowsIt) {
    struct Case {
        const char* name;
        bool firstLaunch;
        const char* remote;
        int expectedShows;
    };
    const std::vector<Case> cases{
        {"home path, game-open allowed", false, R"({"AppOpenEnableGameOpen": true})", 1},
        {"home path, game-open off", false, R"({"AppOpenEnableGameOpen": false})", 0},
        {"first game without first-time", true, R"({"FirstSongID": 1, "AppOpenEnableGameOpen": true})", 0},
        {"first game, both set", true,
         R"({"FirstSongID": 1, "AppOpenEnableGameOpen": true, "AppOpenEnableFirstTime": true})", 1},
        {"first game, first-time only", true, R"({"FirstSongID": 1, "AppOpenEnableFirstTime": true})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launcher l;
        // A stored 0 counts as a first launch, the same as no stored value.
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, c.firstLaunch ? 0 : 1);
        l.ads.appOpenLoaded = true;
        l.Launch(c.remote);
        ASSERT_TRUE(l.RunOffTheFirstScene());
        EXPECT_EQ(l.ActiveScene(), c.firstLaunch ? SceneID::LoadingScene : SceneID::MenuHome);
        EXPECT_EQ(l.ads.appOpenShows, c.expectedShows);
    }
}

TEST(GameInitializerTest, ANeverReadyAdsSdkStillReachesTheNextSceneWithoutAds) {
    for (bool firstLaunch : {false, true}) {
        SCOPED_TRACE(firstLaunch ? "first game" : "home");
        Launcher l;
        testsupport::LogCapture launchLog;
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, firstLaunch ? 0 : 1);
        l.ads.sdkReady = false;
        // The ad itself is loaded and both switches are on, so the SDK not being ready is the only
        // thing left that can hold the ad back.
        l.ads.appOpenLoaded = true;
        l.Launch(R"({"FirstSongID": 1, "AppOpenEnableGameOpen": true, "AppOpenEnableFirstTime": true})");
        // About 7 s of budget plus the fixed pauses; 20 s of frames is far more than enough.
        ASSERT_TRUE(l.RunOffTheFirstScene(400));
        EXPECT_EQ(l.ActiveScene(), firstLaunch ? SceneID::LoadingScene : SceneID::MenuHome);
        EXPECT_TRUE(l.initializer->IsContinuedWithoutAds());
        EXPECT_EQ(l.ads.appOpenShows, 0) << "no ad is shown once start-up went on without the SDK";
        EXPECT_TRUE(launchLog.Contains("going on without ads", engine::LogLevel::Warning));
    }
}

TEST(GameInitializerTest, RemoteWaitIsSkippedWhenTheSceneSetSaysSo) {
    Launcher l;
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);
    // The remote would not arrive at all, so a wait that was not skipped would show up as polls
    // and as waiting time.
    l.analytics.remoteReadyAtPoll = 0;
    l.Launch("{}", 2, false);
    ASSERT_TRUE(l.RunToNextScene());
    EXPECT_EQ(l.ActiveScene(), SceneID::MenuHome);
    EXPECT_EQ(l.analytics.remotePolls, 0);
    // One wait step is 0.2 s, so a total under 0.1 means that not a single step was taken.
    EXPECT_LT(l.initializer->TimeWaiting(), 0.1f);
}

TEST(GameInitializerBarTest, TextIsTheTruncatedWholePercent) {
    testsupport::HeadlessRuntime runtime;
    GameInitializer* bar = engine::GameObject::Create("bar")->AddComponent<GameInitializer>();
    // Stops the start-up routine, which would otherwise move the bar by itself; only the calls
    // below change it.
    bar->StopAllRoutines();
    struct Case {
        float value;
        const char* text;
    };
    // 0.689 gives 68%, where rounding would give 69%. 0.9f is slightly below 0.9: multiplied by
    // 100 in single precision it rounds to exactly 90, but in double it would be 89.99999… and
    // truncate to 89%.
    for (const Case& c : std::vector<Case>{{0.15f, "15%"}, {0.9f, "90%"}, {0.689f, "68%"}, {1.0f, "100%"}}) {
        bar->UpdateLoadingPercent(c.value);
        EXPECT_EQ(bar->LoadingPercentText(), c.text) << c.value;
    }
    // The change is relative to the last value set by the loop, 1.0, so the result is 0.5.
    bar->AddLoadingPercent(-0.5f);
    EXPECT_EQ(bar->LoadingPercentText(), "50%");
}

}  // namespace
