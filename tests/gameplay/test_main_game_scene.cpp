/*
 * Builds the real play scene on a headless runtime and drives it frame by frame with fake
 * services, simulated pointers and generated charts. Most scene tests pass through the fixture:
 * Open stores the song and chart in singletons, builds the scene and steps one frame so the level
 * loads, then TapStart and the press helpers play it. Results are read from the scene's objects,
 * the fakes and the scene id that was last requested. Static flags and singletons are shared
 * between scenes, so Restart has to run before another scene is opened in the same test. The
 * smaller tests at the end cover the digit row, screen scaling and the pixels of a rendered frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteMulti.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/NoteStart.h"
#include "gameplay/ScaleWithScreen.h"
#include "gameplay/ScoreToImage.h"
#include "gameplay/SpeedGameController.h"
#include "gameplay/TileSkin.h"
#include "gameplay/UIMainGameController.h"
#include "gameplay/templates/MainGameScene.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIFactory.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/support/FakeBattle.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

/// A chart of `count` standard taps, one every half second from 1 s.
std::string TapChart(int count) {
    std::ostringstream out;
    out << R"({"SongName":"test","DurationNote":0.5,"eventList":[)";
    for (int i = 0; i < count; ++i) {
        // TapChart(3) gives events at 1 to 1.5, 1.5 to 2 and 2 to 2.5, so each tap starts where
        // the previous one ends.
        const float start = 1.0f + 0.5f * static_cast<float>(i);
        out << (i ? "," : "") << R"({"StartTime":)" << start << R"(,"EndTime":)" << start + 0.5f
            << R"(,"IsDuet":false,"IsBig":false})";
    }
    out << "]}";
    return out.str();
}

/// A longer chart with every kind of tile: taps, a hold of three standard tiles every sixth
/// event, a dual pair every ninth and a big tile every eleventh.
std::string MixedChart(int count) {
    std::ostringstream out;
    out << R"({"SongName":"mixed","DurationNote":0.5,"eventList":[)";
    float start = 1.0f;
    for (int i = 0; i < count; ++i) {
        // Holds fall on events 4, 10, 16 and so on, dual pairs on 7, 16, 25. Event 16 is both,
        // which makes a dual event of hold length. Big gives way to the other two: 2 and 13 are
        // big, but 46 is a hold although 46 % 11 is 2.
        const bool hold = i % 6 == 4;
        const bool dual = i % 9 == 7;
        const bool big = !hold && !dual && i % 11 == 2;
        const float length = hold ? 1.5f : 0.5f;
        auto event = [&](float at) {
            out << (i ? "," : "") << R"({"StartTime":)" << at << R"(,"EndTime":)" << at + length
                << R"(,"IsDuet":)" << (dual ? "true" : "false") << R"(,"IsBig":)" << (big ? "true" : "false")
                << "}";
        };
        event(start);
        // The next event starts where this one ends, whatever its length. Event 4 is a hold from
        // 3.0 to 4.5, so event 5 starts at 4.5.
        start += length;
    }
    out << "]}";
    return out.str();
}

class MainGameSceneTest : public ::testing::Test {
protected:
    testsupport::FakeServices fakes;
    // These two are references into fakes, so assigning a fresh value through them resets the fake
    // in place and whoever uses the fake keeps the same object.
    testsupport::FakeBattle& battle = fakes.battle;
    testsupport::FakeAnalytics& analytics = fakes.analytics;

    void SetUp() override { Restart(); }
    /// A fresh runtime (no objects, default preferences) for the next scene.
    void Restart() {
        // The scene's pointers are dropped before the objects behind them go. The old runtime is
        // then destroyed explicitly, because make_unique alone would construct the new one while
        // the old one still existed.
        scene = {};
        runtime.reset();
        runtime = std::make_unique<testsupport::HeadlessRuntime>();
        ResetStatics();
        battle = {};
        fakes.ads = {};
        fakes.device = {};
        analytics.lines.clear();
        // A fixed seed makes random choices repeat from run to run. The preference below marks the
        // first play as done, so a scene opens outside tutorial mode unless a test writes 0 again
        // or picks the tutorial song.
        engine::Random::InitState(11);
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
    }
    void TearDown() override {
        // The runtime goes first, while the fakes it may still reach are alive. The random source
        // and the screen size are then put back for the tests that follow.
        runtime.reset();
        ResetStatics();
        engine::Random::ResetSourceForTesting();
        engine::Screen::SetSize(1080, 1920);
    }
    static void ResetStatics() {
        // Plain statics outlive the runtime, so a tutorial flag left on by one scene would change
        // how the next one starts and ends.
        GameManager::IsPlayingTutorialSong = false;
        GlimmersetGamePlay::IsTutorialFirstGame = false;
    }

    /// Builds the play scene for `chart` and runs its first frame (the level loads).
    void Open(const std::string& chart, bool autoPlay = false, engine::SdlRenderer* renderer = nullptr) {
        // Song, chart and auto-play flag must all be in place before the scene is built and
        // stepped, because the level loads in that first frame. The id 7 is the one that shows up
        // again in the analytics lines.
        GameManager* gm = GameManager::Instance();
        auto song = std::make_shared<SongDataModel>();
        song->ID = 7;
        song->Name = "Ode to Joy";
        gm->CurrentSong = song;
        SoundManager::Instance()->SongDataString = chart;
        CVGameConfig::Instance()->DebugConfig.IsAutoPlay = autoPlay;
        scene = BuildMainGameScene(renderer);
        runtime->Step();
    }

    /// Taps the start tile (down, then up on the next frame).
    void TapStart() {
        // The press aims 2.4 units above the tile's position, converted to screen pixels as a real
        // touch would arrive. Down and up go into separate frames so that the scene sees a press
        // and then a release.
        engine::Vector3 p = scene.startTile->transform().position();
        engine::Vector3 s = scene.camera->WorldToScreenPoint({p.x, p.y + 2.4f, 0.0f});
        engine::Input::PushPointer(3, {s.x, s.y}, engine::PointerAction::Down);
        runtime->Step();
        engine::Input::PushPointer(3, {s.x, s.y}, engine::PointerAction::Up);
        runtime->Step();
        // A failed ASSERT returns from this helper and not from the calling test, which goes on
        // with its next line.
        ASSERT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);
    }

    /// Presses the lowest unfinished tile in the perfect band, with a tap of finger 5.
    void PressNextTile() {
        // The finger lands 5 units above the bottom of the screen. The wait below lets the tile
        // sink until its lower edge is at least 0.4 units under that point, so the press falls
        // inside the tile and not on its edge.
        const float y = scene.gamePlay->BottomOfScreenY() + 5.0f;
        NoteSimple* note = scene.gamePlay->GetNoteNeedTouch();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(runtime->StepUntil([&] { return note->GetBottomPosition() <= y - 0.4f; }, 2000));
        const engine::Vector3 s = scene.camera->WorldToScreenPoint({note->transform().position().x, y, 0.0f});
        // The count is taken just before the press, so the last check proves that this tap
        // consumed exactly one tile, neither missing nor taking two.
        const int before = GlimmersetGamePlay::NumTileConsumed;
        engine::Input::PushPointer(5, {s.x, s.y}, engine::PointerAction::Down);
        runtime->Step();
        engine::Input::PushPointer(5, {s.x, s.y}, engine::PointerAction::Up);
        runtime->Step();
        ASSERT_EQ(GlimmersetGamePlay::NumTileConsumed, before + 1);
    }
    void PressEveryTile() {
        while (GlimmersetGamePlay::NumTileConsumed < GlimmersetGamePlay::CountListTileData) {
            PressNextTile();
            // A failed ASSERT in PressNextTile leaves just that helper and the consumed count
            // stays put, so without this check the loop would run forever.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    static void RegisterPopup(const char* path) {
        engine::Templates::Register(
            path, [](engine::Transform* parent) { return engine::ui::Fill(parent, "popup"); });
    }
    // Matches by name whether or not the popup is showing, and gives null if there is none.
    // Callers that need a visible popup therefore check activeSelf as well.
    engine::GameObject* FindPopup(std::string_view name) const {
        for (engine::GameObject* p : scene.popups->Popups()) {
            if (p->name() == name)
                return p;
        }
        return nullptr;
    }

    // Held by pointer so that Restart can destroy it and make another within one test.
    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    // Its pointers lead to objects of the current runtime and are good until the next Restart.
    MainGameSceneObjects scene;
};

// ---------------------------------------------------------------------------------------------
// Game-over routing

enum class Route { TutorialRetry, Result, BattleFinish, ContinuePopup };

// One row of the routing table: the state of the run when it ends, whether the continue popup has
// a template to open, and the route expected from these.
struct RouteCase {
    const char* name;
    bool tutorial;
    int score;
    int stars;
    bool battle;
    bool continueTemplate;
    Route expected;
};

// The rows also fix which condition wins. The tutorial row has score 0, which would otherwise go
// to the result, and the battle row has a score, few stars and a popup template, which would
// otherwise offer a continue.
TEST_F(MainGameSceneTest, GameOverRoutesToTutorialResultBattleOrContinue) {
    const RouteCase cases[] = {
        {"a miss in tutorial mode retries", true, 0, 0, false, true, Route::TutorialRetry},
        {"score 0 ends without the popup", false, 0, 0, false, true, Route::Result},
        {"three stars end without the popup", false, 40, 3, false, true, Route::Result},
        {"a run that can go on opens the continue popup", false, 12, 2, false, true, Route::ContinuePopup},
        {"no continue popup to open ends the run", false, 12, 1, false, false, Route::Result},
        {"an online battle finishes the battle", false, 12, 1, true, true, Route::BattleFinish},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();  // one scene per case
        // Without a registered template there is no continue popup to open, and the run must then
        // end at the result instead of waiting for an answer nobody can give.
        if (c.continueTemplate)
            RegisterPopup(MainGameSceneManager::CONTINUE_POPUP_PATH);
        RegisterPopup(MainGameSceneManager::TUTORIAL_POPUP_PATH);
        Open(TapChart(30));

        // The row's values are written after Open, because the first frame sets the tutorial flag
        // itself from the preference and the chosen song and would overwrite an earlier value.
        // Setting the battle flag late also leaves the scene built as for a solo run.
        battle.online = c.battle;
        GlimmersetGamePlay::IsTutorialFirstGame = c.tutorial;
        GameManager::Instance()->Song_CurrentScore = c.score;
        scene.gamePlay->CurrentNumStar = c.stars;
        scene.gamePlay->ProcessEndGame();

        const bool ended = scene.sceneManager->IsGameEnded();
        // Holds the id of the scene last asked for. The request alone is checked, so no result
        // scene has to be registered.
        const int target = CVSceneManager::Instance()->NewTargetScene;
        switch (c.expected) {
            case Route::TutorialRetry:
                // A retry is not an end: the scene manager must still count the run as open, with
                // the stage at Continue, while the tutorial popup shows.
                EXPECT_FALSE(ended);
                EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Continue);
                ASSERT_NE(FindPopup("UI_PopUp_Tutorial"), nullptr);
                EXPECT_TRUE(FindPopup("UI_PopUp_Tutorial")->activeSelf());
                break;
            case Route::Result:
                EXPECT_TRUE(ended);
                EXPECT_EQ(target, SceneID::GameResult);
                EXPECT_EQ(analytics.Count("song_end"), 1);
                EXPECT_EQ(FindPopup("UI_PopUp_Continue"), nullptr);
                break;
            case Route::BattleFinish:
                EXPECT_TRUE(ended);
                EXPECT_EQ(battle.finished, 1);
                EXPECT_NE(target, SceneID::BattleResult) << "the battle loads its own result scene";
                break;
            case Route::ContinuePopup:
                EXPECT_FALSE(ended);
                ASSERT_NE(FindPopup("UI_PopUp_Continue"), nullptr);
                EXPECT_TRUE(FindPopup("UI_PopUp_Continue")->activeSelf());
                EXPECT_TRUE(scene.popups->m_objBlackBG->activeSelf());
                // The end of the song is logged when the run really ends, so an offered continue
                // must not have logged it yet.
                EXPECT_EQ(analytics.Count("song_end"), 0);
                break;
        }
    }
}

TEST_F(MainGameSceneTest, FirstPlaySceneOrTutorialSongStartsTutorialMode) {
    struct Case {
        const char* name;
        int firstTimePref;
        bool tutorialSong;
        bool expectTutorial;
    } cases[] = {
        {"the first play scene ever", 0, false, true},
        {"a later play scene", 1, false, false},
        {"a later play scene of the tutorial song", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        RegisterPopup(MainGameSceneManager::TUTORIAL_POPUP_PATH);
        // Replaces the 1 that Restart has just written, so it has to stand between Restart and
        // Open.
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, c.firstTimePref);
        GameManager::IsPlayingTutorialSong = c.tutorialSong;
        Open(TapChart(10));

        EXPECT_EQ(GlimmersetGamePlay::IsTutorialFirstGame, c.expectTutorial);
        // The scene marks the first play as done, which keeps the tutorial from starting by itself
        // next time. The default of 0 makes the check fail if the key was not written at all.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 0), 1);
        engine::GameObject* tip = FindPopup("UI_PopUp_Tutorial");
        EXPECT_EQ(tip != nullptr && tip->activeSelf(), c.expectTutorial);
        // The status bar and the tutorial popup exclude each other: tutorial mode shows the popup
        // and hides the bar, an ordinary start does the reverse.
        EXPECT_EQ(scene.hud->m_statusBar->activeSelf(), !c.expectTutorial);
        EXPECT_EQ(scene.gamePlay->ActiveNotes().size(), 10u) << "the level loaded at the first frame";
    }
}

TEST_F(MainGameSceneTest, RejectedChartGoesHomeInsteadOfAnEmptyRun) {
    testsupport::LogCapture logs;
    // The text is not valid JSON, so no tile is made. The scene must report an error and ask for
    // the home screen, since an empty run has no tile to miss or complete and could not end
    // through play.
    Open("{ not a chart");
    EXPECT_TRUE(scene.gamePlay->ActiveNotes().empty());
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::MenuHome);
    EXPECT_TRUE(logs.Contains("cannot be played", engine::LogLevel::Error));
}

TEST_F(MainGameSceneTest, BackKeyLeavesForHomeUntilTheSongStarts) {
    // Loaded as the app loads it: the scene-loaded hook empties the back-button stack after the
    // scene's objects were made.
    GameManager* gm = GameManager::Instance();
    gm->InitializeBasic();
    gm->CurrentSong = std::make_shared<SongDataModel>();
    SoundManager::Instance()->SongDataString = TapChart(10);
    // The builder assigns the fixture's scene each time it runs, so after every load the pointers
    // belong to the newest scene.
    engine::SceneManager::Register(SceneID::MainGame, "MainGame", [this] { scene = BuildMainGameScene(); });
    engine::SceneManager::LoadScene(SceneID::MainGame);
    runtime->Step(2);
    ASSERT_NE(scene.sceneManager, nullptr);
    // Exactly one action must be left after loading. If the scene registered it while its objects
    // were being made, the hook would have wiped it and the count would be 0.
    ASSERT_EQ(gm->ButtonBackActionCount(), 1u);
    engine::Input::PushKey(engine::KeyCode::Escape, true);
    runtime->Step();
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::MenuHome);

    // Once the first tile starts the song, the back key does nothing here.
    CVSceneManager::Instance()->NewTargetScene = 0;
    // A second load puts the back action in place again, which gives the next check a count of 1
    // to fall from.
    engine::SceneManager::LoadScene(SceneID::MainGame);
    runtime->Step(2);
    ASSERT_EQ(gm->ButtonBackActionCount(), 1u);
    scene.gamePlay->StartAutoPlayMusic({});
    EXPECT_EQ(gm->ButtonBackActionCount(), 0u);
}

// ---------------------------------------------------------------------------------------------
// End of a run

TEST_F(MainGameSceneTest, SongEndPercentRoundsHalvesToEven) {
    // Exact halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives
    // 38, 5 of 200 is 2.5 and gives 2, 7 of 200 is 3.5 and gives 4. Rounding halves up would give
    // 13 for the first and 3 for the third.
    struct Case {
        int consumed, count, percent;
    } cases[] = {
        {0, 10, 0},  {1, 3, 33},  {2, 3, 67},    {1, 8, 12}, {3, 8, 38},
        {5, 200, 2}, {7, 200, 4}, {10, 10, 100}, {0, 0, 0},  // an empty list must not divide by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainGameSceneManager::SongEndPercent(c.consumed, c.count), c.percent)
            << c.consumed << " of " << c.count;
    }
}

TEST_F(MainGameSceneTest, EndGameStopsTheSongLogsItsPercentAndLeavesOnce) {
    Open(TapChart(8));
    // A song has to be playing first, otherwise the later check that it stopped would prove
    // nothing.
    SoundManager::Instance()->PlaySong(0.0f);
    GlimmersetGamePlay::NumTileConsumed = 3;
    GlimmersetGamePlay::IsTutorialFirstGame = true;

    // The second call must change nothing. Were it to run again, song_end would be logged twice
    // and the count below would be 2.
    scene.sceneManager->EndGame();
    scene.sceneManager->EndGame();

    // 3 of 8 tiles is 37.5 percent, logged as 38. The reason stays empty because EndGame was
    // called directly and no game over came before it.
    ASSERT_EQ(analytics.Count("song_end"), 1);
    EXPECT_NE(std::find(analytics.lines.begin(), analytics.lines.end(),
                        "song_end id=7 percent=38 last_note=3 reason="),
              analytics.lines.end());
    EXPECT_FALSE(SoundManager::Instance()->IsPlayingSong());
    EXPECT_FALSE(GlimmersetGamePlay::IsTutorialFirstGame);
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::GameResult);
}

// ---------------------------------------------------------------------------------------------
// Completion sequence

TEST_F(MainGameSceneTest, ThirdStarShowsTheEffectAfterOneSecondAndEndsTheRunAfterFour) {
    Open(TapChart(3), /*autoPlay=*/true);
    TapStart();
    ASSERT_TRUE(runtime->StepUntil([&] { return scene.gamePlay->CurrentNumStar == 3; }, 2000));
    // Both delays are measured from the frame in which the third star was seen: the effect is due
    // at 1 s and the game over at 4 s, so the effect gets about 3 s while the stage still reads
    // Playing.
    const float third = engine::Time::time();
    EXPECT_FALSE(scene.hud->m_vfxCompletedSong->activeSelf());

    ASSERT_TRUE(runtime->StepUntil([&] { return scene.hud->m_vfxCompletedSong->activeSelf(); }, 600));
    EXPECT_NEAR(engine::Time::time() - third, 1.0f, 0.04f);
    EXPECT_EQ(SoundManager::Instance()->LastSoundPlayed(), SoundManager::HAND_CLAP);
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);

    ASSERT_TRUE(
        runtime->StepUntil([&] { return scene.gamePlay->CurrentGameStage == GameStage::GameOver; }, 600));
    EXPECT_NEAR(engine::Time::time() - third, 4.0f, 0.04f);
    EXPECT_TRUE(scene.sceneManager->IsGameEnded()) << "three stars refuse the continue";
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::GameResult);
}

