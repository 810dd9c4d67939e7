/*
 * Plays the main game scene without a window up to a lost run and checks the continue popup and
 * the tutorial guide that can follow. Open builds the scene from global state, MissAfterOnePress
 * scores one tile and then taps an empty lane, and the tests act on the popup found in the popup
 * manager. Player input goes in as pointer events at screen positions, so layout and hit testing
 * take part. Time passes in runtime steps of a sixtieth of a second, and a rewarded ad ends when
 * the test says so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/CVEventID.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "gameplay/GameStage.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/NoteStart.h"
#include "gameplay/UIPopUpContinue.h"
#include "gameplay/UIPopupMaingameTutorial.h"
#include "gameplay/templates/MainGameScene.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/gameplay/PlayTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

/// Ads whose rewarded outcome is held until the test gives it, as a real ad would take its
/// time on screen.
class HeldRewardedAds : public testsupport::FakeAds {
public:
    // Stores the two callbacks without calling either, so the request stays open until Succeed or
    // Fail. A new request replaces the held pair.
    void ViewRewardedVideo(std::function<void()> success, std::function<void()> failure,
                           std::string_view placement, bool showAdsNotAvailable) override {
        placements.emplace_back(placement);
        noticeAsked = showAdsNotAvailable;
        ++rewardedRequests;
        m_success = std::move(success);
        m_failure = std::move(failure);
    }
    void Succeed() {
        // Dropping the other callback first means one request has one outcome: a Fail after
        // Succeed finds nothing to call.
        m_failure = nullptr;
        // The exchange empties the member before the call, so the callback may ask for another ad
        // and have its callbacks kept, and a second Succeed does nothing.
        if (auto f = std::exchange(m_success, nullptr))
            f();
    }
    void Fail() {
        m_success = nullptr;
        if (auto f = std::exchange(m_failure, nullptr))
            f();
    }
    // Starts true so that a test expecting false proves the popup passed false.
    bool noticeAsked = true;

private:
    std::function<void()> m_success, m_failure;
};

constexpr float FRAME = 1.0f / 60.0f;

class ContinuePopupTest : public ::testing::Test {
protected:
    testsupport::FakeServices fakes;
    HeldRewardedAds ads;
    services::ScopedService<services::IAds> adsService{ads};

    void SetUp() override {
        runtime = std::make_unique<testsupport::HeadlessRuntime>(FRAME);
        GameManager::IsPlayingTutorialSong = false;
        GlimmersetGamePlay::IsTutorialFirstGame = false;
        engine::Random::InitState(11);
        RegisterPlayPopupTemplates();
    }
    void TearDown() override {
        runtime.reset();
        GameManager::IsPlayingTutorialSong = false;
        GlimmersetGamePlay::IsTutorialFirstGame = false;
        engine::Random::ResetSourceForTesting();
    }

    /// Opens the play scene on a chart of taps; `firstPlayScene` puts it into tutorial mode.
    void Open(bool firstPlayScene = false) {
        // 0 marks a first game and turns the tutorial on; 1 leaves it off. The preference, the
        // song and the chart text are all set before the scene is built, so that it starts with
        // them in place.
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, firstPlayScene ? 0 : 1);
        auto song = std::make_shared<SongDataModel>();
        song->ID = 7;
        song->Name = "Ode to Joy";
        GameManager::Instance()->CurrentSong = song;
        SoundManager::Instance()->SongDataString = playtest::Chart(0.5f, playtest::Taps(40));
        scene = BuildMainGameScene();
        runtime->Step();
    }

    void Tap(engine::Vector2 at) {
        // Down and up go into separate frames, so a tap takes two; tests that measure the
        // countdown must allow for that.
        engine::Input::PushPointer(0, at, engine::PointerAction::Down);
        runtime->Step();
        engine::Input::PushPointer(0, at, engine::PointerAction::Up);
        runtime->Step();
    }
    void Click(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeInHierarchy());
        // Clicks the middle of the button's rectangle on screen instead of calling its handler, so
        // the click has to find the button as a player's would.
        Tap(button->GetComponent<engine::RectTransform>()->ScreenRect().center());
    }
    engine::Vector2 WorldToScreen(engine::Vector3 world) const {
        const engine::Vector3 s = scene.camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void TapStart() {
        const engine::Vector3 p = scene.startTile->transform().position();
        Tap(WorldToScreen({p.x, p.y + 2.4f, 0.0f}));
        ASSERT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);
    }
    /// A run that scored and ends by a wrong tap: the tap lands in an empty lane at the height
    /// of the lowest pressable tile.
    void MissAfterOnePress() {
        TapStart();
        NoteSimple* note = scene.gamePlay->GetNoteNeedTouch();
        ASSERT_NE(note, nullptr);
        const float y = scene.gamePlay->BottomOfScreenY() + 5.0f;
        ASSERT_TRUE(runtime->StepUntil([&] { return note->GetBottomPosition() <= y - 0.4f; }, 2000));
        const float x = note->transform().position().x;
        Tap(WorldToScreen({x, y, 0.0f}));
        ASSERT_EQ(GlimmersetGamePlay::NumTileConsumed, 1);
        NoteSimple* next = scene.gamePlay->GetNoteNeedTouch();
        ASSERT_NE(next, nullptr);
        // The second tile is brought to the same height, so that the wrong tap differs from a good
        // one in its lane alone.
        ASSERT_TRUE(runtime->StepUntil([&] { return next->GetBottomPosition() <= y - 0.4f; }, 2000));
        const float nextX = next->transform().position().x;
        // Picks a lane other than the tile's. The numbers fit lane centres at -4.05, -1.35, 1.35
        // and 4.05: from 4.05 the tap goes to -1.35, from 1.35 to 4.05 and from -1.35 to 1.35, so
        // it stays on the board.
        const float wrongX = std::fabs(nextX) > 2.0f ? 0.0f - nextX / 3.0f : nextX + 2.7f;
        Tap(WorldToScreen({wrongX, y, 0.0f}));
        ASSERT_NE(scene.gamePlay->CurrentGameStage, GameStage::Playing) << "the wrong tap ends the run";
        // The board shows the wrong tile for a moment before the run is over.
        ASSERT_TRUE(runtime->StepUntil([&] { return !scene.popups->Popups().empty() || RunEnded(); }, 600));
    }
    // Returns null when the manager lists no continue popup. The search doesn't look at
    // activeSelf, so callers check that themselves.
    UIPopUpContinue* Popup() const {
        for (engine::GameObject* p : scene.popups->Popups()) {
            if (auto* c = p->GetComponent<UIPopUpContinue>())
                return c;
        }
        return nullptr;
    }
    UIPopupMaingameTutorial* Tutorial() const {
        for (engine::GameObject* p : scene.popups->Popups()) {
            if (auto* c = p->GetComponent<UIPopupMaingameTutorial>())
                return c;
        }
        return nullptr;
    }
    engine::GameObject* Child(const UIPopUpContinue* popup, std::string_view name) const {
        for (auto* t : popup->gameObject()->GetComponentsInChildren<engine::RectTransform>(true))
            if (t->gameObject()->name() == name)
                return t->gameObject();
        return nullptr;
    }
    bool RunEnded() const { return scene.sceneManager->IsGameEnded(); }
    // Rounds to whole frames, so 0.1 s is 6 steps. The quotient can land just under a whole
    // number, and a plain cast would then lose a frame.
    void StepSeconds(float seconds) { runtime->Step(static_cast<int>(std::lround(seconds / FRAME))); }

    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    MainGameSceneObjects scene;
};

TEST_F(ContinuePopupTest, AMissAfterPointsOffersTheContinueOverTheMissedTile) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(RunEnded());
    // The revive button sits over the first unfinished tile.
    const engine::Vector2 button = popup->m_btnNoteAd->GetComponent<engine::RectTransform>()->ScreenRect().center();
    const engine::Vector2 tile = WorldToScreen(scene.gamePlay->GetFirstNoteWrong());
    // The board settles by one more frame after the popup opened.
    EXPECT_NEAR(button.x, tile.x, 1.0f);
    EXPECT_NEAR(button.y, tile.y, 6.0f);
    EXPECT_FALSE(popup->m_objVIP->activeSelf()) << "the VIP button is for subscribers only";
}

TEST_F(ContinuePopupTest, CountdownClosesThePopupAndEndsTheRunAfterItsTime) {
    struct Case {
        const char* name;
        int outsideTaps;
    } cases[] = {
        {"no input: the whole 3.8 s", 0},
        {"three taps outside the panel cut 3 s", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {  // a fresh runtime per case
            TearDown();
            SetUp();
        }
        Open();
        MissAfterOnePress();
        UIPopUpContinue* popup = Popup();
        ASSERT_NE(popup, nullptr);
        engine::GameObject* outside = Child(popup, "ButtonOutside");
        // Each tap takes two frames here; taps are made from a corner, away from the panel.
        const engine::Vector2 corner =
            engine::Vector2{outside->GetComponent<engine::RectTransform>()->ScreenRect().x + 20,
                            outside->GetComponent<engine::RectTransform>()->ScreenRect().y + 20};
        for (int i = 0; i < c.outsideTaps; ++i)
            Tap(corner);
        const float spent = popup->CountdownTime();
        // A tap costs the second it cuts plus its two frames, and two more frames are allowed on
        // top. Three taps give 3 x 1.033 + 0.033, about 3.13 s.
        EXPECT_NEAR(spent, static_cast<float>(c.outsideTaps) * (1.0f + 2 * FRAME) + 2 * FRAME, 0.1f);
        // Goes to 0.1 s before the limit, and the second wait goes past it by as much, so the
        // close is pinned to 3.8 s within a tenth on each side. After three taps about 0.57 s is
        // left for this first wait.
        StepSeconds(3.8f - spent - 0.1f);
        EXPECT_TRUE(popup->gameObject()->activeSelf());
        EXPECT_FALSE(RunEnded());
        // The fill runs from 1 down to 0: at 1.9 s it would be 0.5, and here it is near 0.03.
        EXPECT_NEAR(popup->m_fillNote->fillAmount, 1.0f - popup->CountdownTime() / 3.8f, 1e-4f);
        StepSeconds(0.2f);
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        EXPECT_TRUE(RunEnded());
        EXPECT_EQ(CVSceneManager::Instance()->NewTargetScene, SceneID::GameResult);
    }
}

TEST_F(ContinuePopupTest, CloseButtonEndsTheRunOnce) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    Click(Child(popup, "ButtonClose"));
    EXPECT_TRUE(RunEnded());
    EXPECT_EQ(fakes.analytics.Count("song_end"), 1);
    // Closes the popup a second time by a direct call, since its button is gone by now; another
    // song_end would count the run twice.
    popup->ClosePopUp(false, false);
    EXPECT_EQ(fakes.analytics.Count("song_end"), 1) << "only the first close acts";
}

TEST_F(ContinuePopupTest, FailedAdShowsTheNoticeAndResumesTheCountdown) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // Lets part of the countdown pass, so that going on from where it stopped can be told from
    // starting again.
    StepSeconds(1.0f);
    Click(popup->m_btnNoteAd);
    ASSERT_EQ(ads.rewardedRequests, 1);
    EXPECT_EQ(ads.placements.back(), "piano_continue");
    EXPECT_FALSE(ads.noticeAsked) << "the popup shows its own notice";
    const float stopped = popup->CountdownTime();

    // While the ad is on, the countdown stands still, however long it takes.
    StepSeconds(10.0f);
    EXPECT_FLOAT_EQ(popup->CountdownTime(), stopped);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    Click(popup->m_btnNoteAd);
    EXPECT_EQ(ads.rewardedRequests, 1) << "no second request while one is in progress";

    ads.Fail();
    engine::CanvasGroup* notice = popup->m_canvasNotifiAds;
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(notice->alpha, 1.0f);
    EXPECT_NEAR(popup->CountdownTime(), stopped + 0.5f, 0.05f) << "the countdown goes on from where it stopped";
    // What remains of the 3.8 s after the time before the ad and the half second after it, less
    // the 0.1 s margin. With stopped at 1.1 that is 2.1 s.
    StepSeconds(3.8f - 0.5f - stopped - 0.1f);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_GT(notice->alpha, 0.0f);
    StepSeconds(0.2f);
    EXPECT_TRUE(RunEnded());
}

TEST_F(ContinuePopupTest, NoticeFadesOutAfterAboutThreeAndAHalfSeconds) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    popup->m_timeClose = 100.0f;  // keep the popup open past the notice
    Click(popup->m_btnNoteAd);
    ads.Fail();
    engine::CanvasGroup* notice = popup->m_canvasNotifiAds;
    StepSeconds(2.3f);
    EXPECT_FLOAT_EQ(notice->alpha, 1.0f);
    // 2.3 + 1.2 brings the notice to 3.5 s, by when the fade must be done.
    StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(notice->alpha, 0.0f);
}

TEST_F(ContinuePopupTest, WatchedAdContinuesTheRunOnTheNextTap) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // Saved as a base, so the test asks for one more continue whatever the count is now.
    const int continues = scene.gamePlay->NumContinue;
    Click(popup->m_btnNoteAd);
    ads.Succeed();
    runtime->Step();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(RunEnded());
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Continue);
    EXPECT_EQ(scene.gamePlay->NumContinue, continues + 1);
    EXPECT_EQ(fakes.analytics.Count("view_ads_to_continue song_name=Ode to Joy"), 1);

    // Nothing moves until the player taps the tile that needs it.
    StepSeconds(2.0f);
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Continue);
    NoteSimple* note = scene.gamePlay->GetNoteNeedTouch();
    ASSERT_NE(note, nullptr);
    // The tap goes 2.4 above the bottom of the waiting tile, the same point the tutorial hand
    // shows.
    Tap(WorldToScreen({note->transform().position().x, note->GetBottomPosition() + 2.4f, 0.0f}));
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);

    // A revived run that ends again is offered the popup again, with a fresh countdown.
    scene.gamePlay->ProcessEndGame();
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(popup->CountdownTime(), 0.0f);
    // An unanswered second offer has the same 3.8 s, so 4 s is enough to end the run.
    StepSeconds(4.0f);
    EXPECT_TRUE(RunEnded());
}

TEST_F(ContinuePopupTest, SubscriptionContinuesAtOnce) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // A subscription that starts while the popup is open (event 12) continues the run.
    ProfileManager::Instance()->SetIsSubscription(true);
    runtime->Step();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Continue);
    EXPECT_FALSE(RunEnded());

    // The next offer shows the VIP button; it continues at once and logs the continue count.
    scene.gamePlay->ProcessEndGame();
    ASSERT_TRUE(popup->gameObject()->activeSelf());
    ASSERT_TRUE(popup->m_objVIP->activeSelf());
    // Read before the click, since the logged value includes this continue: with 1 here, the event
    // says value=2.
    const int before = scene.gamePlay->NumContinue;
    Click(popup->m_objVIP);
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Continue);
    EXPECT_EQ(fakes.analytics.Count("subscription_continue_game value=" + std::to_string(before + 1)), 1);
    EXPECT_EQ(ads.rewardedRequests, 0);
}

TEST_F(ContinuePopupTest, AdOutcomeAfterThePopupIsGoneTouchesNothing) {
    Open();
    MissAfterOnePress();
    UIPopUpContinue* popup = Popup();
    ASSERT_NE(popup, nullptr);
    Click(popup->m_btnNoteAd);
    // Destroys the popup while ads still holds its callbacks, so Succeed below calls one whose
    // popup is gone. That late call must neither continue the run nor log a watched ad.
    engine::DestroyImmediate(popup->gameObject());
    runtime->Step();
    ads.Succeed();
    runtime->Step();
    EXPECT_NE(scene.gamePlay->CurrentGameStage, GameStage::Continue);
    EXPECT_EQ(fakes.analytics.Count("view_ads_to_continue"), 0);
}

// ---------------------------------------------------------------------------------------------
// Tutorial

TEST_F(ContinuePopupTest, TutorialPointsAtTheStartTileThenAtTheTileToTapAfterAMiss) {
    Open(true);
    ASSERT_TRUE(GlimmersetGamePlay::IsTutorialFirstGame);
    UIPopupMaingameTutorial* tutorial = Tutorial();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->gameObject()->activeSelf());
    EXPECT_TRUE(tutorial->txtTip[0]->activeSelf());
    EXPECT_FALSE(tutorial->txtTip[1]->activeSelf());
    auto handOnScreen = [&] { return tutorial->handObj->GetComponent<engine::RectTransform>()->ScreenRect().center(); };
    const NoteStart* start = scene.startTile;
    // On the start tile the hand aims at the bottom edge; on the tile to tap after a miss it aims
    // 2.4 above it.
    engine::Vector2 expected = WorldToScreen({start->transform().position().x, start->GetBottomPosition(), 0.0f});
    EXPECT_NEAR(handOnScreen().x, expected.x, 1.0f);
    EXPECT_NEAR(handOnScreen().y, expected.y, 1.0f);

    // The tap on the start tile closes the guide and starts the run.
    TapStart();
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());

    // A wrong tap re-opens it on the tile that needs a tap, with the second tip.
    NoteSimple* note = scene.gamePlay->GetNoteNeedTouch();
    ASSERT_NE(note, nullptr);
    const float y = scene.gamePlay->BottomOfScreenY() + 5.0f;
    ASSERT_TRUE(runtime->StepUntil([&] { return note->GetBottomPosition() <= y - 0.4f; }, 2000));
    const float x = note->transform().position().x;
    // Moves one lane toward or across the middle. With lane centres at 1.35 and 4.05 on either
    // side, 4.05 gives 1.35 and -1.35 gives 1.35, so the tap stays on the board.
    Tap(WorldToScreen({x > 0 ? x - 2.7f : x + 2.7f, y, 0.0f}));
    ASSERT_TRUE(runtime->StepUntil([&] { return tutorial->gameObject()->activeSelf(); }, 600));
    runtime->Step(5);
    ASSERT_TRUE(tutorial->gameObject()->activeSelf());
    EXPECT_FALSE(RunEnded());
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Continue);
    EXPECT_FALSE(tutorial->txtTip[0]->activeSelf());
    EXPECT_TRUE(tutorial->txtTip[1]->activeSelf());
    NoteSimple* target = scene.gamePlay->GetNoteNeedTouch();
    expected = WorldToScreen({target->transform().position().x, target->GetBottomPosition() + 2.4f, 0.0f});
    EXPECT_NEAR(handOnScreen().x, expected.x, 1.0f);
    EXPECT_NEAR(handOnScreen().y, expected.y, 6.0f) << "the board settles by one more frame after the miss";
    EXPECT_EQ(Popup(), nullptr) << "the tutorial offers no continue";

    // The next tap closes it and resumes the run.
    Tap(expected);
    // The tap went where the hand pointed, so this also proves that following the guide resumes
    // the run.
    EXPECT_FALSE(tutorial->gameObject()->activeSelf());
    EXPECT_EQ(scene.gamePlay->CurrentGameStage, GameStage::Playing);
}

}  // namespace
