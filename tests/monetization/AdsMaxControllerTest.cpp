#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "monetization/CVAdFormat.h"
#include "monetization/CVAdsEvent.h"
#include "monetization/MAXAdsController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Time.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/sdk/ads/Mediation.h"
#include "platform/ui/RectTransform.h"
#include "tests/monetization/AdsEventTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using engine::sdk::ads::AdsStandIn;
using engine::sdk::ads::AdsStandInSettings;
using engine::sdk::ads::UnitScript;

using adstest::Subscriptions;

/// A headless runtime with the stand-in SDKs on the "test" profile and a controller set up
/// from the built-in unit ids.
class MaxControllerTest : public ::testing::Test {
protected:
    MaxControllerTest() : runtime(0.02f) {
        CVAdsSettings::ResetInstance();
        CVAds::SetIsRemoveAds(false);
        AdsStandIn::Install();
        AdsStandIn::Reset();
        settings.Profile = "test";
        settings.LoadDelay = 0.1f;
        settings.StartDelay = 0.1f;
        settings.CloseButtonDelay = 0.5f;
        ids = *CVAdsSettings::Instance();
    }
    // Restores the default wall clock, since a test may have installed one that it moves by hand.
    ~MaxControllerTest() override {
        AdsStandIn::Reset();
        engine::Time::SetWallClock(nullptr);
    }

    // Returns the live entry in `settings`, created on first use. Each call sets the load delay
    // back to 0.1 s, so a test that wants another delay must assign it after its last call.
    UnitScript& Unit(const std::string& id) {
        auto& script = settings.Units[id];
        script.LoadDelay = 0.1f;
        return script;
    }

    /// Starts the controller: consent, SDK start, set-up; returns once the SDK is ready
    /// (or after `seconds` when it never is).
    MAXAdsController* Start(int bannerPos = 0, bool appOpen = false, bool backup = false, double seconds = 2.0) {
        // The scripts go in before the controller exists, so that its first SDK start and first
        // loads already follow them. The default 2 s limit is 100 frames, enough for 0.5 s of
        // consent and 0.1 s of SDK start.
        AdsStandIn::Configure(settings);
        auto* object = engine::GameObject::Create("Ads");
        controller = object->AddComponent<MAXAdsController>();
        controller->InitializeConsent([this] { ++consentCompleted; }, {}, false);
        controller->SetupSetting(ids, bannerPos, appOpen, backup, false);
        runtime.StepUntil([this] { return controller->IsInitCompleted(); }, static_cast<int>(seconds / 0.02));
        return controller;
    }

    // The extra frame makes up for the cut to a whole number: 3 s at 0.02 s a frame allows 151
    // frames. The result is false when the condition never held, so callers assert on it.
    bool WaitFor(const std::function<bool()>& done, double seconds = 3.0) {
        return runtime.StepUntil(done, static_cast<int>(seconds / runtime.fixedDelta()) + 1);
    }

    // Members are destroyed in reverse order, so the subscriptions go first and the runtime last,
    // after all that was used with it.
    testsupport::HeadlessRuntime runtime;
    AdsStandInSettings settings;
    CVAdsSettings ids;
    MAXAdsController* controller = nullptr;
    int consentCompleted = 0;
    Subscriptions subs;
};

// Steps by hand instead of calling `Start`, to look on both sides of the half second: nothing has
// happened at 0.4 s, and by 0.6 s both the consent callback and the SDK start have come exactly
// once.
TEST_F(MaxControllerTest, ConsentCompletesAfterHalfASecondThenTheSdkStarts) {
    AdsStandIn::Configure(settings);
    auto* object = engine::GameObject::Create("Ads");
    controller = object->AddComponent<MAXAdsController>();
    controller->InitializeConsent([this] { ++consentCompleted; }, {}, false);
    runtime.StepSeconds(0.4);
    EXPECT_EQ(consentCompleted, 0);
    EXPECT_EQ(AdsStandIn::SdkStarts(), 0);
    runtime.StepSeconds(0.2);
    EXPECT_EQ(consentCompleted, 1);
    EXPECT_EQ(AdsStandIn::SdkStarts(), 1);
    EXPECT_TRUE(engine::sdk::mediation::MediationSdk::HasUserConsent());
}