TEST_F(MainGameSceneTest, ASongThatCannotEarnItsThirdStarEndsAtTheResultAfterItsLastTile) {
    // The popup could be opened here, so its absence at the end shows a decision and not a missing
    // template.
    RegisterPopup(MainGameSceneManager::CONTINUE_POPUP_PATH);
    Open(TapChart(8));  // stars at 3 and 4 tiles; the third star's window [8, 8) is empty
    TapStart();
    PressEveryTile();
    // Read after the release frame, one frame later than the press that consumed the last tile;
    // the 0.1 s tolerance covers that difference.
    const float last = engine::Time::time();
    // Two stars and a score above 0 would bring up the continue popup after a miss, as in the
    // routing table. Here all tiles are done, so the run goes to the result instead.
    EXPECT_EQ(scene.gamePlay->CurrentNumStar, 2);
    ASSERT_GT(GameManager::Instance()->Song_CurrentScore, 0) << "a run that a continue would be offered to";

    ASSERT_TRUE(runtime->StepUntil([&] { return scene.sceneManager->IsGameEnded(); }, 600));
    EXPECT_NEAR(engine::Time::time() - last, 4.0f, 0.1f);
    EXPECT_TRUE(scene.hud->m_vfxCompletedSong->activeSelf());
    EXPECT_EQ(FindPopup("UI_PopUp_Continue"), nullptr) << "a completed song offers no continue";
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::GameResult);
    EXPECT_EQ(GameManager::Instance()->Song_CurrentStar, 2) << "the result screen saves the stars it has";
}

