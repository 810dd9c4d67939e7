#include <gtest/gtest.h>

#include <string>

#include "app/scenes/BuildList.h"
#include "app/scenes/HeadlessDemo.h"
#include "app/settings/DeploymentSettings.h"
#include "app/startup/AppServices.h"
#include "framework/LoadingScreenManager.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "framework/services/Services.h"
#include "gameplay/GameStage.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/SongViewFlags.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UIPopUpContinue.h"
#include "home/UIMenuHomeController.h"
#include "monetization/AdsManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"
#include "tests/support/Headless.h"

namespace {

using engine::sdk::ads::AdsStandIn;
using engine::sdk::ads::AdsStandInSettings;

int ActiveScene() {
    return engine::SceneManager::GetActiveScene().buildIndex;
}

/// The game as it launches, with the ad stand-ins on a chosen profile and the headless demo
/// playing by touch; the test drives the menus.
class AdsLoopTest : public ::testing::Test {
protected:
    void Launch(const std::string& profile) {
        // Each step advances the game by 1/60 s, which is why the helpers below turn seconds into
        // steps by multiplying by 60.
        runtime = std::make_unique<testsupport::HeadlessRuntime>(1.0f / 60.0f);
        // These statics outlive a fixture, so they are set back here or a launch would start with
        // what an earlier test left in them.
        SongViewFlags::IsTabSearchEnable = false;
        SongViewFlags::IsSongCustomCover = false;
        UIMenuHomeController::m_CountOpenHomeScene = 0;
        AdsStandIn::Install();
        AdsStandIn::Reset();
        // The app hands the settings file's ad profile to the stand-ins.
        DeploymentSettings deployment;
        deployment.Ads.Profile = profile;
        // Ads become ready a short while after they are requested, so the tests wait for
        // HasVideoRewawrded before pressing a button that needs one.
        deployment.Ads.LoadDelay = 0.2f;
        services = std::make_unique<AppServices>(deployment);
        RegisterBuildList(deployment);
        engine::World::Get().SwapScene(SceneID::SplashScreen);
        demo = engine::GameObject::Create("HeadlessDemo")->AddComponent<HeadlessDemo>();
        demo->DrivesMenus = false;
    }
    void TearDown() override {
        // The runtime goes before the services, explicitly, since the members' own destruction
        // would run the other way round. The demo pointer is not used after this point.
        runtime.reset();
        services.reset();
        AdsStandIn::Reset();
        AdsStandIn::Configure(AdsStandInSettings{});
        AdsManager::SetControllerFactory({});
    }
    bool Reach(int scene, double seconds) {
        // The limit is in simulated time, not wall time: 20 seconds allow 1200 steps.
        return runtime->StepUntil([scene] { return ActiveScene() == scene; }, static_cast<int>(seconds * 60.0));
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        return runtime->StepUntil(done, static_cast<int>(seconds * 60.0));
    }
    /// A song cell of the scene whose song is still locked behind an ad.
    TQ_UISongListItem* LockedCell() const {
        for (TQ_UISongListItem* cell : engine::FindObjectsOfType<TQ_UISongListItem>()) {
            // The button must be visible through its parents too, which rules out cells in a
            // hidden panel. Requiring song data lets the callers dereference SongData() directly.
            if (cell->m_btnPlayAds != nullptr && cell->m_btnPlayAds->activeInHierarchy() && cell->SongData())
                return cell;
        }
        return nullptr;
    }
    std::string NoticeText() const {
        // No popup manager counts as no notice, so this can be polled at any moment of a launch.
        UIPopUpManager* popups = UIPopUpManager::Instance();
        if (popups == nullptr)
            return "";
        for (engine::GameObject* p : popups->Popups()) {
            if (auto* n = p->GetComponent<UIPopUpNotification>(); n != nullptr && p->activeSelf())
                return n->m_txtDescription->text;
        }
        return "";
    }

    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    std::unique_ptr<AppServices> services;
    HeadlessDemo* demo = nullptr;
};

TEST_F(AdsLoopTest, SinglePlayerLoopWithTheStandInsServingAds) {
    Launch("test");
    ASSERT_TRUE(Reach(SceneID::MainGame, 20)) << "a first launch goes straight to the first song";
    AdsManager* ads = AdsManager::Instance();
    // The cast compares addresses as the interface type, so the check holds only if the facade
    // hands out this very manager object.
    ASSERT_EQ(&services::Ads(), static_cast<services::IAds*>(ads)) << "the app serves ads through the facade";
    EXPECT_TRUE(ads->IsInitSDKSuccess());

    // The result of a song that took over 30 s: the first interstitial of the run is due; it
    // shows behind the ad-break screen and its close leads to the free-song gift.
    ASSERT_TRUE(Reach(SceneID::GameResult, 240));
    ASSERT_GE(engine::Time::time(), 30.0f);
    ASSERT_TRUE(StepUntil([] { return AdsStandIn::IsFullScreenShowing(); }, 5)) << "an interstitial shows";
    // The test plays the part of the user closing the ad. The result screen must then stop waiting
    // within 3 seconds, or 180 steps.
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    auto* result = engine::FindObjectOfType<TQ_ResultController>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !result->IsWaitInterstitialAds(); }, 3));
    EXPECT_EQ(ads->CountGamePlayAds, 0);
    // The clock had already passed 30 s before the ad closed, so a value taken from it at the
    // close lies above 30.
    EXPECT_GT(ads->CountTimeInterstitialAds(), 30.0f) << "the close time is the rule's new start";
    EXPECT_FALSE(ads->IsEnoughTimeShowInterstitial()) << "the next one waits";

    // A locked song's cell: the rewarded ad plays, its reward unlocks the song and plays it.
    TQ_UISongListItem* cell = LockedCell();
    ASSERT_NE(cell, nullptr) << "the result screen offers a locked song";
    // Copied, because the cell belongs to the result screen and the song is checked again after
    // the game has moved to another scene.
    const SongDataModel song = *cell->SongData();
    // Confirms the song is not owned beforehand, so that owning it later can be put down to the
    // reward.
    ASSERT_FALSE(ProfileManager::Instance()->IsOwnedSongPremium(song));
    ASSERT_TRUE(StepUntil([&] { return ads->HasVideoRewawrded(); }, 5));
    cell->OnButtonPlayAds();
    ASSERT_TRUE(StepUntil([] { return AdsStandIn::IsFullScreenShowing(); }, 3)) << "the rewarded ad shows";
    // Lets the ad stay up for ten frames before it is closed.
    runtime->Step(10);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    ASSERT_TRUE(Reach(SceneID::MainGame, 20)) << "the unlocked song plays";
    EXPECT_TRUE(ProfileManager::Instance()->IsOwnedSongPremium(song));

    // A miss after some points offers the continue; a watched ad continues the run.
    auto* play = engine::FindObjectOfType<GlimmersetGamePlay>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(StepUntil(
        [&] { return play->CurrentGameStage == GameStage::Playing && GlimmersetGamePlay::NumTileConsumed >= 3; }, 30));
    demo->SetEnabled(false);  // the player looks away: the next tile is missed
    UIPopUpContinue* offer = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Looked up again on each step, since the popup may not exist yet or may exist while
            // still hidden.
            offer = engine::FindObjectOfType<UIPopUpContinue>();
            return offer != nullptr && offer->gameObject()->activeInHierarchy();
        },
        10)) << "stage " << static_cast<int>(play->CurrentGameStage) << " scene " << ActiveScene() << " consumed "
             << GlimmersetGamePlay::NumTileConsumed << " tutorial " << GlimmersetGamePlay::IsTutorialFirstGame;
    ASSERT_TRUE(StepUntil([&] { return ads->HasVideoRewawrded(); }, 5));
    // Read before the ad, so the check below is for exactly one more continue, whatever the count
    // was.
    const int continues = play->NumContinue;
    offer->OnButtonReviveAds();
    ASSERT_TRUE(StepUntil([] { return AdsStandIn::IsFullScreenShowing(); }, 3));
    runtime->Step(10);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    // The demo is still off here, so no touch from it can move the run on before the Continue
    // stage is seen.
    ASSERT_TRUE(StepUntil([&] { return play->CurrentGameStage == GameStage::Continue; }, 2));
    EXPECT_EQ(play->NumContinue, continues + 1);
    EXPECT_EQ(ActiveScene(), SceneID::MainGame) << "the run goes on";
    // The demo's touches resume the run, taking the stage from Continue back to Playing.
    demo->SetEnabled(true);
    ASSERT_TRUE(StepUntil([&] { return play->CurrentGameStage == GameStage::Playing; }, 10))
        << "the next tap resumes the run";
}

