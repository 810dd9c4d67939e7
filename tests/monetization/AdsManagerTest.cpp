/*
 * Tests the ads facade: when an interstitial may be shown, how a rewarded request ends, and which
 * settings gate banners and app-open ads. The fixture boots the facade with a fake controller and
 * remote settings, and the tests play the SDK's part by setting loaded flags, calling the stored
 * reward callbacks and raising hub events. Time is stepped by hand. Several results are queued for
 * the main thread, so a test usually needs another frame before it can look at an outcome.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/CVEventID.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/EventDispatcher.h"
#include "framework/LoadingScreenManager.h"
#include "framework/UILoadingScreenBreakAds.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "framework/templates/PopupLayer.h"
#include "monetization/CVAdsEvent.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"
#include "tests/monetization/AdsManagerTestSupport.h"

namespace {

using adstest::AdsFixture;

// ---------------------------------------------------------------------------------------------
// Interstitial timing rule

class InterstitialRuleTest : public AdsFixture {
public:
    /// Shows the first interstitial of the run at 30 s and closes it at once.
    void ShowFirstInterstitial() {
        // The first interstitial becomes due at 30 s. The test raises the close event itself, and
        // the extra frame runs the queued action that stamps the close time from which the next
        // interval is measured.
        AdvanceTo(30.0f);
        controller->interstitial = true;
        ASSERT_TRUE(ads->ShowInterstitialAds(false, "x"));
        CVAdsEvent::Interstitial::OnAdClosed(CVAdInfo{});
        runtime->Step();
    }
    /// A rewarded request that ends without an ad (offline, no notice).
    void RewardedWithoutAd() {
        // With the network gone and no ad loaded, the request fails without a wait, and the frame
        // delivers that failure. Reachability is then restored so the rest of the row runs online.
        engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::NotReachable);
        ads->ViewRewardedVideo({}, {}, "unlock_song", false);
        runtime->Step();
        engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::ViaLocalAreaNetwork);
    }
};

TEST_F(InterstitialRuleTest, TableOfTheTimingRule) {
    struct Case {
        const char* name;
        bool firstUserShow;
        std::function<void(InterstitialRuleTest&)> before;
        float checkAt;  // seconds since launch
        bool expected;
    } cases[] = {
        {"first interstitial: not before 30 s", true, {}, 29.5f, false},
        {"first interstitial: due at 30 s", true, {}, 30.0f, true},
        {"after the first: 3 games are due 1 s after the close", true,
         [](InterstitialRuleTest& t) {
             t.ShowFirstInterstitial();
             // Has to be set after the first interstitial, because showing one puts the game count
             // back to 0.
             t.ads->CountGamePlayAds = 3;
         },
         31.0f, true},
        {"after the first: 2 games and 29 s since the close wait", true,
         [](InterstitialRuleTest& t) {
             t.ShowFirstInterstitial();
             t.ads->CountGamePlayAds = 2;
         },
         59.0f, false},
        {"after the first: 30 s since the close are due", true, [](InterstitialRuleTest& t) { t.ShowFirstInterstitial(); },
         60.5f, true},
        {"a rewarded request without an ad holds the next one for 15 s", true,
         [](InterstitialRuleTest& t) {
             t.ShowFirstInterstitial();
             // At 65 s the last close is 35 s old, so the interval alone would allow an
             // interstitial; the refusal comes from the rewarded request that ended about 10 s
             // earlier.
             t.AdvanceTo(55.0f);
             t.RewardedWithoutAd();
         },
         65.0f, false},
        {"and lets it go 15 s after the request ended", true,
         [](InterstitialRuleTest& t) {
             t.ShowFirstInterstitial();
             t.AdvanceTo(55.0f);
             // The request ends just after 55 s, so the 15 s are over shortly after 70 s. Checking
             // at 70.2 s leaves room for the frames in between.
             t.RewardedWithoutAd();
         },
         70.2f, true},
        {"ads removed for the player: never", true,
         [](InterstitialRuleTest&) { ProfileManager::Instance()->ChangeRemoveAdsStatus(true, false); }, 40.0f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from default settings, so a value from the previous row cannot leak in.
        // The settings must be in place before Boot, which starts the facade again.
        remote = {};
        remote.IsFirstUserShowInterstitial = c.firstUserShow;
        Boot();
        if (c.before)
            c.before(*this);
        // A failed ASSERT inside a helper returns from that helper alone. This check stops the
        // table instead of judging the rule from a half-prepared state.
        ASSERT_FALSE(HasFatalFailure());
        AdvanceTo(c.checkAt);
        EXPECT_EQ(ads->IsEnoughTimeShowInterstitial(), c.expected);
    }
}

TEST_F(InterstitialRuleTest, FreshInstallWithoutFirstUserInterstitialSaysNoOnceThenFollowsTheTimers) {
    remote.IsFirstUserShowInterstitial = false;
    Boot();
    AdvanceTo(40.0f);
    // Asking has a side effect: the first refusal stores a flag in PlayerPrefs, and the same
    // question at the same moment then gets yes. An additional call to this query, even for
    // logging, would use up the one refusal.
    EXPECT_FALSE(ads->IsEnoughTimeShowInterstitial());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 0), 1);
    EXPECT_TRUE(ads->IsEnoughTimeShowInterstitial());
}

TEST_F(InterstitialRuleTest, ForcedShowStillWaitsForTheFirstDelay) {
    controller->interstitial = true;
    AdvanceTo(20.0f);
    // Forcing does not bypass the 30 s delay before the first interstitial. The placement is
    // recorded even though the show is refused.
    EXPECT_FALSE(ads->ShowInterstitialAds(true, "online"));
    EXPECT_EQ(controller->interstitialShows, 0);
    EXPECT_EQ(ads->InterstitialPlacement(), "online");
    AdvanceTo(30.0f);
    // A non-zero count, so the check for 0 below proves that the show resets it.
    ads->CountGamePlayAds = 2;
    EXPECT_TRUE(ads->ShowInterstitialAds(true, "online"));
    EXPECT_EQ(controller->interstitialShows, 1);
    EXPECT_EQ(ads->CountGamePlayAds, 0);
    EXPECT_TRUE(ads->WasShowAdsFirstTime());
    // After the first, a forced show skips the timers.
    runtime->Step();
    // Neither 30 s nor 3 games have passed since the last show, just one frame, so the rule itself
    // would refuse here.
    EXPECT_TRUE(ads->ShowInterstitialAds(true, "online"));
    EXPECT_EQ(controller->interstitialShows, 2);
}

TEST_F(InterstitialRuleTest, NoInterstitialLoadedIsReportedAsNotReady) {
    // Past the first delay, so the timing rule agrees and the missing ad is the one reason left
    // for the refusal, which is logged once.
    AdvanceTo(31.0f);
    EXPECT_FALSE(ads->ShowInterstitialAds(false, "x"));
    EXPECT_EQ(fakes.analytics.Count("accumulated:ads_interstitial_show_notready"), 1);
}

TEST_F(InterstitialRuleTest, ForceShowBehindTheAdBreakScreen) {
    EXPECT_FALSE(ads->InterstitialForceShow({}, "", true, 1.0f, 0.0f, true));
    const LoadingScreenManager* screens = LoadingScreenManager::Instance();
    EXPECT_FALSE(screens->m_breakAdsScreen->gameObject()->activeSelf()) << "no ad, no ad-break screen";

    controller->interstitial = true;
    ads->CountGamePlayAds = 2;
    int closed = 0;
    // This path is not held to the 30 s first delay. It returns true as soon as the show is
    // scheduled, opens the ad-break screen at once and calls the controller after the 1 s delay.
    ASSERT_TRUE(ads->InterstitialForceShow([&] { ++closed; }, "", true, 1.0f, 0.0f, true));
    EXPECT_TRUE(screens->m_breakAdsScreen->gameObject()->activeSelf());
    engine::Time::SetTimeScale(0.0f);  // the delay runs on real time
    // The steps split around the delay: nothing is shown at 0.9 s, and the ad has been shown by
    // 1.1 s, although game time stands still.
    runtime->StepSeconds(0.9);
    EXPECT_EQ(controller->interstitialShows, 0);
    runtime->StepSeconds(0.2);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(controller->interstitialShows, 1);
    EXPECT_EQ(ads->InterstitialPlacement(), "default");
    // A show on this path resets the game count but does not mark the first interstitial as done,
    // unlike ShowInterstitialAds.
    EXPECT_EQ(ads->CountGamePlayAds, 0);
    EXPECT_FALSE(ads->WasShowAdsFirstTime());
    // The ad's close closes the ad-break screen and runs the caller's close action.
    CVAdsEvent::Interstitial::OnAdClosed(CVAdInfo{});
    runtime->Step(2);
    EXPECT_FALSE(screens->m_breakAdsScreen->gameObject()->activeSelf());
    EXPECT_EQ(closed, 1);
}

// ---------------------------------------------------------------------------------------------
// Rewarded

class RewardedTest : public AdsFixture {
protected:
    // Counters instead of flags, so a callback that runs twice is noticed.
    struct Outcome {
        int success = 0, failure = 0;
    };
    // The callbacks hold the outcome by reference, so it must stay alive until the request has
    // ended.
    void Request(Outcome& out, bool notice = true, const char* placement = "unlock_song") {
        ads->ViewRewardedVideo([&out] { ++out.success; }, [&out] { ++out.failure; }, placement, notice);
    }
    /// One step of the wait: 0.2 s of real time.
    void WaitSteps(int steps) { runtime->Step(4 * steps); }
    // Returns title and description of the first active notification, joined by "|", or an empty
    // text if there is none. Inactive popups in the list are skipped.
    std::string NoticeText() const {
        for (engine::GameObject* p : UIPopUpManager::Instance()->Popups()) {
            if (auto* n = p->GetComponent<UIPopUpNotification>(); n != nullptr && p->activeSelf())
                return n->m_txtTitle->text + "|" + n->m_txtDescription->text;
        }
        return "";
    }
    void WithPopupLayer() {
        RegisterFrameworkTemplates();
        BuildPopupLayer();
        runtime->Step();
    }
};

TEST_F(RewardedTest, OutcomesOfARequest) {
    enum class Net { Online, Offline };
    struct Case {
        const char* name;
        bool skipAds, loaded;
        Net net;
        bool canSkip, interstitialLoaded;
        int backEnd;  // with an ad shown: 1 the reward was earned, 0 not
        int success, failure;
        bool loadingScreen;
        const char* notice;  // "" for none
    } cases[] = {
        {"debug option skips ads", true, false, Net::Offline, false, false, 0, 1, 0, false, ""},
        {"ad loaded and watched", false, true, Net::Online, false, false, 1, 1, 0, true, ""},
        {"ad loaded, closed early", false, true, Net::Online, false, false, 0, 0, 1, true, ""},
        {"no ad, no network", false, false, Net::Offline, false, false, 0, 0, 1, false,
         "Failed|No network available, please connect to the network and try again!"},
        {"no ad online: the wait runs out", false, false, Net::Online, false, false, 0, 0, 1, true,
         "Failed|No ads available right now. Please try again later."},
        {"no ad online, skip allowed", false, false, Net::Online, true, false, 0, 1, 0, true, ""},
        {"no ad offline, skip allowed still fails", false, false, Net::Offline, true, false, 0, 0, 1, false,
         "Failed|No network available, please connect to the network and try again!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote = {};
        remote.RewardedCanSkip = c.canSkip;
        Boot();
        WithPopupLayer();
        SetSkipAds(c.skipAds);
        controller->rewarded = c.loaded;
        controller->interstitial = c.interstitialLoaded;
        engine::net::Reachability::SetForTesting(c.net == Net::Online
                                                     ? engine::net::NetworkReachability::ViaLocalAreaNetwork
                                                     : engine::net::NetworkReachability::NotReachable);
        Outcome out;
        Request(out);
        // Holds even for rows decided immediately, such as the debug option or no network. Callers
        // can therefore finish their own work after the call before a callback runs.
        EXPECT_EQ(out.success + out.failure, 0) << "never inside the call";
        EXPECT_EQ(LoadingShown(), c.loadingScreen);
        if (c.loaded) {
            ASSERT_EQ(controller->rewardedShows, 1);
            EXPECT_EQ(fakes.analytics.Count("accumulated:ads_rewarded_show_ready"), 1);
            (c.backEnd == 1 ? controller->rewardSuccess : controller->rewardFailure)();
        }
        // Thirty steps make 6 s, enough for the longest row, where the 5 s wait has to run out
        // before the outcome arrives.
        WaitSteps(30);
        EXPECT_EQ(out.success, c.success);
        EXPECT_EQ(out.failure, c.failure);
        EXPECT_FALSE(LoadingShown()) << "every outcome closes the loading screen";
        EXPECT_EQ(NoticeText(), c.notice);
        EXPECT_FALSE(ads->IsRewardedInFlight());
        SetSkipAds(false);
    }
}

TEST_F(RewardedTest, WaitEndsAfterItsTwentySixthStepOnRealTime) {
    engine::Time::SetTimeScale(0.0f);
    int started = 0, completed = 0;
    EventDispatcher::Instance()->RegisterListener(CVEventID::AdsStartWaitToShow, [&](const EventParam&) { ++started; });
    EventDispatcher::Instance()->RegisterListener(CVEventID::AdsWaitCompleted, [&](const EventParam&) { ++completed; });
    Outcome out;
    Request(out, false);
    EXPECT_EQ(started, 1);
    // One wait step is four frames of 0.05 s. After 25 steps the total is 5.0 s, and the wait ends
    // only when the total exceeds the limit, which happens at step 26 with 5.2 s.
    WaitSteps(25);
    EXPECT_EQ(out.failure, 0) << "25 steps make 5 s, which does not exceed the limit";
    EXPECT_TRUE(LoadingShown());
    WaitSteps(1);
    // The wait ends in the step above, but its outcome is handed to the main thread, so one more
    // frame is needed before the callback has run.
    runtime->Step();
    EXPECT_EQ(out.failure, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(fakes.analytics.Count("accumulated:ads_rewarded_show_notready"), 1);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(RewardedTest, AdThatLoadsDuringTheWaitShows) {
    Outcome out;
    Request(out);
    WaitSteps(5);
    // The wait polls the controller on its steps. The ad turns up after 1 s and is shown at the
    // next step, without a new request from the caller.
    controller->rewarded = true;
    WaitSteps(1);
    ASSERT_EQ(controller->rewardedShows, 1);
    controller->rewardSuccess();
    runtime->Step();
    EXPECT_EQ(out.success, 1);
    EXPECT_EQ(out.failure, 0);
}

TEST_F(RewardedTest, OnlyALoadFailureOfThisWaitEndsIt) {
    // Before any request opened the loading screen, a failure is not remembered.
    CVAdsEvent::Rewarded::OnAdRequestFailed(CVAdError{"unit", "no fill"});
    EXPECT_FALSE(ads->IsRewardedLoadFailed());

    Outcome first;
    Request(first, false);
    WaitSteps(2);
    CVAdsEvent::Rewarded::OnAdRequestFailed(CVAdError{"unit", "no fill"});
    WaitSteps(1);
    runtime->Step();
    EXPECT_EQ(first.failure, 1) << "a failure during the wait ends it at the next step";

    // A failure between requests is remembered, but a new wait starts without it.
    CVAdsEvent::Rewarded::OnAdRequestFailed(CVAdError{"unit", "no fill"});
    EXPECT_TRUE(ads->IsRewardedLoadFailed());
    Outcome second;
    // Starting a request clears the remembered failure. If it did not, this wait would end at its
    // first step, yet it is still running after three.
    Request(second, false);
    WaitSteps(3);
    EXPECT_EQ(second.failure, 0);
    // A load that succeeds clears a failure reported before it.
    CVAdsEvent::Rewarded::OnAdRequestFailed(CVAdError{"unit", "no fill"});
    CVAdsEvent::Rewarded::OnAdRequestSuccess(CVAdInfo{});
    WaitSteps(3);
    EXPECT_EQ(second.failure, 0);
    // The total is now 31 steps, past the 26 at which the wait runs out, so this failure comes
    // from the time limit.
    WaitSteps(25);
    EXPECT_EQ(second.failure, 1);
}

TEST_F(RewardedTest, WaitEndsAtOnceWithoutAStartedSdk) {
    // While the SDK has not started, waiting for a load is pointless: the request fails within two
    // frames instead of after the usual 26 steps.
    controller->SetInitCompleted(false);
    Outcome out;
    Request(out, false);
    runtime->Step(2);
    EXPECT_EQ(out.failure, 1);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(RewardedTest, KeepLoadingStillHasAnUpperBound) {
    remote.RewardedAdsKeepLoading = true;
    ApplyRemote();
    Outcome out;
    Request(out, false);
    // Stops 1 s short of the fixed maximum, with the request still open. The next 1.5 s go 0.5 s
    // beyond it and must end the request, so the loading screen cannot stay up forever.
    runtime->StepSeconds(AdsManager::MAX_REWARDED_WAIT - 1.0f);
    EXPECT_EQ(out.failure, 0) << "keep-loading waits past the remote limit";
    runtime->StepSeconds(1.5f);
    EXPECT_EQ(out.failure, 1);
}

TEST_F(RewardedTest, OneOutcomePerRequestAndOneRequestAtATime) {
    controller->rewarded = true;
    Outcome first, second;
    Request(first);
    // The refused request must leave the running one alone: the controller still counts one show,
    // and the failure goes to the second caller.
    Request(second);
    runtime->Step();
    EXPECT_EQ(second.failure, 1) << "a second request while one is in flight fails at once";
    EXPECT_EQ(controller->rewardedShows, 1);
    EXPECT_EQ(ads->RewardedPlacement(), "unlock_song");
    // A back end that reports both outcomes still reaches the caller once.
    controller->rewardSuccess();
    controller->rewardFailure();
    controller->rewardSuccess();
    runtime->Step(2);
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(first.failure, 0);
    // Once it ended, the next request goes through.
    Outcome third;
    Request(third);
    // A second show proves that the in-flight mark was cleared; otherwise this request would have
    // been refused like the one above.
    EXPECT_EQ(controller->rewardedShows, 2);
}

TEST_F(RewardedTest, OutcomeRunsOnALaterFrameAndStampsTheRewardedTime) {
    controller->rewarded = true;
    Outcome out;
    Request(out);
    controller->rewardSuccess();
    EXPECT_EQ(out.success, 0) << "handed to the main thread";
    runtime->Step();
    EXPECT_EQ(out.success, 1);
    // This too is a time stamp: it marks when the request ended, and the tolerance allows for one
    // frame of 0.05 s. The interstitial rule's 15 s hold after a rewarded request is counted from
    // its end.
    EXPECT_NEAR(ads->CountTimeRewardedAds(), engine::Time::time(), 0.06f);
}

// ---------------------------------------------------------------------------------------------
// Banner, app-open and the gates

TEST_F(AdsFixture, GatesOfBannerAndAppOpen) {
    // The gates differ. Position 0 turns off the banner but not app-open ads, while removed ads
    // turn off both. The height drops to 0 only under the debug option, so a non-zero height does
    // not mean that a banner is available.
    struct Case {
        const char* name;
        int bannerPosition;
        bool skipAds, removed;
        bool bannerAvailable;
        int bannerShows;
        int32_t height;
        int appOpenShows;
    } cases[] = {
        {"banner at the bottom", 1, false, false, true, 1, 168, 1},
        {"no banner position", 0, false, false, false, 0, 168, 1},
        {"debug option skips ads", 1, true, false, true, 0, 0, 0},
        {"ads removed for the player", 1, false, true, false, 0, 168, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote = {};
        remote.BannerPosition = c.bannerPosition;
        // Boot also gives the row fresh controller counters, which is why exact counts such as one
        // hide can be expected in each row.
        Boot();
        SetSkipAds(c.skipAds);
        if (c.removed)
            ProfileManager::Instance()->ChangeRemoveAdsStatus(true, false);
        EXPECT_EQ(ads->IsBannerAvailable(), c.bannerAvailable);
        ads->ShowBanner();
        EXPECT_EQ(controller->bannerShows, c.bannerShows);
        EXPECT_EQ(ads->GetBannerHeight(), c.height);
        ads->ShowAppOpenAds();
        EXPECT_EQ(controller->appOpenShows, c.appOpenShows);
        ads->HideBanner();
        EXPECT_EQ(controller->bannerHides, 1) << "hiding is never gated";
        SetSkipAds(false);
    }
}

TEST_F(AdsFixture, SetUpOnceThenUpdatesAndReadiness) {
    EXPECT_EQ(controller->setupCalls, 1);
    // The first set of remote values sets the controller up; applying values again goes to its
    // update path. A second setup call would mean that the controller had been initialised twice.
    ApplyRemote();
    EXPECT_EQ(controller->setupCalls, 1);
    EXPECT_GE(controller->updateCalls, 1);
    ads->InitConsent(false);
    // Finished consent and a started SDK are separate states. The second changes when the hub
    // reports success, and the same call posts the dispatcher event, with no frame in between.
    EXPECT_TRUE(ads->IsConsentCompleted());
    EXPECT_FALSE(ads->IsInitSDKSuccess());
    int posted = 0;
    EventDispatcher::Instance()->RegisterListener(CVEventID::AdsSDKInitSuccess, [&](const EventParam&) { ++posted; });
    CVAdsEvent::OnSDKInitializeSuccess();
    EXPECT_TRUE(ads->IsInitSDKSuccess());
    EXPECT_EQ(posted, 1);
}

TEST_F(AdsFixture, InstalledAsTheAdsServiceUntilDestroyed) {
    AdsManager::InstallAsService();
    EXPECT_EQ(&services::Ads(), static_cast<services::IAds*>(ads));
    // The facade has to withdraw itself both as the service and from the hub lists. After this
    // line the pointer serves for comparison only and must not be dereferenced.
    engine::DestroyImmediate(ads->gameObject());
    runtime->Step();
    EXPECT_NE(&services::Ads(), static_cast<services::IAds*>(ads));
    CVAdsEvent::Interstitial::OnAdShow(CVAdInfo{});  // no listener of the dead facade is left
    // The lists live as long as the process, so a hook left here would call into a destroyed
    // object at the next raise.
    EXPECT_EQ(CVAdsEvent::Interstitial::OnAdShowEvent.Count(), 0u);
}

}  // namespace