TEST_F(MainGameSceneTest, AFirstMissWithoutTheTutorialPopupEndsTheRunWithALogLine) {
    testsupport::LogCapture logs;
    engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 0);  // a fresh install
    Open(TapChart(10));
    // Confirms the setup: the preference of 0 put the scene in tutorial mode although no tutorial
    // popup is registered. A miss would normally retry there, but with nothing to show the run has
    // to end, or the player would be stuck.
    ASSERT_TRUE(GlimmersetGamePlay::IsTutorialFirstGame);
    TapStart();
    // No tap: the first tile sinks past the miss line.
    ASSERT_TRUE(runtime->StepUntil([&] { return scene.sceneManager->IsGameEnded(); }, 600));
    EXPECT_EQ(scene.gamePlay->LastGameOverReason(), GameOverReason::Missed);
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::GameResult);
    EXPECT_FALSE(GlimmersetGamePlay::IsTutorialFirstGame);
    EXPECT_TRUE(logs.Contains("tutorial popup", engine::LogLevel::Warning));
}

TEST_F(MainGameSceneTest, TheTutorialSongClosesTheRunThreeSecondsAfterItsLastTile) {
    RegisterPopup(MainGameSceneManager::TUTORIAL_POPUP_PATH);
    // Restart has marked the first play as done, so it is the song flag that brings tutorial mode
    // here.
    GameManager::IsPlayingTutorialSong = true;
    Open(TapChart(2), /*autoPlay=*/true);
    TapStart();
    ASSERT_TRUE(runtime->StepUntil([&] { return GlimmersetGamePlay::NumTileConsumed == 2; }, 2000));
    // The two waits bracket the 3 s delay: nothing has ended after 2.9 s, and the run is over
    // after 3.1 s.
    runtime->StepSeconds(2.9);
    EXPECT_FALSE(scene.sceneManager->IsGameEnded());
    runtime->StepSeconds(0.2);
    EXPECT_TRUE(scene.sceneManager->IsGameEnded());
    EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::GameResult);
}