// Preloading needs both the set-up and a ready SDK. The second set-up finds both in place, and
// must not send another request for a unit already requested.
TEST_F(MaxControllerTest, ReadyCheckPreloadsOnceWhicheverArrivesLast) {
    // Set-up before the SDK start, and a second set-up after: the rewarded unit is requested once.
    int rewardedRequests = 0;
    subs.Add(CVAdsEvent::Rewarded::OnAdRequestEvent, [&] { ++rewardedRequests; });
    Start();
    controller->SetupSetting(ids, 0, false, false, false);
    runtime.StepSeconds(0.5);
    EXPECT_EQ(rewardedRequests, 1);
    EXPECT_TRUE(controller->IsRewardedVideoLoaded());
    EXPECT_TRUE(controller->IsInterstitialAdsLoaded());
}

TEST_F(MaxControllerTest, FailedLoadsRetryWithCappedDoublingAndResetOnSuccess) {
    Unit(ids.MAX_AdInterstitialID).Fill = false;
    // With no load delay a failure follows its request at once, so the gap between two requests is
    // the retry wait alone.
    Unit(ids.MAX_AdInterstitialID).LoadDelay = 0.0f;
    std::vector<double> requests;
    subs.Add(CVAdsEvent::Interstitial::OnAdRequestEvent, [&] { requests.push_back(engine::Time::timeAsDouble()); });
    Start();
    // Eight requests give seven gaps, which add up to 2+4+8+16+32+64+64 = 190 s, just inside the
    // 200 s limit.
    WaitFor([&] { return requests.size() >= 8; }, 200.0);
    ASSERT_GE(requests.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(requests[i + 1] - requests[i], expected[i], 0.1) << "retry " << i + 1;

    // A success resets the counter: after a show and close, the next failure waits 2 s again.
    settings.Units[ids.MAX_AdInterstitialID].Fill = true;
    // The failed unit already has a retry pending, up to 64 s away, and that retry is what picks
    // up the new fill. Hence the 70 s limit below.
    AdsStandIn::Configure(settings);
    ASSERT_TRUE(WaitFor([&] { return controller->IsInterstitialAdsLoaded(); }, 70.0));
    EXPECT_EQ(controller->RetryCountInterstitial(), 0);
    // Fill is turned off before the show, so the loaded ad can still be shown but the reload after
    // its close fails.
    settings.Units[ids.MAX_AdInterstitialID].Fill = false;
    AdsStandIn::Configure(settings);
    controller->ShowInterstitialAds();
    runtime.Step(2);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    // Counted straight after the close, so `requests[before]` is the reload and the next entry its
    // first retry. A counter that had not been reset would leave a far longer gap than 2 s.
    const size_t before = requests.size();
    ASSERT_TRUE(WaitFor([&] { return requests.size() >= before + 2; }, 5.0));
    EXPECT_NEAR(requests[before + 1] - requests[before], 2.0, 0.1);
}

// One row of the outcome table. `reward` places the reward before or after the close, or rules it
// out; `rewardDelay` is how many seconds after the close a late one comes; `success` is the
// callback expected.
struct RewardCase {
    const char* name;
    const char* reward;
    float rewardDelay;
    bool displayFails;
    bool success;
};

class RewardOutcomeTest : public MaxControllerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardOutcomeTest, EachShowingEndsInExactlyOneOutcome) {
    const RewardCase& c = GetParam();
    auto& unit = Unit(ids.MAX_AdRewardedID);
    unit.Reward = c.reward;
    unit.RewardDelay = c.rewardDelay;
    unit.DisplayFails = c.displayFails;
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsRewardedVideoLoaded(); }));
    int successes = 0, failures = 0;
    controller->ShowRewardedVideo([&] { ++successes; }, [&] { ++failures; });
    runtime.Step(2);
    // An ad that fails to display never opens, so there is nothing to close. It is also used up:
    // the controller must already report no rewarded video.
    if (!c.displayFails) {
        EXPECT_TRUE(CVAdsEvent::Instance()->IsShowingAds());
        ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    } else {
        EXPECT_FALSE(controller->IsRewardedVideoLoaded());
    }
    // Two seconds outlast the longest reward delay in the table, 0.5 s, so a second callback
    // caused by a late reward would be counted.
    runtime.StepSeconds(2.0);
    EXPECT_EQ(successes + failures, 1);
    EXPECT_EQ(successes, c.success ? 1 : 0);
    EXPECT_FALSE(CVAdsEvent::Instance()->IsShowingAds());
    EXPECT_FALSE(controller->IsRewardedInFlight());
}

