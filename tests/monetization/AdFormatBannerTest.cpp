#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "monetization/CVAdFormat.h"
#include "monetization/CVAdsEvent.h"
#include "platform/runtime/GameObject.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/sdk/ads/MobileAds.h"
#include "tests/support/Headless.h"

namespace {

using engine::sdk::ads::AdsStandIn;
using engine::sdk::ads::AdsStandInSettings;
namespace mobileads = engine::sdk::mobileads;

const std::string kUnit = "banner-unit";

/// The mobile-ads banners on the stand-in SDK ("test" profile, started), with hub listeners
/// removed at the end.
class AdFormatBannerTest : public ::testing::Test {
protected:
    // The order matters: the runtime is declared first and so exists before the SDK starts, and
    // the profile is configured before Initialize. The start is not immediate, so the constructor
    // steps until it is reported, with a bound so that a start that never completes cannot hang
    // the test.
    AdFormatBannerTest() : runtime(0.05f) {
        AdsStandIn::Install();
        AdsStandIn::Reset();
        settings.Profile = "test";
        settings.LoadDelay = 0.1f;
        AdsStandIn::Configure(settings);
        mobileads::MobileAds::Initialize({});
        runtime.StepUntil([] { return mobileads::MobileAds::IsInitialized(); }, 100);
    }
    ~AdFormatBannerTest() override {
        for (auto& remove : removers)
            remove();
        AdsStandIn::Reset();
    }

    // Edits the fixture's own copy of the settings and sends it whole, so the profile and the
    // general delay survive a change to one unit. Tests call it in mid-run to make later loads
    // fail or succeed.
    void Fill(bool fill) {
        settings.Units[kUnit].Fill = fill;
        settings.Units[kUnit].LoadDelay = 0.1f;
        AdsStandIn::Configure(settings);
    }

    // The remover holds the list by reference and the id by value, so the list must outlive the
    // fixture, as the hub's static lists do.
    template <class List, class F>
    void Listen(List& list, F&& f) {
        auto id = list.Add(std::forward<F>(f));
        removers.push_back([&list, id] { list.Remove(id); });
    }

    // Puts each component on a GameObject of its own, so one test can hold several formats and
    // destroy one without touching the others.
    template <class T>
    T* Make() {
        return engine::GameObject::Create("Ads")->AddComponent<T>();
    }