TEST_F(MainGameSceneTest, BattlePassShowsTheEffectWithoutEndingTheRun) {
    Open(TapChart(10));
    // Set after Open, so the HUD was built as for a solo run; the flag matters here for what
    // follows the completion effect.
    battle.online = true;
    scene.gamePlay->CurrentGameStage = GameStage::Playing;
    // With tiles moving, one would sink past the miss line during the 5 s wait below and end the
    // run for a different reason.
    SpeedGameController::CurrentRunSpeed = 0.0f;  // keep the tiles where they are
    scene.hud->DisplayCompletedSong(2.0f);        // 0.3 / 2 s
    // The effect is due after 0.3 / 2 = 0.15 s, so it must be off at 0.13 s and on at 0.17 s.
    runtime->StepSeconds(0.13);
    EXPECT_FALSE(scene.hud->m_vfxCompletedSong->activeSelf());
    runtime->StepSeconds(0.04);
    EXPECT_TRUE(scene.hud->m_vfxCompletedSong->activeSelf());
    // Longer than the 4 s after which a solo run ends, so a run still playing now shows that
    // passing in a battle does not finish it.
    runtime->StepSeconds(5.0);
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);
    EXPECT_FALSE(scene.sceneManager->IsGameEnded());
}

// ---------------------------------------------------------------------------------------------
// HUD

