/*
 * Checks how hub events turn into analytics and attribution calls, and what they change in the ads
 * facade. The shared fixture boots the facade, whose hooks listen to the hub; this file puts
 * recording fakes behind the service interfaces and raises hub events by hand. Both fakes write to
 * one log, so a test can compare text and order together. Some hooks act inside the raise, while
 * others queue their work for the main thread and need a further frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/LoadingScreenManager.h"
#include "monetization/CVAdsEvent.h"
#include "profile/ProfileManager.h"
#include "tests/monetization/AdsManagerTestSupport.h"

namespace {

/// Analytics that also records ad impressions.
class RecordingAnalytics : public testsupport::FakeAnalytics {
public:
    // Flattens the call into one line in parameter order. std::to_string prints six decimals, so a
    // revenue of 0.5 is expected as 0.500000.
    void LogAdImpression(std::string_view platform, std::string_view source, std::string_view unit,
                         std::string_view format, double revenue, std::string_view currency) override {
        lines.push_back("impression " + std::string(platform) + " " + std::string(source) + " " + std::string(unit) +
                        " " + std::string(format) + " " + std::to_string(revenue) + " " + std::string(currency));
    }
};

/// Attribution that records its ad reports, in the same log as analytics so the order shows.
class RecordingAttribution : public services::IAttribution {
public:
    explicit RecordingAttribution(std::vector<std::string>& log) : m_log(log) {}
    void LogEventAdsInterstitialShow(int level, std::string_view source) override {
        m_log.push_back("mmp_interstitial " + std::to_string(level) + " " + std::string(source));
    }
    void LogEventAdsRewarded(int level, std::string_view source) override {
        m_log.push_back("mmp_rewarded " + std::to_string(level) + " " + std::string(source));
    }
    // The mediation is written as its enum number, so Admob shows up as 1 here, whereas analytics
    // receives the name.
    void LogAdRevenue(CVAdsMediation mediation, std::string_view network, double revenue,
                      std::string_view currency) override {
        m_log.push_back("mmp_revenue " + std::to_string(static_cast<int>(mediation)) + " " + std::string(network) + " " +
                        std::to_string(revenue) + " " + std::string(currency));
    }

private:
    std::vector<std::string>& m_log;
};

// Member order carries meaning: attribution binds a reference to analytics.lines, so analytics
// must come first. The scoped services are built after the base fixture and end before it, with
// the attribution service leaving before the log it writes to.
class AdsHooksTest : public adstest::AdsFixture {
public:
    RecordingAnalytics analytics;
    services::ScopedService<services::IAnalytics> analyticsService{analytics};
    RecordingAttribution attribution{analytics.lines};
    services::ScopedService<services::IAttribution> attributionService{attribution};

    // Read from the profile when asked, so the expected text follows whatever level the fixture's
    // profile has.
    std::string Level() const { return std::to_string(ProfileManager::Instance()->Level()); }
};

TEST_F(AdsHooksTest, EachHubEventBecomesItsAnalyticsEvent) {
    // The placements the hooks report: an interstitial shown by the rule with "online", a
    // rewarded request with "unlock_theme".
    AdvanceTo(30.0f);
    // The fake controller has to report both ads as loaded, and the clock must be at 30 s, or the
    // timing rule refuses the interstitial and "online" is not tied to a show that happened.
    controller->interstitial = true;
    controller->rewarded = true;
    ASSERT_TRUE(ads->ShowInterstitialAds(false, "online"));
    // Show, failure and close events carry no placement of their own. The hooks read it from the
    // facade, which keeps "online" and "unlock_theme" from these two calls for the whole table.
    ads->ViewRewardedVideo({}, {}, "unlock_theme", false);
    const std::string level = Level();
    // Interstitial and rewarded hooks report the bare message, "no fill". App-open hooks report
    // the full record text, "ID: unit-7", a line break and " Error by: no fill".
    const CVAdError error{"unit-7", "no fill"};
    CVAdImpressionData paid;
    paid.Revenue = 0.25;

    // Expected lines are compared as a whole list, so an extra, missing or swapped line fails the
    // row, and an empty list means that the raise logs nothing.
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> expected;  // in order
        bool onMainThread;                  // logged at a later frame
    } cases[] = {
        {"interstitial request", [] { CVAdsEvent::Interstitial::OnAdRequest(); }, {"accumulated:ads_interstitial_request"}, false},
        {"interstitial request failed", [&] { CVAdsEvent::Interstitial::OnAdRequestFailed(error); },
         {"accumulated:ads_interstitial_request_failed reason=no fill"}, false},
        {"interstitial request success", [] { CVAdsEvent::Interstitial::OnAdRequestSuccess({}); },
         {"accumulated:ads_interstitial_request_success"}, false},
        {"interstitial show: level before placement, then attribution", [] { CVAdsEvent::Interstitial::OnAdShow({}); },
         {"ads_interstitial_show level=" + level + " placement=online", "mmp_interstitial " + level + " online"}, false},
        {"interstitial show failed", [&] { CVAdsEvent::Interstitial::OnAdShowFailed(error); },
         {"accumulated:ads_interstitial_show_failed reason=no fill"}, false},
        {"interstitial closed", [] { CVAdsEvent::Interstitial::OnAdClosed({}); },
         {"accumulated:ads_interstitial_closed placement=online"}, true},
        {"interstitial paid", [&] { CVAdsEvent::Interstitial::OnAdPaid(paid); }, {"ads_interstitial_paid revenue=0.250000"}, false},
        {"rewarded request", [] { CVAdsEvent::Rewarded::OnAdRequest(); }, {"ads_rewarded_request"}, false},
        {"rewarded request failed", [&] { CVAdsEvent::Rewarded::OnAdRequestFailed(error); },
         {"ads_rewarded_request_failed reason=no fill"}, false},
        {"rewarded request success", [] { CVAdsEvent::Rewarded::OnAdRequestSuccess({}); }, {"ads_rewarded_request_success"}, false},
        {"rewarded show: placement before level, then attribution", [] { CVAdsEvent::Rewarded::OnAdShow({}); },
         {"ads_rewarded_show placement=unlock_theme level=" + level, "mmp_rewarded " + level + " unlock_theme"}, false},
        {"rewarded show failed", [&] { CVAdsEvent::Rewarded::OnAdShowFailed(error); },
         {"ads_rewarded_show_failed placement=unlock_theme reason=no fill"}, false},
        {"rewarded closed", [] { CVAdsEvent::Rewarded::OnAdClosed({}); }, {"ads_rewarded_closed placement=unlock_theme"}, true},
        {"rewarded paid", [&] { CVAdsEvent::Rewarded::OnAdPaid(paid); }, {"ads_rewarded_paid revenue=0.250000"}, false},
        {"banner clicked", [] { CVAdsEvent::Banner::OnAdClicked({}); }, {"ads_banner_click"}, true},
        {"banner paid", [&] { CVAdsEvent::Banner::OnAdPaid(paid); }, {"ads_banner_paid revenue=0.250000"}, false},
        {"banner shown: not logged", [] { CVAdsEvent::Banner::OnAdShow({}); }, {}, false},
        {"app-open request", [] { CVAdsEvent::AppOpen::OnAdRequest(); }, {"accumulated:ads_appopen_request"}, false},
        {"app-open request failed: the error's two-line text", [&] { CVAdsEvent::AppOpen::OnAdRequestFailed(error); },
         {"accumulated:ads_appopen_request_failed reason=" + error.ToString()}, false},
        {"app-open request success", [] { CVAdsEvent::AppOpen::OnAdRequestSuccess({}); },
         {"accumulated:ads_appopen_request_success"}, false},
        {"app-open show", [] { CVAdsEvent::AppOpen::OnAdShow({}); }, {"accumulated:ads_appopen_show"}, false},
        {"app-open show failed", [&] { CVAdsEvent::AppOpen::OnAdShowFailed(error); },
         {"accumulated:ads_appopen_show_failed reason=" + error.ToString()}, false},
        {"app-open closed", [] { CVAdsEvent::AppOpen::OnAdClosed({}); }, {"accumulated:ads_appopen_closed"}, true},
        {"app-open paid", [&] { CVAdsEvent::AppOpen::OnAdPaid(paid); }, {"ads_appopen_paid revenue=0.250000"}, false},
        {"app-open clicked: not logged", [] { CVAdsEvent::AppOpen::OnAdClicked({}); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This frame runs work still queued from an earlier row. Without it, a late line could
        // land in the log after the clear and be blamed on the wrong event.
        runtime->Step();
        analytics.lines.clear();
        c.raise();
        if (c.onMainThread) {
            // The three close events and the banner click are queued. An empty log here proves the
            // deferral, and the frame below lets the queued action write its line.
            EXPECT_TRUE(analytics.lines.empty()) << "handed to the main thread";
            runtime->Step();
        }
        EXPECT_EQ(analytics.lines, c.expected);
    }
}

TEST_F(AdsHooksTest, GlobalPaidEventReportsTheImpressionAndTheRevenue) {
    CVAdImpressionData data;
    data.Mediation = CVAdsMediation::Admob;
    data.NetworkName = "Google AdMob";
    data.UnitName = "unit-3";
    data.Format = "MREC";
    data.Revenue = 0.5;
    data.Currency = "USD";
    data.Placement = "not passed on";
    // Raises the global event directly. Exactly two lines must result, analytics first and
    // attribution second, and neither contains the placement. A per-format paid line would mean
    // that the two kinds of paid event had become mixed.
    CVAdsEvent::OnAdPaid(data);
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"impression Admob Google AdMob unit-3 MREC 0.500000 USD",
                                                         "mmp_revenue 1 Google AdMob 0.500000 USD"}));
}

TEST_F(AdsHooksTest, HooksKeepTheFacadeState) {
    // Interstitial close: the close time is taken when the queued action runs.
    AdvanceTo(12.0f);
    CVAdsEvent::Interstitial::OnAdClosed({});
    // Despite its name this is a time stamp, not a running count. It is still 0 after the raise,
    // because the hook has only queued its action; one frame later it equals the current time,
    // which is slightly past 12 s.
    EXPECT_FLOAT_EQ(ads->CountTimeInterstitialAds(), 0.0f);
    runtime->Step();
    EXPECT_NEAR(ads->CountTimeInterstitialAds(), engine::Time::time(), 1e-4f);

    // App-open: loaded on success, cleared by the next request or a failure.
    CVAdsEvent::AppOpen::OnAdRequestSuccess({});
    EXPECT_TRUE(ads->IsAppOpenAdsLoaded());
    // A new request invalidates the ad loaded before it, so the flag drops at once instead of when
    // the request finishes.
    CVAdsEvent::AppOpen::OnAdRequest();
    EXPECT_FALSE(ads->IsAppOpenAdsLoaded());
    // Sets the flag again, otherwise the failure below would have nothing to clear and its check
    // would pass on the state left by the request.
    CVAdsEvent::AppOpen::OnAdRequestSuccess({});
    CVAdsEvent::AppOpen::OnAdRequestFailed(CVAdError{"u", "m"});
    EXPECT_FALSE(ads->IsAppOpenAdsLoaded());

    // Rewarded close closes the loading screen.
    controller->rewarded = true;
    ads->ViewRewardedVideo({}, {}, "unlock_song", false);
    // Shown by the request itself, and asserted first so that the later check proves that the
    // close hook took the screen down. The close is queued, hence the frame in between.
    ASSERT_TRUE(LoadingShown());
    CVAdsEvent::Rewarded::OnAdClosed({});
    runtime->Step();
    EXPECT_FALSE(LoadingShown());
}

TEST_F(AdsHooksTest, ForcedInterstitialReportsTheDefaultPlacement) {
    controller->interstitial = true;
    ASSERT_TRUE(ads->InterstitialForceShow({}, "", false, 0.0f, 0.0f, false));
    // Drops anything the forced show logged by itself, so the first line left belongs to the show
    // event.
    analytics.lines.clear();
    CVAdsEvent::Interstitial::OnAdShow({});
    // Guards front(), which is undefined on an empty vector. The analytics line comes before the
    // attribution line, so the first entry is the one to compare.
    ASSERT_FALSE(analytics.lines.empty());
    EXPECT_EQ(analytics.lines.front(), "ads_interstitial_show level=" + Level() + " placement=default");
}

}  // namespace