    testsupport::HeadlessRuntime runtime;
    AdsStandInSettings settings;
    std::vector<std::function<void()>> removers;
};

TEST_F(AdFormatBannerTest, BannerLoadsOneSecondAfterInitialisationAtItsPosition) {
    struct Case {
        int target;
        bool loads;
        mobileads::AdPosition position;
    };
    // Target 1 puts the banner at the bottom, 2 and -1 put it at the top, and 0 loads nothing
    // although the format still reports itself enabled.
    const Case cases[] = {
        {1, true, mobileads::AdPosition::Bottom},
        {2, true, mobileads::AdPosition::Top},
        {-1, true, mobileads::AdPosition::Top},
        {0, false, mobileads::AdPosition::Top},
    };
    for (const Case& c : cases) {
        // Banners of earlier rows stay alive, so each row needs its own unit for its request count
        // to start at 0: target 2 gives "banner-unit2", target -1 gives "banner-unit-1".
        const std::string unit = kUnit + std::to_string(c.target);
        auto* banner = Make<AdmobBannerAds>();
        banner->Initialize(unit, c.target);
        EXPECT_TRUE(banner->IsEnable());
        runtime.StepSeconds(0.9);
        EXPECT_EQ(AdsStandIn::LoadRequests(unit), 0) << "target " << c.target;
        // The clock is now 1.4 s past Initialize: the request went out at 1 s and, with the 0.1 s
        // load delay, was filled at about 1.1 s.
        runtime.StepSeconds(0.5);
        EXPECT_EQ(AdsStandIn::LoadRequests(unit), c.loads ? 1 : 0) << "target " << c.target;
        // Fatal on purpose, since the checks below dereference the view. For target 0 the view
        // must still be null.
        ASSERT_EQ(banner->View() != nullptr, c.loads) << "target " << c.target;
        if (c.loads) {
            EXPECT_EQ(banner->View()->Position(), c.position) << "target " << c.target;
            EXPECT_TRUE(banner->IsAvailable()) << "target " << c.target;
        }
    }
}

TEST_F(AdFormatBannerTest, BannerStaysHiddenUntilShownAndHidesAgain) {
    auto* banner = Make<AdmobBannerAds>();
    banner->Initialize(kUnit, 1);
    runtime.StepSeconds(1.5);
    ASSERT_TRUE(banner->IsAvailable());
    // Availability and visibility are separate states: a finished load makes the banner available
    // but leaves its view hidden until Show is called.
    EXPECT_FALSE(banner->View()->IsVisible()) << "loaded without a show request";
    EXPECT_FALSE(banner->IsShowing());
    banner->Show();
    EXPECT_TRUE(banner->View()->IsVisible());
    EXPECT_TRUE(banner->IsShowing());
    banner->Hide();
    EXPECT_FALSE(banner->View()->IsVisible());
    EXPECT_FALSE(banner->IsShowing());
}

TEST_F(AdFormatBannerTest, BannerShownBeforeItsLoadAppearsOnceLoaded) {
    auto* banner = Make<AdmobBannerAds>();
    banner->Initialize(kUnit, 1);
    banner->Show();
    // The show request is remembered, but IsShowing stays false while there is no loaded banner.
    // The load that completes at about 1.1 s then makes the view visible without a second call.
    EXPECT_FALSE(banner->IsShowing());
    runtime.StepSeconds(1.5);
    ASSERT_TRUE(banner->IsAvailable());
    EXPECT_TRUE(banner->View()->IsVisible());
}

TEST_F(AdFormatBannerTest, FailedLoadsRetryWithDoublingDelaysThenSucceedAndReset) {
    Fill(false);
    int failures = 0, successes = 0;
    Listen(CVAdsEvent::Banner::OnAdRequestFailedEvent, [&](const CVAdError&) { ++failures; });
    Listen(CVAdsEvent::Banner::OnAdRequestSuccessEvent, [&](const CVAdInfo&) { ++successes; });
    auto* banner = Make<AdmobBannerAds>();
    banner->Initialize(kUnit, 1);
    // Load at 1 s, fails at 1.1; retries at 3.1 (2 s) and 7.1 (4 s).
    runtime.StepSeconds(1.2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(banner->RetryCount(), 1);
    // The clock reaches 3.0 s, just short of the first retry at 3.1 s, so the count must still be
    // 1. The next 0.3 s cover both that retry and its failure.
    runtime.StepSeconds(1.8);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), 1);
    runtime.StepSeconds(0.3);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), 2);
    EXPECT_EQ(failures, 2);
    // Now at 6.9 s, which is later than a second 2 s delay would allow, so an unchanged count
    // proves that the delay has doubled to 4 s.
    runtime.StepSeconds(3.6);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), 2);
    // Filling is switched on before the third request leaves, so that request succeeds. Success
    // also sets the retry count back to 0, and a later failure would start again from the short
    // delay.
    Fill(true);
    runtime.StepSeconds(1.0);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), 3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(banner->RetryCount(), 0);
    EXPECT_TRUE(banner->IsAvailable());
}

TEST_F(AdFormatBannerTest, DestroyRemovesTheViewAndADestroyedFormatStopsRetrying) {
    auto* banner = Make<AdmobBannerAds>();
    banner->Initialize(kUnit, 1);
    runtime.StepSeconds(1.5);
    banner->Show();
    ASSERT_TRUE(banner->View()->IsVisible());
    banner->DestroyAds();
    EXPECT_EQ(banner->View(), nullptr);
    EXPECT_FALSE(banner->IsAvailable());
    EXPECT_FALSE(banner->IsShowing());
    banner->Show();  // nothing to show
    EXPECT_FALSE(banner->IsShowing());

    // A component destroyed while its retry waits: no further load, no crash.
    Fill(false);
    int failures = 0;
    Listen(CVAdsEvent::Banner::OnAdRequestFailedEvent, [&](const CVAdError&) { ++failures; });
    // Load sends its request at once, without the one-second wait that follows Initialize, so 0.3
    // s are enough for the request and its failure.
    banner->Load();
    runtime.StepSeconds(0.3);
    ASSERT_EQ(failures, 1);
    // Taken after the failure, so it already includes the first load and the failed one. The retry
    // would be due 2 s after the failure, well inside the 5 s stepped below.
    const int requests = AdsStandIn::LoadRequests(kUnit);
    engine::Destroy(banner->gameObject());
    runtime.StepSeconds(5.0);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), requests);
    EXPECT_EQ(failures, 1);
}