TEST_F(MainGameSceneTest, HudShowsStatusBarScoreQualityProgressAndStars) {
    Open(TapChart(20));
    UIMainGameController* hud = scene.hud;
    EXPECT_EQ(hud->m_txtSongName->text, "Ode to Joy");
    EXPECT_EQ(hud->m_txtBestScore->text, "Best Score: 0");

    GameManager* gm = GameManager::Instance();
    gm->Song_CurrentScore = 1204;
    // 5 of the 20 tiles make the slider value of 0.25 checked below. Score and count are written
    // first because the HUD reads them when the event arrives.
    GlimmersetGamePlay::NumTileConsumed = 5;
    EventDispatcher::Instance()->PostEvent(VelourinEventID::TQ_OnIncreaseScore, EventParam(3));
    const std::vector<engine::Image*>& images = hud->m_uiScoreChallenge->imgNumber;
    std::string shown;
    // Joins the last character of each visible image's sprite name, which is its digit, as in
    // digit_4. Hidden images belong to places the number does not use.
    for (engine::Image* image : images) {
        if (image->gameObject()->activeSelf())
            shown += image->sprite.back();
    }
    EXPECT_EQ(shown, "1204");
    // The event carries the points of the press, and the text index runs the other way: 3 points
    // show text 0 and 1 point shows text 2.
    EXPECT_TRUE(hud->m_animTxtQualityCat[0]->activeSelf()) << "3 points: the first quality text";
    EXPECT_FALSE(hud->m_animTxtQualityCat[1]->activeSelf());
    EXPECT_FALSE(hud->m_animTxtQualityCat[2]->activeSelf());
    EXPECT_FLOAT_EQ(hud->SliderValue(), 0.25f);

    EventDispatcher::Instance()->PostEvent(VelourinEventID::TQ_OnIncreaseScore, EventParam(1));
    EXPECT_TRUE(hud->m_animTxtQualityCat[2]->activeSelf()) << "1 point: the third";
    EXPECT_FALSE(hud->m_animTxtQualityCat[0]->activeSelf());

    // A hold bonus changes the digits and shows no quality text.
    for (engine::GameObject* q : hud->m_animTxtQualityCat)
        q->SetActive(false);
    // The last two digits change from 04 to 10. The event is posted without a value this time,
    // which is how a hold bonus differs from a press.
    gm->Song_CurrentScore = 1210;
    EventDispatcher::Instance()->PostEvent(VelourinEventID::TQ_OnIncreaseScore);
    // Images are filled from the most significant digit, so in 1210 image 3 holds the final 0 and
    // image 2 the 1 before it.
    EXPECT_EQ(images[3]->sprite, "Sprites/HUD/digit_0");
    EXPECT_EQ(images[2]->sprite, "Sprites/HUD/digit_1");
    for (engine::GameObject* q : hud->m_animTxtQualityCat)
        EXPECT_FALSE(q->activeSelf());

    // An earned star swaps two objects: the lit one is activated and the plain image under the
    // same index is disabled. The second star must keep the opposite state.
    scene.gamePlay->CurrentNumStar = 1;
    hud->ProcessShowStar(false);
    EXPECT_TRUE(hud->m_objStarChallenge[0]->activeSelf());
    EXPECT_FALSE(hud->m_imgStarNormal[0]->enabled());
    EXPECT_FALSE(hud->m_objStarChallenge[1]->activeSelf());
    EXPECT_TRUE(hud->m_imgStarNormal[1]->enabled());
}