TEST_F(AdsLoopTest, WithTheNoneProfileUnlockButtonsExplainThatNoAdIsAvailable) {
    Launch("none");
    ASSERT_TRUE(Reach(SceneID::MainGame, 20));
    ASSERT_TRUE(Reach(SceneID::GameResult, 240)) << "the game runs as without ads";
    // Two simulated seconds on the result screen give an interstitial time to appear, so its
    // absence means something.
    runtime->Step(120);
    EXPECT_FALSE(AdsStandIn::IsFullScreenShowing()) << "nothing fills";
    TQ_UISongListItem* cell = LockedCell();
    ASSERT_NE(cell, nullptr);
    const SongDataModel song = *cell->SongData();
    cell->OnButtonPlayAds();
    // Waits for any notice text first; the next check then looks for the expected words within it,
    // so the rest of the wording may change.
    ASSERT_TRUE(StepUntil([&] { return !NoticeText().empty(); }, 8)) << "a notice explains the missing ad";
    EXPECT_NE(NoticeText().find("No ads available"), std::string::npos) << NoticeText();
    // A failed request must leave things as they were: the song stays locked and the player stays
    // on the result screen.
    EXPECT_FALSE(ProfileManager::Instance()->IsOwnedSongPremium(song));
    EXPECT_EQ(ActiveScene(), SceneID::GameResult);
    EXPECT_FALSE(LoadingScreenManager::Instance()->IsLoading() &&
                 AdsManager::Instance()->IsRewardedInFlight());
}

}  // namespace