// The two late rows sit on either side of the grace period that follows a close: a reward after
// 0.04 s still counts, while one after 0.5 s comes when the showing has already been settled as a
// failure.
INSTANTIATE_TEST_SUITE_P(Matrix, RewardOutcomeTest,
                         ::testing::Values(RewardCase{"RewardBeforeClose", "before", 0.0f, false, true},
                                           RewardCase{"RewardWithinGrace", "after", 0.04f, false, true},
                                           RewardCase{"RewardAfterGrace", "after", 0.5f, false, false},
                                           RewardCase{"NoReward", "never", 0.0f, false, false},
                                           RewardCase{"DisplayFailure", "before", 0.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first showing fails because its reward comes 0.5 s after the close, past the grace period.
// The second is scripted to give none, so any success counted could only be the first reward
// credited to the wrong showing.
TEST_F(MaxControllerTest, LateRewardOfOneShowingDoesNotRewardTheNext) {
    auto& unit = Unit(ids.MAX_AdRewardedID);
    unit.Reward = "after";
    unit.RewardDelay = 0.5f;
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsRewardedVideoLoaded(); }));
    int successes = 0, failures = 0;
    controller->ShowRewardedVideo([&] { ++successes; }, [&] { ++failures; });
    runtime.Step(2);
    AdsStandIn::CloseFullScreen();
    runtime.StepSeconds(1.0);  // the late reward arrives
    ASSERT_EQ(failures, 1);
    settings.Units[ids.MAX_AdRewardedID].Reward = "never";
    AdsStandIn::Configure(settings);
    ASSERT_TRUE(WaitFor([&] { return controller->IsRewardedVideoLoaded(); }));
    controller->ShowRewardedVideo([&] { ++successes; }, [&] { ++failures; });
    runtime.Step(2);
    AdsStandIn::CloseFullScreen();
    runtime.StepSeconds(1.0);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 2);
}

// The second request is refused inside the call, before any frame runs. It must not replace the
// callbacks of the first, which goes on to succeed as usual.
TEST_F(MaxControllerTest, SecondRewardedRequestInFlightFailsAtOnce) {
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsRewardedVideoLoaded(); }));
    int firstSuccess = 0, firstFailure = 0, secondSuccess = 0, secondFailure = 0;
    controller->ShowRewardedVideo([&] { ++firstSuccess; }, [&] { ++firstFailure; });
    controller->ShowRewardedVideo([&] { ++secondSuccess; }, [&] { ++secondFailure; });
    EXPECT_EQ(secondFailure, 1);
    runtime.Step(2);
    AdsStandIn::CloseFullScreen();
    runtime.StepSeconds(1.0);
    EXPECT_EQ(firstSuccess, 1);
    EXPECT_EQ(firstFailure, 0);
    EXPECT_EQ(secondSuccess, 0);
    EXPECT_EQ(secondFailure, 1);
}

// Consent ends at 0.5 s and the first start fails soon after, so one start is counted at 1 s. The
// retries wait 2 s and then 4 s, which the steps of 2.1 s and 4.1 s just cover. Only the third
// start succeeds, so the ready event is raised once and the counter returns to 0.
TEST_F(MaxControllerTest, FailedSdkStartIsRetriedWithBackOff) {
    settings.StartFailures = 2;
    int initEvents = 0;
    subs.Add(CVAdsEvent::OnSDKInitializeSuccessEvent, [&] { ++initEvents; });
    Start(0, false, false, 1.0);
    EXPECT_FALSE(controller->IsInitCompleted());
    EXPECT_EQ(AdsStandIn::SdkStarts(), 1);
    runtime.StepSeconds(2.1);  // first retry after 2 s
    EXPECT_EQ(AdsStandIn::SdkStarts(), 2);
    EXPECT_FALSE(controller->IsInitCompleted());
    runtime.StepSeconds(4.1);  // second retry after 4 s, which succeeds
    EXPECT_EQ(AdsStandIn::SdkStarts(), 3);
    EXPECT_TRUE(WaitFor([&] { return controller->IsInitCompleted(); }, 1.0));
    EXPECT_EQ(initEvents, 1);
    EXPECT_EQ(controller->RetryCountSdkStart(), 0);
    EXPECT_TRUE(WaitFor([&] { return controller->IsRewardedVideoLoaded(); }));
}