TEST_F(AdFormatBannerTest, CollapsibleLoadsOnlyAtTheBottomWhenAskedAndStartsHidden) {
    auto* collapsible = Make<AdmobBannerCollapsible>();
    collapsible->Initialize(kUnit, 1);
    runtime.StepSeconds(2.0);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), 0) << "initialisation does not load";
    EXPECT_FALSE(collapsible->IsEnable());

    // Load is called explicitly here, so the missing request comes from the target and not from a
    // load nobody asked for.
    auto* top = Make<AdmobBannerCollapsible>();
    top->Initialize("top-unit", 2);
    top->Load();
    runtime.StepSeconds(0.5);
    EXPECT_EQ(AdsStandIn::LoadRequests("top-unit"), 0) << "target 2 never loads";
    EXPECT_EQ(top->View(), nullptr);

    collapsible->Load();
    // The view exists as soon as Load returns, before any frame has run; availability follows
    // after the load delay.
    ASSERT_NE(collapsible->View(), nullptr);
    EXPECT_EQ(collapsible->View()->Position(), mobileads::AdPosition::Bottom);
    // The request carries the extra that asks for a collapsible banner anchored at the bottom. A
    // missing key makes at() throw, which also fails the test.
    EXPECT_EQ(collapsible->View()->LastRequest().Extras.at("collapsible"), "bottom");
    runtime.StepSeconds(0.3);
    ASSERT_TRUE(collapsible->IsAvailable());
    EXPECT_FALSE(collapsible->View()->IsVisible());
    collapsible->Show();
    EXPECT_TRUE(collapsible->View()->IsVisible());
    EXPECT_TRUE(collapsible->IsShowing());
    collapsible->Hide();
    EXPECT_FALSE(collapsible->View()->IsVisible());
    EXPECT_FALSE(collapsible->IsShowing());
    collapsible->DestroyAds();
    EXPECT_EQ(collapsible->View(), nullptr);
    EXPECT_FALSE(collapsible->IsAvailable());
}

TEST_F(AdFormatBannerTest, CollapsibleRetriesFailedLoadsAndReportsPaidAsABanner) {
    Fill(false);
    int failures = 0;
    std::vector<CVAdImpressionData> bannerPaid;
    int globalPaid = 0;
    Listen(CVAdsEvent::BannerCollapsible::OnAdRequestFailedEvent, [&](const CVAdError&) { ++failures; });
    // Failures arrive on the collapsible list, but revenue arrives on the plain banner list and on
    // the global one. Code that adds up banner revenue therefore includes collapsibles already.
    Listen(CVAdsEvent::Banner::OnAdPaidEvent, [&](const CVAdImpressionData& d) { bannerPaid.push_back(d); });
    Listen(CVAdsEvent::OnAdPaidEvent, [&](const CVAdImpressionData&) { ++globalPaid; });
    auto* collapsible = Make<AdmobBannerCollapsible>();
    collapsible->Initialize(kUnit, 1);
    collapsible->Load();
    runtime.StepSeconds(0.2);
    EXPECT_EQ(failures, 1);
    Fill(true);
    // The load failed at about 0.1 s and the retry follows 2 s later, at about 2.1 s. Stepping to
    // 2.4 s covers the retry and its 0.1 s load.
    runtime.StepSeconds(2.2);
    EXPECT_EQ(AdsStandIn::LoadRequests(kUnit), 2);
    ASSERT_TRUE(collapsible->IsAvailable());
    EXPECT_EQ(collapsible->RetryCount(), 0);
    // One impression is paid although Show was not called, so the paid event here follows from the
    // load.
    ASSERT_EQ(bannerPaid.size(), 1u);
    EXPECT_EQ(bannerPaid[0].Format, "BANNER");
    EXPECT_EQ(bannerPaid[0].UnitName, kUnit);
    EXPECT_EQ(globalPaid, 1);
}

}  // namespace