TEST_F(MainGameSceneTest, OnlineBattleHidesProgressAndDigitsAndSendsScoresToTheStage) {
    // The stage template and the battle flag must both be set before Open, because the HUD picks
    // its battle layout and opens the stage while the scene starts.
    engine::Templates::Register(std::string(GameDataFilePath::UI_POPUP_BATTLE_STAGE),
                                [](engine::Transform* parent) {
                                    engine::GameObject* root = engine::ui::Fill(parent, "stage");
                                    return root;
                                });
    battle.online = true;
    Open(TapChart(10));
    UIMainGameController* hud = scene.hud;
    EXPECT_FALSE(hud->m_sliChallengeScore->activeSelf());
    EXPECT_FALSE(hud->m_uiScoreChallenge->gameObject()->activeSelf());
    ASSERT_NE(battle.stage, nullptr);
    // The template calls its object "stage", so finding BattleStage in the name shows that the
    // popup opened through the template path is the one handed over.
    EXPECT_NE(battle.stage->name().find("BattleStage"), std::string::npos) << "the stage popup is handed over";
    EXPECT_EQ(battle.gamePlay, scene.gamePlay);

    GameManager::Instance()->Song_CurrentScore = 9;
    EventDispatcher::Instance()->PostEvent(VelourinEventID::TQ_OnIncreaseScore, EventParam(2));
    // Asserted and not merely expected, since back() on an empty container is undefined.
    ASSERT_FALSE(battle.scores.empty());
    EXPECT_EQ(battle.scores.back(), 9);
    EXPECT_TRUE(hud->m_animTxtQualityCat[1]->activeSelf());
    scene.gamePlay->CurrentNumStar = 1;
    hud->ProcessShowStar(false);
    EXPECT_FALSE(hud->m_objStarChallenge[0]->activeSelf()) << "a battle shows no stars";
}

TEST_F(MainGameSceneTest, StartingTheRunHidesTheStatusBarAndEachPressIsFelt) {
    Open(TapChart(10));
    // Restart gives each scene a fresh ads fake, so the count starts at 0 and 1 means a single
    // hide.
    EXPECT_EQ(fakes.ads.bannerHides, 1) << "no banner over the play scene";
    EXPECT_TRUE(scene.hud->m_statusBar->activeSelf());
    TapStart();
    EXPECT_FALSE(scene.hud->m_statusBar->activeSelf());
    EXPECT_FALSE(scene.startTile->gameObject()->activeSelf());
    EXPECT_EQ(analytics.Count("game_start_theme id=0"), 1) << "the default theme";
    // Checked before the first real press, so that the 2 at the end belongs to the two tiles
    // alone.
    EXPECT_EQ(fakes.device.haptics, 0) << "the start tile gives no haptic";
    PressNextTile();
    PressNextTile();
    EXPECT_EQ(fakes.device.haptics, 2);
}

TEST_F(MainGameSceneTest, TilesAreDressedByKindAndAHoldFillFollowsTheHold) {
    // Four events make five tiles, as the dual event gives a pair. The last event lasts 1.5 s,
    // three times the standard duration, which makes it a hold.
    Open(R"({"DurationNote":0.5,"eventList":[
        {"StartTime":1.0,"EndTime":1.5},
        {"StartTime":1.5,"EndTime":2.0,"IsDuet":true},
        {"StartTime":2.0,"EndTime":2.5,"IsBig":true},
        {"StartTime":2.5,"EndTime":4.0}]})");
    runtime->Step();  // dressed before the frame is drawn
    // Gives the sprite renderer of a named part under the tile's View child, or null if that part
    // does not exist. The View child itself must be there.
    auto part = [](NoteSimple* note, const char* name) {
        engine::Transform* t = note->transform().Find("View")->Find(name);
        return t != nullptr ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    const std::vector<NoteSimple*>& notes = scene.gamePlay->ActiveNotes();
    ASSERT_EQ(notes.size(), 5u);
    // Expected idle sprite for each tile in chart order; the dual sprite stands twice because both
    // tiles of the pair use it.
    const char* idle[] = {TileSkin::TILE_TAP, TileSkin::TILE_DUAL, TileSkin::TILE_DUAL, TileSkin::TILE_BIG,
                          TileSkin::HOLD_BODY};
    for (size_t i = 0; i < notes.size(); ++i) {
        engine::SpriteRenderer* body = part(notes[i], "NoteNormalSprite");
        ASSERT_NE(body, nullptr) << i;
        EXPECT_EQ(body->sprite, idle[i]) << i;
        // The sprite is stretched to the tile's full height, so the picture covers what the tile
        // takes up in the lane.
        EXPECT_FLOAT_EQ(body->size.y, notes[i]->HeightInUnit()) << i;
        EXPECT_TRUE(body->isActiveAndEnabled()) << i;
        EXPECT_FALSE(part(notes[i], "NoteActivedSprite")->isActiveAndEnabled()) << i;
    }

    auto* hold = dynamic_cast<NoteMulti*>(notes[4]);
    ASSERT_NE(hold, nullptr);
    ASSERT_FLOAT_EQ(hold->HeightInUnit(), 14.4f);
    hold->OnShowUIWhenPress(hold->transform().position() + engine::Vector3{0.0f, 1.6f, 0.0f});  // fill 3.6
    // The press changes the hold's own state; the sprites follow in the next frame, so each check
    // of the fill needs a step first.
    runtime->Step();
    engine::SpriteRenderer* fill = part(hold, "Tail");
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->isActiveAndEnabled());
    EXPECT_TRUE(fill->verticalFill);
    // The fill is a share of the tile's height: 3.6 / 14.4 is 0.25. Raising the active height by
    // another 3.6 gives 7.2 / 14.4, which is 0.5.
    EXPECT_NEAR(fill->fillAmount, 0.25f, 1e-5f);
    EXPECT_TRUE(part(hold, "Head")->isActiveAndEnabled());
    EXPECT_FALSE(part(hold, "Dot")->isActiveAndEnabled());
    hold->IncreaseActiveHeight(3.6f);
    runtime->Step();
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Helpers