TEST_F(MaxControllerTest, FullScreenAdPausesTheGameAndStopsGameTime) {
    struct PauseRecorder : engine::Component {
        std::vector<bool> notices;
        void OnApplicationPause(bool paused) override { notices.push_back(paused); }
    };
    auto* recorder = engine::GameObject::Create("Recorder")->AddComponent<PauseRecorder>();
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsInterstitialAdsLoaded(); }));
    // A scale other than 1 shows that closing the ad restores the value from before the show and
    // does not simply set it to 1.
    engine::Time::SetTimeScale(0.75f);
    controller->ShowInterstitialAds();
    runtime.Step(2);
    EXPECT_EQ(recorder->notices, (std::vector<bool>{true}));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const double before = engine::Time::timeAsDouble();
    // Frames keep running here, yet game time must not move, so the two readings are compared for
    // exact equality.
    runtime.StepSeconds(1.0);
    EXPECT_EQ(engine::Time::timeAsDouble(), before);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    EXPECT_EQ(recorder->notices, (std::vector<bool>{true, false}));
    EXPECT_EQ(engine::Time::timeScale(), 0.75f);
}

TEST_F(MaxControllerTest, OverlayCloseButtonClosesTheAdThroughTheUi) {
    int closed = 0;
    subs.Add(CVAdsEvent::Interstitial::OnAdClosedEvent, [&](const CVAdInfo&) { ++closed; });
    Start();
    ASSERT_TRUE(WaitFor([&] { return controller->IsInterstitialAdsLoaded(); }));
    controller->ShowInterstitialAds();
    runtime.Step(2);
    ASSERT_TRUE(AdsStandIn::IsFullScreenShowing());
    engine::GameObject* close = nullptr;
    // The search includes inactive objects, because the button is still hidden while its countdown
    // runs.
    for (auto* rect : engine::FindObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject()->name() == "ButtonClose")
            close = rect->gameObject();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeInHierarchy());  // the countdown runs first
    // The countdown is 0.5 s and must run on although a full-screen ad stops game time.
    runtime.StepSeconds(0.6);
    ASSERT_TRUE(close->activeInHierarchy());
    const auto centre = close->GetComponent<engine::RectTransform>()->ScreenRect().center();
    // Press and release are pushed in separate frames so that the UI sees a press first and then a
    // release at the same point, which makes a click.
    engine::Input::PushPointer(0, centre, engine::PointerAction::Down);
    runtime.Step();
    engine::Input::PushPointer(0, centre, engine::PointerAction::Up);
    runtime.Step(3);
    EXPECT_FALSE(AdsStandIn::IsFullScreenShowing());
    EXPECT_EQ(closed, 1);
}

// Position 1 is bottom centre, 2 is top centre and 0 means no banner. Going from 1 to 2 moves the
// banner, while going to 0 destroys it and clears its loaded state. `Start` defaults to 0, so the
// other tests run without a banner.
TEST_F(MaxControllerTest, BannerPositionsAndPixelHeight) {
    using engine::sdk::mediation::AdViewPosition;
    using engine::sdk::mediation::MediationSdk;
    settings.Dpi = 440;  // 440 × 50 / 160 = 137.5, rounded half to even: 138
    Start(1);
    EXPECT_TRUE(MediationSdk::IsBannerCreated(ids.MAX_AdBannerID));
    EXPECT_EQ(MediationSdk::BannerPosition(ids.MAX_AdBannerID), AdViewPosition::BottomCenter);
    EXPECT_EQ(controller->GetBannerHeight(), 138);
    controller->UpdateBannerOption(2);
    EXPECT_EQ(MediationSdk::BannerPosition(ids.MAX_AdBannerID), AdViewPosition::TopCenter);
    ASSERT_TRUE(WaitFor([&] { return controller->IsBannerLoaded(); }));
    controller->ShowBanner();
    EXPECT_TRUE(MediationSdk::IsBannerVisible(ids.MAX_AdBannerID));
    controller->UpdateBannerOption(0);
    EXPECT_FALSE(MediationSdk::IsBannerCreated(ids.MAX_AdBannerID));
    EXPECT_FALSE(controller->IsBannerLoaded());
}

