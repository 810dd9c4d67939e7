/*
 * Runs the analytics start-up against a scripted SDK and checks which events it posts and what
 * happens to the remote configuration. A test scripts the network state, dependency result and
 * fetch result, creates the manager, steps frames, then looks at the posted events, the manager's
 * flags, the fake ads service and the files. The script must be complete before the manager is
 * created, since start-up reads it from the first frames on. Later tests cover the value copy on
 * its own and the limited time that user properties wait for analytics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/CVEventID.h"
#include "framework/EventDispatcher.h"
#include "monetization/FirebaseManager.h"
#include "profile/GameManager.h"
#include "profile/RemoteConfigStore.h"
#include "tests/monetization/TrackingTestSupport.h"
#include "tests/support/FakeServices.h"

namespace {

using engine::sdk::analytics::DependencyStatus;
using engine::sdk::analytics::FetchStatus;
using engine::sdk::analytics::RemoteValues;

// Builds on the tracking fixture, which is online and scripts a faulted fetch, so a test wanting
// remote values must set Fetch itself.
class FirebaseManagerTest : public trackingtest::TrackingFixture {
protected:
    FirebaseManagerTest() {
        // 22 and 23 are labels given here, 22 for analytics ready and 23 for the remote load being
        // over. The order in `posted` is the order of the events.
        EventDispatcher::Instance()->RegisterListener(CVEventID::FirebaseInitSuccess,
                                                      [this](const EventParam&) { posted.push_back(22); });
        EventDispatcher::Instance()->RegisterListener(CVEventID::FirebaseLoadRemoteCompleted,
                                                      [this](const EventParam&) { posted.push_back(23); });
    }

    /// Creates the manager and runs `seconds` of frames (its start-up runs at the first one).
    FirebaseManager& StartAndRun(double seconds = 1.0) {
        FirebaseManager& firebase = *FirebaseManager::Instance();
        runtime.StepSeconds(seconds);
        return firebase;
    }

    // Analytics still becomes ready, but 23 is never posted, so a listener waiting for it hears
    // nothing. Values are scripted anyway, to show that a failed fetch does not reach the ads
    // configuration.
    void ExpectSilentFailedFetch(FetchStatus failed) {
        sdk.script().Fetch = failed;
        sdk.script().Values = {{"FirstSongID", int64_t{77}}};
        FirebaseManager& firebase = StartAndRun(2.0);
        EXPECT_EQ(posted, std::vector<int>{22});
        EXPECT_TRUE(FirebaseManager::IsInitSuccess());
        EXPECT_FALSE(firebase.IsLoadRemoteCompleted());
        EXPECT_EQ(ads.setupConfigCalls, 0);
    }

    /// Whether user properties handed over at start are set when analytics gets ready after
    /// `seconds`.
    bool PropertySetWhenReadyAfter(double seconds) {
        sdk.script().DependencyDelaySeconds = seconds;
        // Handed over before the manager exists, so the properties have to wait. The third entry
        // has no value and forms no pair.
        TrackingManager::Instance()->SetUserProperty({"level", "3", "days_played"});
        FirebaseManager::Instance();
        // The two extra seconds leave room for a late property to be written, so an empty result
        // means it was dropped and not just pending.
        runtime.StepSeconds(seconds + 2.0);
        EXPECT_TRUE(FirebaseManager::IsInitSuccess());
        std::ifstream in(sdk.EventsFile());
        properties.clear();
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j.contains("user_property"))
                properties.push_back(j);
        }
        return !properties.empty();
    }

    // Refilled by PropertySetWhenReadyAfter, so a test can look at the lines behind its answer.
    std::vector<nlohmann::json> properties;
    std::vector<int> posted;
    testsupport::FakeAds ads;
    services::ScopedService<services::IAds> adsService{ads};
};

TEST_F(FirebaseManagerTest, OfflineStartPostsTwentyThreeOnceAndNeverStartsAnalytics) {
    engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::NotReachable);
    TrackingManager::Instance()->LogEvent("game_open");
    FirebaseManager& firebase = StartAndRun(2.0);
    // A second call, to show that 23 is not posted again.
    firebase.Initialize();
    runtime.Step(3);
    EXPECT_EQ(posted, std::vector<int>{23});
    // Offline counts as a completed load, unlike the failed dependency check in the next test,
    // although both post 23.
    EXPECT_TRUE(firebase.IsLoadRemoteCompleted());
    EXPECT_FALSE(FirebaseManager::IsInitSuccess());
    EXPECT_EQ(TrackingManager::Instance()->QueuedCount(), 1u) << "analytics stays queued for the run";
    EXPECT_EQ(ads.setupConfigCalls, 0);
}

TEST_F(FirebaseManagerTest, AFailedDependencyCheckPostsTwentyThreeButTheFetchIsNotCompleted) {
    sdk.script().Dependency = DependencyStatus::UnavailableOther;
    // The fetch is scripted to succeed, so only the dependency result can be what stops it.
    sdk.script().Fetch = FetchStatus::Completed;
    sdk.script().Values = {{"FirstSongID", int64_t{77}}};
    FirebaseManager& firebase = StartAndRun();
    EXPECT_EQ(posted, std::vector<int>{23});
    EXPECT_FALSE(firebase.IsLoadRemoteCompleted());
    EXPECT_FALSE(FirebaseManager::IsInitSuccess());
    EXPECT_FALSE(sdk.GetValue("FirstSongID").HasValue()) << "no fetch was made";
}

TEST_F(FirebaseManagerTest, ACancelledFetchPostsNothingAfterTwentyTwo) {
    ExpectSilentFailedFetch(FetchStatus::Cancelled);
}

TEST_F(FirebaseManagerTest, AFaultedFetchPostsNothingAfterTwentyTwo) {
    ExpectSilentFailedFetch(FetchStatus::Faulted);
}

TEST_F(FirebaseManagerTest, ACompletedFetchUpdatesSavesAndAppliesTheRecordThenPostsTwentyThree) {
    sdk.script().Fetch = FetchStatus::Completed;
    sdk.script().FetchDelaySeconds = 0.5;
    sdk.script().Values = {{"FirstSongID", int64_t{12}}, {"URLGame", std::string("https://game.example")}};
    TrackingManager::Instance()->LogEvent("queued");
    // Stops at 0.2 s, inside the 0.5 s fetch delay: analytics is ready and has sent its queue, but
    // the remote values are still on their way.
    FirebaseManager& firebase = StartAndRun(0.2);
    EXPECT_EQ(posted, std::vector<int>{22});
    EXPECT_FALSE(firebase.IsLoadRemoteCompleted());
    EXPECT_EQ(EventNames(), std::vector<std::string>{"queued"}) << "22 drained the queue";
    // Now at 0.7 s, past the fetch delay.
    runtime.StepSeconds(0.5);
    EXPECT_EQ(posted, (std::vector<int>{22, 23}));
    EXPECT_TRUE(firebase.IsLoadRemoteCompleted());
    // The value must arrive in the live record, here, and in the saved copy read back below; the
    // ads configuration is applied in between.
    EXPECT_EQ(GameManager::Instance()->RemoteConfigData().FirstSongID, 12);
    EXPECT_GE(ads.setupConfigCalls, 1);
    const RemoteConfigDataModel saved = RemoteConfigStore::ReadLocal();
    EXPECT_EQ(saved.FirstSongID, 12);
    EXPECT_EQ(saved.URLGame, "https://game.example");

    // Once per run.
    firebase.Initialize();
    runtime.StepSeconds(1.0);
    EXPECT_EQ(posted, (std::vector<int>{22, 23}));
}

TEST_F(FirebaseManagerTest, TheCopyTakesOnlyKeysTheSourceHoldsAndValuesThatFit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    sdk.script().Fetch = FetchStatus::Completed;
    // Fourteen keys: six fit, seven are refused and one matches no field. For example, 3000000000
    // exceeds the 32-bit maximum of 2147483647, and 1e300 exceeds the largest float, about 3.4e38.
    sdk.script().Values = RemoteValues{
        {"URLGame", std::string("https://x")},   // text
        {"URLPolicy", int64_t{5}},               // a number into a text field
        {"NeedTutorialSong", true},              // bool
        {"RewardedCanSkip", std::string("yes")}, // not a boolean
        {"FirstSongID", int64_t{12}},            // int
        {"SongIndex", int64_t{3000000000}},      // beyond 32 bits
        {"BannerPosition", std::string("abc")},  // not an integer
        {"RateMinStar", 4.0},                    // an integral double into an int field
        {"InterstitialTimeShow", 12.5},          // float
        {"RewardedTimeShow", nan},
        {"MusicTimeLatency", inf},
        {"RewardedAdsTimeWaitLoad", std::string("nan")},
        {"MusicTimeLatencyBluetooth", 1e300},    // beyond the float range
        {"NotAField", int64_t{1}},
    };
    bool done = false;
    // Fetches straight from the SDK without the manager's start-up, so only the copy below writes
    // to the record.
    sdk.FetchAndActivate([&](FetchStatus) { done = true; });
    ASSERT_TRUE(runtime.StepUntil([&] { return done; }, 10));

    RemoteConfigDataModel record;
    // Values other than zero and false, so a refused key that was wrongly written as a default
    // would show.
    record.SongIndex = 1;
    record.RewardedCanSkip = true;
    const RemoteConfigDataModel before = record;
    testsupport::LogCapture log;
    // Counts fields written: URLGame, URLPolicy, NeedTutorialSong, FirstSongID, RateMinStar and
    // InterstitialTimeShow.
    EXPECT_EQ(FirebaseManager::CopyRemoteValues(sdk, record), 6);

    EXPECT_EQ(record.URLGame, "https://x");
    // A number fits a text field and is stored as its digits; the reverse, "abc" into an integer
    // field, is refused.
    EXPECT_EQ(record.URLPolicy, "5");
    EXPECT_TRUE(record.NeedTutorialSong);
    EXPECT_EQ(record.FirstSongID, 12);
    EXPECT_EQ(record.RateMinStar, 4);
    EXPECT_FLOAT_EQ(record.InterstitialTimeShow, 12.5f);
    // Refused: each keeps its value, with a line naming it.
    EXPECT_EQ(record.RewardedCanSkip, before.RewardedCanSkip);
    EXPECT_EQ(record.SongIndex, before.SongIndex);
    EXPECT_EQ(record.BannerPosition, before.BannerPosition);
    EXPECT_EQ(record.RewardedTimeShow, before.RewardedTimeShow);
    EXPECT_EQ(record.MusicTimeLatency, before.MusicTimeLatency);
    EXPECT_EQ(record.RewardedAdsTimeWaitLoad, before.RewardedAdsTimeWaitLoad);
    EXPECT_EQ(record.MusicTimeLatencyBluetooth, before.MusicTimeLatencyBluetooth);
    for (const char* refused : {"RewardedCanSkip", "SongIndex", "BannerPosition", "RewardedTimeShow",
                                "MusicTimeLatency", "RewardedAdsTimeWaitLoad", "MusicTimeLatencyBluetooth"})
        EXPECT_TRUE(log.Contains(refused, engine::LogLevel::Warning)) << refused;
    // Keys the source lacks keep their values.
    EXPECT_EQ(record.AppOpenEnable, before.AppOpenEnable);
    EXPECT_EQ(record.URLStorages, before.URLStorages);
    EXPECT_EQ(record.CustomDuration, before.CustomDuration);
}

TEST_F(FirebaseManagerTest, UserPropertiesWaitForAnalyticsToGetReady) {
    ASSERT_TRUE(PropertySetWhenReadyAfter(3.0));
    ASSERT_EQ(properties.size(), 1u) << "the odd last entry is ignored";
    EXPECT_EQ(properties[0]["user_property"], "level");
    EXPECT_EQ(properties[0]["value"], "3");
}

TEST_F(FirebaseManagerTest, UserPropertiesAreStillSetAtTheTenthCheck) {
    EXPECT_TRUE(PropertySetWhenReadyAfter(9.5));
}

TEST_F(FirebaseManagerTest, UserPropertiesAreDroppedAfterTenChecks) {
    EXPECT_FALSE(PropertySetWhenReadyAfter(10.6));
}

}  // namespace