class ScoreToImageTest : public ::testing::Test {
protected:
    // Builds a row of seven digit images with one more beside them. The digit sprites get the
    // short names d0 to d9, so a shown number can be read back from the names.
    void SetUp() override {
        engine::GameObject* canvas = engine::ui::MakeCanvas("Canvas", 0);
        digits =
            engine::ui::Rect(&canvas->transform(), "Score", {0, 0}, {560, 120})->AddComponent<ScoreToImage>();
        for (int d = 0; d < 10; ++d)
            digits->spriteNumber[static_cast<size_t>(d)] = "d" + std::to_string(d);
        for (int j = 0; j < 8; ++j) {
            engine::GameObject* go =
                engine::ui::Rect(&digits->gameObject()->transform(), "D", {0, 0}, {80, 120});
            engine::Image* image = engine::ui::AddImage(go, "untouched");
            // Seven images belong to the row; the eighth sits right after them and must stay as it is.
            if (j < 7)
                digits->imgNumber.push_back(image);
            else
                sentinel = image;
        }
    }
    std::string Shown() const {
        std::string out;
        for (const engine::Image* image : digits->imgNumber) {
            // Cutting the leading d leaves the digit. An active image that was not given a digit
            // would add "ntouched" and spoil the comparison.
            if (image->gameObject()->activeSelf())
                out += image->sprite.substr(1);
        }
        return out;
    }
    testsupport::HeadlessRuntime runtime;
    ScoreToImage* digits = nullptr;
    engine::Image* sentinel = nullptr;
};

TEST_F(ScoreToImageTest, ShowsTheDigitsMostSignificantFirstAndNeverPastTheImages) {
    testsupport::LogCapture logs;
    // The rows share one component, so each also checks that the previous number is cleared. A
    // negative score shows as 0, 9876543 just fills the seven images, and the nine digits of
    // 123456789 do not fit and show as seven nines.
    struct Case {
        int score;
        const char* shown;
    } cases[] = {
        {0, "0"},   {-5, "0"}, {7, "7"}, {1204, "1204"}, {9876543, "9876543"}, {123456789, "9999999"},
        {42, "42"},
    };
    for (const Case& c : cases) {
        digits->DisplayScore(c.score);
        EXPECT_EQ(Shown(), c.shown) << c.score;
        EXPECT_EQ(sentinel->sprite, "untouched");
        EXPECT_TRUE(sentinel->gameObject()->activeSelf());
    }
    // One row of the table overflows the images, so one warning is expected; the seven-digit score
    // must not cause another.
    EXPECT_EQ(logs.Count("more digits than", engine::LogLevel::Warning), 1);
    // A shorter number after a longer one hides the images it no longer needs, and the
    // shown digits sit centred on the row.
    digits->DisplayScore(35);
    EXPECT_FALSE(digits->imgNumber[2]->gameObject()->activeSelf());
    const auto* left = digits->imgNumber[0]->GetComponent<engine::RectTransform>();
    const auto* right = digits->imgNumber[1]->GetComponent<engine::RectTransform>();
    // With two digits shown, centring puts them at equal distances on either side of the middle.
    // The width of 80 must not change in the process.
    EXPECT_FLOAT_EQ(left->anchoredPosition.x, -right->anchoredPosition.x);
    EXPECT_EQ(left->size().x, 80.0f);
}

TEST(ScaleWithScreenTest, ScalesToTheScreenAspect) {
    testsupport::HeadlessRuntime runtime;
    // The expected values compare the screen's aspect with that of 1080 x 1920, which is 0.5625.
    // At 1080 x 2400 the aspect is 0.45, so matching the width gives 0.45 / 0.5625 = 0.8 and
    // matching the height gives the inverse, 1.25. MatchHeightMax1 caps the scale at 1 but still
    // reports 1.25 as its factor. At 1440 x 1920 the two ratios are 4/3 and 0.75.
    struct Case {
        int w, h;
        ScaleMode mode;
        float x, y, factor;
    } cases[] = {
        {1080, 2400, ScaleMode::MatchWidth, 0.8f, 0.8f, 0.8f},
        {1080, 2400, ScaleMode::MatchHeightMax1, 1.0f, 1.0f, 1.25f},
        {1080, 2400, ScaleMode::KeepHeight, 0.8f, 1.0f, 0.8f},
        {1080, 2400, ScaleMode::KeepWidth, 1.0f, 1.25f, 1.25f},
        {1080, 2400, ScaleMode::MatchWidthAndKeepHeight, 0.8f, 0.8f, 0.8f},
        {1440, 1920, ScaleMode::MatchWidthAndPortrait, 1.0f, 1.0f, 4.0f / 3.0f},
        {1440, 1920, ScaleMode::MatchWidthAndKeepHeight, 4.0f / 3.0f, 1.0f, 4.0f / 3.0f},
        {1440, 1920, ScaleMode::MatchHeight, 0.75f, 0.75f, 0.75f},
        {1440, 1920, ScaleMode::None, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        // The screen size must be set before this, because the scale is read straight after the
        // component is added, with no frame in between.
        auto* s = engine::GameObject::Create("Scaled")->AddComponent<ScaleWithScreen>(c.mode);
        const engine::Vector3 scale = s->transform().localScale;
        EXPECT_NEAR(scale.x, c.x, 1e-5f) << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode);
        EXPECT_NEAR(scale.y, c.y, 1e-5f);
        EXPECT_EQ(scale.z, 1.0f);
        EXPECT_NEAR(s->scaleFactor, c.factor, 1e-5f);
    }
    // With checkWhenEnable the scale follows a screen change at the next enabling.
    engine::Screen::SetSize(1080, 1920);
    auto* s =
        engine::GameObject::Create("Follows")->AddComponent<ScaleWithScreen>(ScaleMode::MatchWidth, true);
    EXPECT_FLOAT_EQ(s->transform().localScale.x, 1.0f);
    engine::Screen::SetSize(1080, 2400);
    // Changing the screen size does not disable anything, so the object is switched off and on to
    // cause the enabling at which the scale is worked out again.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_NEAR(s->transform().localScale.x, 0.8f, 1e-5f);
    // This test does not use the scene fixture, whose TearDown would restore the size, so it does
    // so itself.
    engine::Screen::SetSize(1080, 1920);
}

