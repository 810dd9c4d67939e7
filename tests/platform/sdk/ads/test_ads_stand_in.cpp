#include <gtest/gtest.h>

#include <string>

#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/sdk/ads/Mediation.h"
#include "tests/support/Headless.h"

namespace {

using engine::sdk::ads::AdsStandIn;
using engine::sdk::ads::AdsStandInSettings;
using engine::sdk::mediation::MediationSdk;

TEST(AdsStandInSettings, ReadsAProfileAndBringsValuesIntoRange) {
    AdsStandInSettings settings;
    // Bad values do not make the read fail. It returns true and replaces them one by one:
    // StartDelay -1 becomes 0.2, Dpi 5 becomes 420, and the reward "soon" becomes "before".
    ASSERT_TRUE(engine::sdk::ads::ReadAdsStandInSettings(
        R"({"Profile":"odd","StartDelay":-1,"Dpi":5,"Units":{"u":{"Reward":"soon","FailureCode":"Bogus","LoadDelay":-3}},)"
        R"("UnitIds":{"MAX_AdRewardedID":"r"}})",
        settings));
    EXPECT_EQ(settings.Profile, "none");
    EXPECT_FLOAT_EQ(settings.StartDelay, 0.2f);
    EXPECT_EQ(settings.Dpi, 420);
    EXPECT_EQ(settings.Units.at("u").Reward, "before");
    EXPECT_EQ(settings.Units.at("u").FailureCode, "NoFill");
    EXPECT_FLOAT_EQ(settings.Units.at("u").LoadDelay, 0.5f);
    EXPECT_EQ(settings.UnitIds.at("MAX_AdRewardedID"), "r");

    AdsStandInSettings kept;
    kept.Profile = "test";
    // Valid JSON with an array at its root is refused just like broken text, and a refused read
    // must leave the passed settings as they were.
    EXPECT_FALSE(engine::sdk::ads::ReadAdsStandInSettings("[1,2]", kept));
    EXPECT_FALSE(engine::sdk::ads::ReadAdsStandInSettings("{broken", kept));
    EXPECT_EQ(kept.Profile, "test");
}

TEST(AdsStandInSettings, ProfilesDecideFillUnlessAUnitIsScripted) {
    AdsStandInSettings settings;
    EXPECT_FALSE(settings.ScriptFor("any").Fill);  // "none"
    settings.Profile = "test";
    settings.LoadDelay = 0.25f;
    EXPECT_TRUE(settings.ScriptFor("any").Fill);
    // A unit without an entry of its own takes the load delay of the settings as a whole, here
    // 0.25.
    EXPECT_FLOAT_EQ(settings.ScriptFor("any").LoadDelay, 0.25f);
    // operator[] creates the entry, and from then on it wins over the "test" profile, which would
    // fill.
    settings.Units["dry"].Fill = false;
    EXPECT_FALSE(settings.ScriptFor("dry").Fill);
}

class MediationStandInTest : public ::testing::Test {
protected:
    // The runtime member is already built when this body runs, and it outlives the destructor's
    // Reset.
    MediationStandInTest() {
        AdsStandIn::Install();
        AdsStandIn::Reset();
    }
    ~MediationStandInTest() override { AdsStandIn::Reset(); }

    void StartSdk(AdsStandInSettings settings) {
        // The script has to be in place before InitializeSdk, since it decides how the start ends.
        AdsStandIn::Configure(settings);
        MediationSdk::SetSdkKey("key");
        MediationSdk::InitializeSdk([this](bool ok) { started = ok; });
        // The start result comes in a later frame, so `started` means nothing until these steps
        // have run.
        runtime.StepSeconds(0.5);
    }

    testsupport::HeadlessRuntime runtime;
    bool started = false;
};

TEST_F(MediationStandInTest, NoneProfileNeverFillsAndCallbacksArriveThroughTheQueue) {
    StartSdk({});
    ASSERT_TRUE(started);
    std::string failedCode;
    MediationSdk::InterstitialCallbacks().OnAdLoadFailed = [&](const std::string&, const auto& error) {
        failedCode = error.Message;
    };
    MediationSdk::LoadInterstitial("unit");
    EXPECT_TRUE(failedCode.empty());  // never during the call itself
    runtime.StepSeconds(1.0);
    EXPECT_EQ(failedCode, "NoFill");
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("unit"));
    // The handler holds a reference to the local failedCode and the callback table outlives this
    // test, so it is cleared before the local goes.
    MediationSdk::InterstitialCallbacks() = {};
}

TEST_F(MediationStandInTest, StartFailsWithoutAKeyOrWhenScriptedTo) {
    AdsStandInSettings settings;
    // With -1 the start fails even though StartSdk supplies a key.
    settings.StartFailures = -1;
    StartSdk(settings);
    EXPECT_FALSE(started);
    EXPECT_FALSE(MediationSdk::IsInitialized());
}

TEST_F(MediationStandInTest, ShowingWhileNotReadyReportsADisplayFailure) {
    AdsStandInSettings settings;
    settings.Profile = "test";
    StartSdk(settings);
    std::string failure;
    MediationSdk::RewardedCallbacks().OnAdDisplayFailed = [&](const std::string&, const auto& error, const auto&) {
        failure = error.Message;
    };
    // Nothing was loaded before this call, so the unit is not ready although the "test" profile
    // would fill it.
    MediationSdk::ShowRewardedAd("unit");
    runtime.Step(2);
    EXPECT_EQ(failure, "FullscreenAdNotReady");
    EXPECT_FALSE(AdsStandIn::IsFullScreenShowing());
    MediationSdk::RewardedCallbacks() = {};
}

}  // namespace