// The height is dpi × dp / 160. The exact halves matter here: 424 dpi gives 132.5 and rounds down
// to 132, while 408 dpi gives 127.5 and rounds up to 128. Rounding halves up would return 133 for
// the first.
TEST(AdsBannerHeight, PixelsRoundHalfToEven) {
    struct Case {
        float dpi;
        int dp;
        int px;
    } cases[] = {{420, 50, 131}, {440, 50, 138}, {424, 50, 132}, {408, 50, 128}, {480, 50, 150}, {160, 90, 90},
                 {264, 90, 148} /* 148.5 -> 148 */};
    for (const auto& c : cases)
        EXPECT_EQ(AdmobBannerAds::HeightInPixels(c.dpi, c.dp), c.px) << c.dpi << " dpi, " << c.dp << " dp";
    // The wait is two to the power of the count, capped at 64 s: a count of 9 would otherwise give
    // 512 s. The first retry in the tests above waits 2 s, so it is timed with a count of 1.
    EXPECT_EQ(MAXAdsController::GetRetryTime(0), 1.0f);
    EXPECT_EQ(MAXAdsController::GetRetryTime(1), 2.0f);
    EXPECT_EQ(MAXAdsController::GetRetryTime(9), 64.0f);
}

TEST_F(MaxControllerTest, AppOpenAdExpiresAfterFourHoursAndIsReplaced) {
    auto wall = std::make_shared<engine::ManualWallClock>(std::chrono::system_clock::time_point{} +
                                                          std::chrono::hours(24 * 365 * 50));
    // Installed before the controller starts, so that the ad's load time and the later expiry
    // checks are read from the same clock. Stepping frames does not age the ad; only `Advance`
    // does.
    engine::Time::SetWallClock(wall);
    Start(0, true);
    auto* appOpen = dynamic_cast<AdmobAppOpenAds*>(controller->AppOpenFormat());
    ASSERT_NE(appOpen, nullptr);
    ASSERT_TRUE(WaitFor([&] { return appOpen->HasAd(); }));
    EXPECT_TRUE(controller->IsAppOpenAdsAvailable());
    // Taken as a baseline, so the check below counts only the request made by the expired show.
    const int loads = AdsStandIn::LoadRequests(ids.AndroidAppOpenID);

    wall->Advance(std::chrono::hours(3) + std::chrono::minutes(59));
    EXPECT_TRUE(controller->IsAppOpenAdsAvailable());
    // This brings the age to exactly 4 h, which already counts as expired; at 3 h 59 min the ad
    // was still available.
    wall->Advance(std::chrono::minutes(1));
    EXPECT_FALSE(controller->IsAppOpenAdsAvailable());

    controller->ShowAppOpen();  // destroys the old ad and loads a new one instead of showing
    EXPECT_FALSE(appOpen->HasAd());
    EXPECT_FALSE(AdsStandIn::IsFullScreenShowing());
    EXPECT_EQ(AdsStandIn::LoadRequests(ids.AndroidAppOpenID), loads + 1);
    ASSERT_TRUE(WaitFor([&] { return controller->IsAppOpenAdsAvailable(); }));
    controller->ShowAppOpen();
    runtime.Step(2);
    EXPECT_TRUE(AdsStandIn::IsFullScreenShowing());
    EXPECT_TRUE(CVAdsEvent::Instance()->IsShowingAds());
}

// Each notice that the app is in the foreground would normally show the loaded ad. The first is
// held back by the showing flag, set directly here without a real ad, and the second by the
// removal of ads.
TEST_F(MaxControllerTest, AppOpenStaysBackWhileAnotherAdShowsOrAdsAreRemoved) {
    Start(0, true);
    ASSERT_TRUE(WaitFor([&] { return controller->IsAppOpenAdsAvailable(); }));
    CVAdsEvent::Instance()->SetIsShowingAds(true);
    AdsStandIn::NotifyAppState(true);
    runtime.Step(3);
    EXPECT_FALSE(AdsStandIn::IsFullScreenShowing());
    CVAdsEvent::Instance()->SetIsShowingAds(false);
    CVAds::SetIsRemoveAds(true);
    AdsStandIn::NotifyAppState(true);
    runtime.Step(3);
    EXPECT_FALSE(AdsStandIn::IsFullScreenShowing());
    // With both blocks lifted the same notice does show the ad, which proves that the earlier
    // silence was not for lack of a loaded one.
    CVAds::SetIsRemoveAds(false);
    AdsStandIn::NotifyAppState(true);
    runtime.Step(3);
    EXPECT_TRUE(AdsStandIn::IsFullScreenShowing());
}

}  // namespace

