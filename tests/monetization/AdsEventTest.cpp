/*
 * Tests the static ad-event hub, the plain records passed through it, and the do-nothing defaults
 * of the base ads controller. Each hub event pairs a listener list with a raise function that
 * calls the listeners at once on the caller's stack. The lists are process-wide, so a test must
 * remove what it adds, either by id or through Subscriptions. The record tests pin exact texts and
 * conversions that other code depends on.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "monetization/AdsController.h"
#include "monetization/CVAdsEvent.h"
#include "tests/monetization/AdsEventTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using adstest::Subscriptions;

TEST(AdsEventHub, RaiseWithoutListenersDoesNothing) {
    // Besides setting up the case, this catches a listener that an earlier test in the same
    // process left behind.
    EXPECT_EQ(CVAdsEvent::Interstitial::OnAdShowEvent.Count(), 0u);
    CVAdsEvent::Interstitial::OnAdShow(CVAdInfo{});
    CVAdsEvent::BannerCollapsible::OnAdClosed(CVAdInfo{});
    CVAdsEvent::OnSDKInitializeSuccess();
}

// Ids belong to additions, not to callables. Two additions give 2 calls per raise; removing the
// first id leaves one, so the total goes 2, 3 and then stays at 3. Removing an unknown id is
// ignored.
TEST(AdsEventHub, SameCallableTwiceIsCalledTwiceAndRemovalIsPerAddition) {
    int calls = 0;
    auto listener = [&calls](const CVAdInfo&) { ++calls; };
    auto first = CVAdsEvent::Rewarded::OnAdShowEvent.Add(listener);
    auto second = CVAdsEvent::Rewarded::OnAdShowEvent.Add(listener);
    CVAdsEvent::Rewarded::OnAdShow(CVAdInfo{});
    EXPECT_EQ(calls, 2);

    CVAdsEvent::Rewarded::OnAdShowEvent.Remove(first);
    CVAdsEvent::Rewarded::OnAdShowEvent.Remove(CVAdsListenerId{999999});  // never added
    CVAdsEvent::Rewarded::OnAdShow(CVAdInfo{});
    EXPECT_EQ(calls, 3);

    CVAdsEvent::Rewarded::OnAdShowEvent.Remove(second);
    CVAdsEvent::Rewarded::OnAdShow(CVAdInfo{});
    EXPECT_EQ(calls, 3);
}

TEST(AdsEventHub, FormatsKeepSeparateListsAndPassTheRecordUnchanged) {
    Subscriptions subs;
    std::vector<std::string> seen;
    // Both listeners have the same signature and differ in their prefix alone, so a raise that
    // reached the wrong list would show up as an "inter" entry.
    subs.Add(CVAdsEvent::Interstitial::OnAdClosedEvent, [&](const CVAdInfo& info) { seen.push_back("inter " + info.AdID); });
    subs.Add(CVAdsEvent::AppOpen::OnAdClosedEvent, [&](const CVAdInfo& info) { seen.push_back("open " + info.AdID); });
    CVAdInfo info;
    info.AdID = "unit-7";
    CVAdsEvent::AppOpen::OnAdClosed(info);
    EXPECT_EQ(seen, (std::vector<std::string>{"open unit-7"}));
}

TEST(AdsEventHub, ListenerAddedDuringRaiseRunsFromTheNextRaise) {
    Subscriptions subs;
    int late = 0;
    bool added = false;
    std::vector<CVAdsListenerId> lateIds;
    subs.Add(CVAdsEvent::OnSDKInitializeSuccessEvent, [&] {
        // Without this flag the second raise would add another late listener. The first raise must
        // not reach the new listener, so late goes 0, then 1.
        if (!added) {
            added = true;
            lateIds.push_back(CVAdsEvent::OnSDKInitializeSuccessEvent.Add([&] { ++late; }));
        }
    });
    CVAdsEvent::OnSDKInitializeSuccess();
    EXPECT_EQ(late, 0);
    CVAdsEvent::OnSDKInitializeSuccess();
    EXPECT_EQ(late, 1);
    // The late listener was added directly, so Subscriptions does not know it. It captures a local
    // by reference and has to leave the process-wide list before the test returns.
    for (auto id : lateIds)
        CVAdsEvent::OnSDKInitializeSuccessEvent.Remove(id);
}

TEST(AdsEventHub, ShowingFlagLivesOnTheInstance) {
    testsupport::HeadlessRuntime runtime;
    // The static query must answer false before this test has asked for the instance, and must
    // follow the instance's flag afterwards.
    EXPECT_FALSE(CVAdsEvent::IsShowingAdsNow());
    CVAdsEvent::Instance()->SetIsShowingAds(true);
    EXPECT_TRUE(CVAdsEvent::IsShowingAdsNow());
    EXPECT_TRUE(CVAdsEvent::Instance()->IsShowingAds());
}

TEST(AdRecords, ErrorTextSpansTwoLines) {
    // The second line starts with a space, and an empty message keeps its label. The app-open
    // hooks send this whole text to analytics as the failure reason, so a change here changes
    // reported data.
    EXPECT_EQ(CVAdError("unit-1", "NoFill").ToString(), "ID: unit-1\n Error by: NoFill");
    EXPECT_EQ(CVAdError("unit-1", "").ToString(), "ID: unit-1\n Error by: ");
}

TEST(AdRecords, ImpressionTextIgnoresTheLocale) {
    CVAdImpressionData data;
    data.Mediation = CVAdsMediation::Admob;
    data.UnitName = "u";
    data.NetworkName = "Google AdMob";
    data.Placement = "home";
    data.Revenue = 0.0125;
    data.Format = "BANNER";
    data.Currency = "USD";
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer behind the
    // returned pointer. Under a German locale, printf-style formatting would write 0,0125. Format
    // and currency are set above but do not appear in the text.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the text must not change either way
    EXPECT_EQ(data.ToString(), "[AdInfo Mediation Admob, ID: u, networkName: Google AdMob, placement: home, revenue: 0.0125]");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(AdRecords, ViewConfigurationConvertsToTheSdkPlacement) {
    CVAdViewConfiguration byPoint(12.5f, 40.0f);
    byPoint.Position = CVAdViewPosition::BottomRight;  // set afterwards: the point still wins
    auto point = byPoint.ToMaxAdViewConfiguration();
    EXPECT_TRUE(point.UseCoordinates);
    EXPECT_FLOAT_EQ(point.XCoordinate, 12.5f);
    EXPECT_FLOAT_EQ(point.YCoordinate, 40.0f);

    // The conversion must keep the numeric value of the position, so the two enums have to agree
    // number for number; reordering one of them breaks placement without a compile error.
    for (auto position : {CVAdViewPosition::TopLeft, CVAdViewPosition::Centered, CVAdViewPosition::BottomRight}) {
        auto named = CVAdViewConfiguration(position).ToMaxAdViewConfiguration();
        EXPECT_FALSE(named.UseCoordinates);
        EXPECT_EQ(static_cast<int>(named.Position), static_cast<int>(position));
    }
}

TEST(AdRecords, SettingsInstanceIsCachedAndReplaceable) {
    CVAdsSettings::ResetInstance();
    CVAdsSettings* first = CVAdsSettings::Instance();
    EXPECT_EQ(first, CVAdsSettings::Instance());
    EXPECT_FALSE(first->MAX_AdRewardedID.empty());
    // This is a copy, so editing it does not touch the cached settings until SetInstance installs
    // it. The final reset keeps "custom" from leaking into later tests.
    CVAdsSettings custom = *first;
    custom.MAX_AdRewardedID = "custom";
    CVAdsSettings::SetInstance(custom);
    EXPECT_EQ(CVAdsSettings::Instance()->RewardedID(), "custom");
    CVAdsSettings::ResetInstance();
}

TEST(AdsControllerBase, DefaultsServeNoAds) {
    testsupport::HeadlessRuntime runtime;
    auto* object = engine::GameObject::Create("controller");
    auto* controller = object->AddComponent<AdsController>();
    EXPECT_FALSE(controller->IsInterstitialAdsLoaded());
    EXPECT_FALSE(controller->IsRewardedVideoLoaded());
    EXPECT_FALSE(controller->IsAppOpenAdsAvailable());
    EXPECT_EQ(controller->GetBannerHeight(), 0);
    EXPECT_EQ(controller->GetMRecHeight(), 0);
    bool called = false;
    // The base class drops both callbacks: neither success nor failure is reported. A controller
    // that really serves rewarded ads must override this, or its caller gets no answer from it.
    controller->ShowRewardedVideo([&] { called = true; }, [&] { called = true; });
    EXPECT_FALSE(called);
}

}  // namespace
