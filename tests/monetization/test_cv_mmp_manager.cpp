/*
 * Checks how the attribution manager queues, delivers and drops reports around its set-up, and how
 * it handles the conversion data that comes back. Tests call the manager, then compare what
 * reached a recording bridge, the fake analytics service, the captured log and the JSON lines
 * written by the attribution SDK. Set-up is triggered by the ads SDK's start, through an event, a
 * direct call or a ready flag, and queued reports follow only after a further delay. The closing
 * test covers the static number formatting and mediation codes without a manager.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/CVEventID.h"
#include "framework/EventDispatcher.h"
#include "monetization/CV_MMPAttributionBridge.h"
#include "monetization/CV_MMPManager.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/attribution/AttributionSdk.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

// The key test searches the events file and the log for this exact text, so no event name or
// parameter used there may contain it.
constexpr const char* DEV_KEY = "Dk7Dk7Dk7Dk7Dk7Dk7Dk7D";

/// A bridge that records what it gets, or fails every report (by throwing or answering false).
class TestBridge : public IMMPBridge {
public:
    // Record and Refuse both keep the line and differ only in the answer; Throw leaves no line at
    // all.
    enum class Mode { Record, Throw, Refuse };
    explicit TestBridge(Mode m = Mode::Record) : mode(m) {}

    std::string_view BridgeName() const override { return "test bridge"; }
    bool Initialize(std::string_view, std::string_view) override { return Take("init"); }
    bool LogEvent(std::string_view name) override { return Take("event " + std::string(name)); }
    // Counts list entries, not pairs: one name with its value is written as 2.
    bool LogEvent(std::string_view name, const std::vector<std::string>& pairs) override {
        return Take("event " + std::string(name) + " " + std::to_string(pairs.size()));
    }
    // The mediation is written as its raw enumerator value and the revenue with the six decimals
    // of std::to_string, so 0.002 becomes "0.002000".
    bool LogAdRevenue(CVAdsMediation mediation, std::string_view network, double revenue,
                      std::string_view currency) override {
        return Take("revenue " + std::to_string(static_cast<int>(mediation)) + " " + std::string(network) + " " +
                    std::string(currency) + " " + std::to_string(revenue));
    }
    bool LogIAPRevenue(std::string_view id, double, std::string_view, int, std::string_view) override {
        return Take("iap " + std::string(id));
    }
    bool LogEventLevelStart(int level, const std::vector<std::string>&) override {
        return Take("level_start " + std::to_string(level));
    }
    bool LogEventLevelFail(int, const std::vector<std::string>&) override { return Take("level_fail"); }
    bool LogEventLevelCompleted(int, const std::vector<std::string>&) override { return Take("level_completed"); }
    bool LogEventUserJourney(std::string_view, int) override { return Take("journey"); }
    bool LogEventAdsInterstitialShow(int level, std::string_view placement) override {
        return Take("interstitial " + std::to_string(level) + " " + std::string(placement));
    }
    bool LogEventAdsRewardedShow(int level, std::string_view placement) override {
        return Take("rewarded " + std::to_string(level) + " " + std::string(placement));
    }
    bool LogCurrencyEarn(std::string_view currency, int value, std::string_view, int) override {
        return Take("earn " + std::string(currency) + " " + std::to_string(value));
    }
    bool LogCurrencySpend(std::string_view currency, int value, std::string_view, int) override {
        return Take("spend " + std::string(currency) + " " + std::to_string(value));
    }
    bool LogEventTutorialComplete(std::string_view) override { return Take("tutorial"); }
    bool LogEventLevelAchieved(int, int) override { return Take("achieved"); }

    Mode mode;
    std::vector<std::string> lines;

private:
    // Throws before storing, so a line in `lines` means the report was handed over. The exception
    // text is what the failing-bridge test looks for in the log.
    bool Take(std::string line) {
        if (mode == Mode::Throw)
            throw std::runtime_error("bridge down");
        lines.push_back(std::move(line));
        return mode == Mode::Record;
    }
};

// Starts each test with the ads SDK not ready, so the manager is not set up until a test triggers
// it. Setup and SDK pointer are static state of the manager class, which is why both are put back
// at the end.
class CV_MMPManagerTest : public ::testing::Test {
protected:
    CV_MMPManagerTest() {
        engine::Log::SetConsole(false);
        CV_MMPSetup setup;
        setup.DevKey = DEV_KEY;
        setup.AppID = "app.id";
        CV_MMPManager::Configure(setup);
        CV_MMPManager::UseSdk(&sdk);
        fakes.ads.sdkReady = false;
    }
    ~CV_MMPManagerTest() override {
        // Runs before the members are destroyed, so the manager class lets go of `sdk` while it
        // still exists.
        CV_MMPManager::UseSdk(nullptr);
        CV_MMPManager::Configure(CV_MMPSetup{});
        engine::Log::SetConsole(true);
    }

    // Tests that change the ads state or the setup do so before their first call here.
    CV_MMPManager& Manager() { return *CV_MMPManager::Instance(); }

    // Reads the whole file again on each call, one JSON value per line. A malformed line makes
    // parse throw, which fails the test.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(sdk.EventsFile());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    testsupport::HeadlessRuntime runtime;
    testsupport::FakeServices fakes;
    engine::sdk::attribution::AttributionSdk sdk;
    TestBridge recorder;
};

TEST_F(CV_MMPManagerTest, BeforeSetUpRevenueAndNamedEventsWaitAndTheRestIsDropped) {
    Manager().AddBridge(&recorder);
    Manager().LogAdRevenue(CVAdsMediation::Applovin, "network", 0.002, "USD");
    Manager().LogEvent("named");
    Manager().LogEvent("");
    Manager().LogEventWithLevel("with_level", 4);
    Manager().LogCurrencyEarn("coin", 5, "daily", 2);
    Manager().LogCurrencySpend("coin", 5, "song", 2);
    Manager().LogEventAdsInterstitialShow(3, "default");
    Manager().LogEventAdsRewarded(3, "unlock_song");
    Manager().LogEventLevelStart(0, {});
    // The three are the ad revenue, "named" and "with_level". The empty name is refused, and the
    // currency, ad-show and level-start reports are not kept for later.
    EXPECT_EQ(Manager().QueuedCount(), 3u);
    EXPECT_FALSE(Manager().IsInitCompleted());
    // Longer than the half-second queue delay, so the silence comes from the missing set-up and
    // not from that delay.
    runtime.StepSeconds(1.0);
    EXPECT_TRUE(recorder.lines.empty()) << "the ads SDK has not started: no set-up";

    // Set-up happens inside the event call: the flag is checked with no frame stepped in between.
    EventDispatcher::Instance()->PostEvent(CVEventID::AdsSDKInitSuccess);
    EXPECT_TRUE(Manager().IsInitCompleted());
    runtime.StepSeconds(0.3);
    EXPECT_TRUE(recorder.lines.empty()) << "the queue waits half a second after set-up";
    runtime.StepSeconds(0.3);
    // Delivery keeps the order of the calls. The 0 is the enumerator value of Applovin, and the 2
    // is the level's name and value.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"revenue 0 network USD 0.002000", "event named",
                                                        "event with_level 2"}));
    EXPECT_EQ(Manager().QueuedCount(), 0u);

    // Set up: everything goes out at once.
    Manager().LogEventAdsRewarded(3, "unlock_song");
    EXPECT_EQ(recorder.lines.back(), "rewarded 3 unlock_song");

    // The SDK's own bridge wrote the revenue, with the mediation code of the third kind.
    bool sawRevenue = false;
    // The file holds the SDK's own code for the mediation, 3, where the recorder saw the
    // enumerator value 0.
    for (const nlohmann::json& line : FileLines()) {
        if (line.contains("ad_revenue")) {
            sawRevenue = true;
            EXPECT_EQ(line["ad_revenue"]["mediation_network"], 3);
            EXPECT_EQ(line["ad_revenue"]["revenue"], 0.002);
        }
    }
    EXPECT_TRUE(sawRevenue);
}

TEST_F(CV_MMPManagerTest, SetUpIsImmediateWhenTheAdsSdkHadAlreadyStartedOrIsCalledFor) {
    // Set before the manager is first used; no event is posted and no time is stepped.
    fakes.ads.sdkReady = true;
    EXPECT_TRUE(Manager().IsInitCompleted());
    EXPECT_TRUE(sdk.IsStarted());
}

TEST_F(CV_MMPManagerTest, TheAdsFacadeCanSignalTheStartDirectly) {
    EXPECT_FALSE(Manager().IsInitCompleted());
    Manager().OnAdsSdkStarted();
    Manager().OnAdsSdkStarted();
    EXPECT_TRUE(Manager().IsInitCompleted());
    // One bridge of the SDK, whatever the number of signals.
    Manager().LogEventAdsInterstitialShow(2, "online");
    int shows = 0;
    // Lines without an "event" key read as an empty name and are passed over. Had the second
    // signal added another SDK bridge, this count would be 2.
    for (const nlohmann::json& line : FileLines())
        if (line.value("event", "") == "af_ads_interstitial_show")
            ++shows;
    EXPECT_EQ(shows, 1);
}

TEST_F(CV_MMPManagerTest, AFullQueueDropsTheOldestReports) {
    testsupport::LogCapture log;
    Manager().AddBridge(&recorder);
    // Sends e0 up to two past the limit, so e0 and e1 are pushed out and e2 becomes the oldest
    // left.
    for (std::size_t i = 0; i < CV_MMPManager::MAX_QUEUED_REPORTS + 2; ++i)
        Manager().LogEvent("e" + std::to_string(i));
    EXPECT_EQ(Manager().QueuedCount(), CV_MMPManager::MAX_QUEUED_REPORTS);
    EXPECT_TRUE(log.Contains("queue is full", engine::LogLevel::Warning));
    Manager().OnAdsSdkStarted();
    // Just over the half-second delay that the queue waits after set-up.
    runtime.StepSeconds(0.6);
    ASSERT_EQ(recorder.lines.size(), CV_MMPManager::MAX_QUEUED_REPORTS);
    EXPECT_EQ(recorder.lines.front(), "event e2");
}

TEST_F(CV_MMPManagerTest, AFailingBridgeIsLoggedAndTheOthersStillGetTheReport) {
    TestBridge thrower(TestBridge::Mode::Throw);
    TestBridge refuser(TestBridge::Mode::Refuse);
    Manager().OnAdsSdkStarted();
    // Both failing bridges go in ahead of the recorder, so its line shows that neither a throw nor
    // a refusal ends the delivery. Set-up is already done, so the report goes out without a queue.
    Manager().AddBridge(&thrower);
    Manager().AddBridge(&refuser);
    Manager().AddBridge(&recorder);
    testsupport::LogCapture log;
    Manager().LogCurrencySpend("coin", 10, "song", 1);
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"spend coin 10"});
    EXPECT_TRUE(log.Contains("bridge down", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("test bridge did not take currency spend", engine::LogLevel::Warning));
}

TEST_F(CV_MMPManagerTest, ConversionDataBecomesUserPropertiesAndAnEvent) {
    Manager().OnAdsSdkStarted();
    // Three payloads arrive, but only this one is a usable object. It lacks a campaign, which ends
    // up as empty text, and its install time is not passed on.
    sdk.DeliverConversionData(R"({"media_source": "video_net", "install_time": 1})");
    sdk.DeliverConversionData("");
    sdk.DeliverConversionData("[1, 2]");
    // Capturing begins after the deliveries and still sees the warning, because the payloads are
    // worked through in the next frame step.
    testsupport::LogCapture log;
    runtime.Step();
    EXPECT_EQ(Manager().UAMediaSource(), "video_net");
    EXPECT_EQ(Manager().UACampaign(), "");
    EXPECT_EQ(fakes.analytics.lines,
              (std::vector<std::string>{"user_property media_source=video_net campaign=",
                                        "mmp_attribution media_source=video_net campaign="}));
    EXPECT_TRUE(log.Contains("not a JSON object", engine::LogLevel::Warning));
}

TEST_F(CV_MMPManagerTest, WithoutConversionDataSwitchedOnOnlyTheFieldsChange) {
    // Copies the current setup so that only this switch changes, and configures it before the
    // manager is first used.
    CV_MMPSetup setup = CV_MMPManager::Setup();
    setup.GetConversionData = false;
    CV_MMPManager::Configure(setup);
    Manager().OnAdsSdkStarted();
    sdk.DeliverConversionData(R"({"media_source": "m", "campaign": "c"})");
    runtime.Step();
    EXPECT_EQ(Manager().UACampaign(), "c");
    EXPECT_TRUE(fakes.analytics.lines.empty());
}

TEST_F(CV_MMPManagerTest, TheAttributionFileNeverHoldsTheDeveloperKey) {
    // Starts before set-up so that messages logged while the SDK starts are searched too.
    testsupport::LogCapture log;
    Manager().OnAdsSdkStarted();
    Manager().LogCurrencyEarn("coin", 7, "daily", 3);
    Manager().LogIAPRevenue("pack", 0.99, "USD", 1, "shop");
    std::ifstream in(sdk.EventsFile());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding these texts first proves the reports were written; without that, the missing key
    // would prove nothing.
    EXPECT_NE(text.find("af_currency_earn"), std::string::npos);
    EXPECT_NE(text.find("\"af_revenue\":\"0.9900\""), std::string::npos);
    EXPECT_EQ(text.find(DEV_KEY), std::string::npos);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(DEV_KEY), std::string::npos) << line;
}

TEST(CV_MMPAttributionBridgeTest, NumbersAreWrittenTheSameWhateverTheLocale) {
    // Each expected text is the shortest decimal form with two zeros added: 1.5 gives "1.500" and
    // 2 gives "2.00".
    const struct {
        double revenue;
        const char* text;
    } cases[] = {{0.99, "0.9900"}, {2.0, "2.00"}, {1.5, "1.500"}, {0.000125, "0.00012500"}};
    for (const auto& c : cases)
        EXPECT_EQ(CV_MMPAttributionBridge::PurchaseRevenueText(c.revenue), c.text) << c.revenue;
    // These codes are a mapping of their own and not the enumerator values: Applovin is 0 as an
    // enumerator but 3 here.
    EXPECT_EQ(CV_MMPAttributionBridge::MediationNetworkCode(CVAdsMediation::Admob), 1);
    EXPECT_EQ(CV_MMPAttributionBridge::MediationNetworkCode(CVAdsMediation::IronSource), 2);
    EXPECT_EQ(CV_MMPAttributionBridge::MediationNetworkCode(CVAdsMediation::Applovin), 3);
}

}  // namespace