namespace {

TEST_F(MaxControllerTest, BackupInterstitialIsRequestedFirstShownFirstAndNotRequestedAgain) {
    std::vector<std::string> shown;
    subs.Add(CVAdsEvent::Interstitial::OnAdShowEvent, [&](const CVAdInfo& info) { shown.push_back(info.AdID); });
    const std::string& main = ids.MAX_AdInterstitialID;
    const std::string& backup = ids.MAX_AdInterstitialBackupID;
    Start(0, false, /*backup=*/true);
    // `Start` returns when the SDK is ready, so these steps are timed from the preload: 0.8 s
    // falls before the backup request at 1 s, and 1.4 s falls after it.
    runtime.StepSeconds(0.8);
    EXPECT_EQ(AdsStandIn::LoadRequests(backup), 0) << "the backup is requested 1 s after the preload";
    runtime.StepSeconds(0.6);
    EXPECT_EQ(AdsStandIn::LoadRequests(backup), 1);
    EXPECT_EQ(AdsStandIn::LoadRequests(main), 0) << "the main unit waits for a close";
    ASSERT_TRUE(WaitFor([&] { return controller->IsInterstitialAdsLoaded(); }));

    controller->ShowInterstitialAds();
    runtime.Step(2);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    runtime.Step(3);
    ASSERT_EQ(shown, (std::vector<std::string>{backup}));
    EXPECT_EQ(AdsStandIn::LoadRequests(main), 1) << "a close requests the main unit";
    ASSERT_TRUE(WaitFor([&] { return controller->IsInterstitialAdsLoaded(); }));

    // Only the main unit is loaded now, and it is the one shown.
    controller->ShowInterstitialAds();
    runtime.Step(2);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    // Three seconds would be long enough for a delayed request of the backup to appear. The main
    // unit reaches two requests, one for each close.
    runtime.StepSeconds(3.0);
    EXPECT_EQ(shown, (std::vector<std::string>{backup, main}));
    EXPECT_EQ(AdsStandIn::LoadRequests(backup), 1) << "a shown backup is not requested again";
    EXPECT_EQ(AdsStandIn::LoadRequests(main), 2);
}

TEST_F(MaxControllerTest, LoadedBackupIsShownBeforeALoadedMainUnit) {
    std::vector<std::string> shown;
    subs.Add(CVAdsEvent::Interstitial::OnAdShowEvent, [&](const CVAdInfo& info) { shown.push_back(info.AdID); });
    Start(0, false, /*backup=*/true);
    runtime.StepSeconds(1.5);
    // The main unit would otherwise wait for a close, so it is requested by hand. The backup,
    // requested at 1 s, has loaded by now, and the next half second covers the main unit's 0.1 s
    // load.
    controller->RequestInterstitialAds();  // both units loaded
    runtime.StepSeconds(0.5);
    ASSERT_EQ(AdsStandIn::LoadRequests(ids.MAX_AdInterstitialID), 1);
    controller->ShowInterstitialAds();
    runtime.Step(2);
    ASSERT_TRUE(AdsStandIn::CloseFullScreen());
    runtime.Step(3);
    EXPECT_EQ(shown, (std::vector<std::string>{ids.MAX_AdInterstitialBackupID}));
}

TEST_F(MaxControllerTest, BackupThatFailsRetriesOnItsOwnCounterWithoutTouchingTheMainUnit) {
    Unit(ids.MAX_AdInterstitialBackupID).Fill = false;
    Start(0, false, /*backup=*/true);
    runtime.StepSeconds(1.3);  // backup requested at 1 s, fails at 1.1
    EXPECT_EQ(AdsStandIn::LoadRequests(ids.MAX_AdInterstitialBackupID), 1);
    // The retry falls at about 3.1 s and this step ends at 3.5 s. The following one would wait 4 s
    // more, so the count stays at 2. `RetryCountInterstitial` follows the main unit and must
    // remain 0.
    runtime.StepSeconds(2.2);  // retried 2 s later
    EXPECT_EQ(AdsStandIn::LoadRequests(ids.MAX_AdInterstitialBackupID), 2);
    EXPECT_EQ(controller->RetryCountInterstitial(), 0);
    EXPECT_EQ(AdsStandIn::LoadRequests(ids.MAX_AdInterstitialID), 0);
    EXPECT_FALSE(controller->IsInterstitialAdsLoaded());
}

}  // namespace