// ---------------------------------------------------------------------------------------------
// Rendering

/// Whether two colours differ clearly.
bool Differs(engine::Color a, engine::Color b) {
    // Adds up the differences of the three colour channels and leaves alpha out. A change of 0.02
    // in two channels sums to 0.04 and does not count; 0.03 in all three sums to 0.09 and does.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.06f;
}

TEST_F(MainGameSceneTest, OffscreenFrameMidSongDrawsTilesLanesAndScore) {
    // Half of 1080 x 1920 in each direction, so the aspect is kept. All pixel positions below are
    // for this size.
    auto renderer = engine::SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_NE(renderer, nullptr);
    Open(MixedChart(200), /*autoPlay=*/true, renderer.get());
    ASSERT_FALSE(scene.gamePlay->ActiveNotes().empty());
    // Screenshots are a by-product for people to look at: they are saved if the variable names a
    // directory, and no check depends on them.
    const char* shots = std::getenv("VELOURIN_TEST_SCREENSHOT_DIR");
    if (shots != nullptr) {
        renderer->DrawFrame();
        renderer->SaveScreenshot(std::filesystem::path(shots) / "play_scene_start.png");
    }
    TapStart();
    runtime->StepSeconds(4.0);
    ASSERT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);
    ASSERT_GT(GameManager::Instance()->Song_CurrentScore, -1);
    // Points on the digits: auto-play presses score nothing, so give the run a score.
    GameManager::Instance()->Song_CurrentScore = 4821;
    // Writing the score does not redraw the digits; the event does, so it has to be posted before
    // the frame is drawn.
    EventDispatcher::Instance()->PostEvent(VelourinEventID::TQ_OnIncreaseScore, EventParam(3));
    renderer->DrawFrame();
    if (shots != nullptr)
        renderer->SaveScreenshot(std::filesystem::path(shots) / "play_scene.png");

    // Tiles: every tile whose middle is on screen below the HUD changes its pixels against a
    // frame without it.
    struct Sample {
        // A pixel inside one tile and the colour it has while the tile is drawn, to be compared
        // with the same pixel after the tiles are hidden.
        int x, y;
        engine::Color with;
    };
    std::vector<Sample> samples;
    for (NoteSimple* note : scene.gamePlay->ActiveNotes()) {
        if (!note->IsViewShown())
            continue;
        const engine::Vector3 bottom = note->transform().position();
        const engine::Vector3 low = scene.camera->WorldToScreenPoint(bottom);
        const engine::Vector3 high =
            scene.camera->WorldToScreenPoint(bottom + engine::Vector3{0.0f, note->HeightInUnit(), 0.0f});
        // A point well inside the tile, on screen and below the HUD.
        const float from = std::max(low.y + 30.0f, 10.0f);
        // Screen y grows upwards. The range stays 30 pixels inside both ends of the tile, at least
        // 10 above the bottom of the screen and at most 560, below the HUD. A tile from 400 to 640
        // gives 430 to 560 and is sampled at 495.
        const float to = std::min(high.y - 30.0f, 560.0f);
        // Empty for a tile outside that band or with too little of it inside: one whose lower end
        // is at 700 gives 730 against 560 at most.
        if (from > to)
            continue;
        samples.push_back({static_cast<int>(low.x), static_cast<int>((from + to) / 2.0f), {}});
    }
    ASSERT_GE(samples.size(), 2u) << "several tiles are on screen mid-song";
    for (Sample& s : samples)
        s.with = renderer->ReadPixel(s.x, s.y);
    // The colours above had to be read before this, as the next frame overwrites them. No step
    // runs between the two frames, so nothing moves and a changed pixel can be put down to the
    // hidden tile.
    for (NoteSimple* note : scene.gamePlay->ActiveNotes())
        note->DisplayNoteView(false);
    renderer->DrawFrame();
    for (const Sample& s : samples)
        EXPECT_TRUE(Differs(s.with, renderer->ReadPixel(s.x, s.y))) << "tile at " << s.x << "," << s.y;
    // Lanes (in the frame without tiles): the three lane lines are lighter than the lanes
    // beside them.
    for (int x : {135, 270, 405}) {
        // Four lanes share the 540 pixels, 135 each, which puts the lines at 135, 270 and 405. A
        // pixel 30 to the right lies well inside the next lane. Tiles are hidden in this frame, so
        // none can cover either point.
        const engine::Color line = renderer->ReadPixel(x, 480);
        const engine::Color beside = renderer->ReadPixel(x + 30, 480);
        EXPECT_GT(line.r + line.g + line.b, beside.r + beside.g + beside.b + 0.05f) << "lane line at x " << x;
    }
    // No frame is drawn after this, so the score pixels below still come from the frame without
    // tiles.
    for (NoteSimple* note : scene.gamePlay->ActiveNotes())
        note->DisplayNoteView(true);

    // Score: the digits light up the score area at the top.
    int lit = 0;
    for (int x = 150; x < 390; x += 2) {
        for (int y = 960 - 160; y < 960 - 90; y += 2) {
            const engine::Color c = renderer->ReadPixel(x, y);
            // Counts pixels whose channels sum to more than 2 of a possible 3, so nearly white
            // ones. Stepping by 2 samples 120 columns and 35 rows, 4200 points in all, of which
            // more than 150 must be lit.
            lit += (c.r + c.g + c.b) > 2.0f ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 150) << "four digits drawn in the score area";
}

// ---------------------------------------------------------------------------------------------
// Outcome scene

}  // namespace
