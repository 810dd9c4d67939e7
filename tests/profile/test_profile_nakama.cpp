/*
 * Drives the profile manager's star submissions and its avatar, frame and VIP comparison against a
 * fake game server. The tests write straight into pm->UserData, make a gain or a fetch, then read
 * what the fake recorded in its submission and update lists. The time of the last accepted
 * submission sits in the player preferences as text in Unix seconds, so the tests cross the
 * interval by moving the wall clock by hand. The profile fetch advances as the runtime is stepped,
 * so its tests change the server's flags between steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/PlayerPrefs.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"
#include "tests/support/LoadedProfileTest.h"

namespace {

constexpr std::string_view LAST_SUBMIT = CVPlayerPrefsDefine::LAST_TIME_SUBMIT_TO_ALL_TIME_LEADERBOARD;

/// A loaded profile on the home scene with a hand-set wall clock and a fake game server.
class ProfileNakamaTest : public testsupport::LoadedProfileTest {
protected:
    // The base fixture goes first: the step and the test bodies use the runtime, pm and fakes that
    // it provides.
    void SetUp() override {
        LoadedProfileTest::SetUp();
        runtime.Step();
    }
    // The loop ends when CompleteSubmission returns false, meaning nothing is held any more. The
    // result {-1, -1} is the one the refusal test uses, so a leftover submission does not end as
    // an accepted one.
    void TearDown() override {
        // Nothing may stay held in the fake once the runtime goes.
        while (server().CompleteSubmission({-1, -1})) {
        }
        runtime.Step();
    }

    testsupport::FakeGameServerService& server() { return fakes.gameServer; }
    // Follows the hand-set clock, so it keeps matching a stored time until a test advances the
    // clock.
    int64_t NowUnix() const { return engine::DateTime::Now().ToUnixSeconds(); }
    std::string StoredTime() const { return engine::PlayerPrefs::GetString(LAST_SUBMIT); }
    /// A new song result worth `stars`, as the result screen records it.
    void Gain(int stars) { pm->Music_TakeStar(nextSong++, stars); }

    // Goes up with each Gain, so every result belongs to a different song and its stars add in
    // full: Gain(3) then Gain(1) makes 4 in total.
    int nextSong = 1;
};

// The bound is strict: 4 stars keep the features closed and 5 open them. The total is read at each
// call, so changing StarCollected between rows is enough.
TEST_F(ProfileNakamaTest, TheOnlineFeaturesOpenAboveFourStars) {
    for (int stars : {0, 4, 5, 40}) {
        SCOPED_TRACE(stars);
        pm->UserData.StarCollected = stars;
        EXPECT_EQ(GameManager::NakamaAvailable(), stars > 4);
    }
}

// The score sent is the running total, not the latest gain: 3 + 1 stops at the closed bound, and
// one more star sends 5. A gain below the bound must leave the stored time empty too, or it would
// start the interval without a submission.
TEST_F(ProfileNakamaTest, FourStarsSubmitNothingAndTheFifthSubmitsFive) {
    Gain(3);
    Gain(1);
    EXPECT_TRUE(server().submissions.empty()) << "4 stars";
    EXPECT_TRUE(StoredTime().empty());
    Gain(1);
    ASSERT_EQ(server().submissions.size(), 1u);
    EXPECT_EQ(server().submissions[0].leaderboardId, "leaderboard_all_time");
    EXPECT_EQ(server().submissions[0].score, 5);
    EXPECT_FALSE(server().submissions[0].battle);
    EXPECT_EQ(StoredTime(), std::to_string(NowUnix()));
}

// A held gain is not lost, because the next submission carries the whole total. From 10 stars, 11
// goes out at 0 s, 12 is held at 100 s, and 13 goes out at 300 s.
TEST_F(ProfileNakamaTest, GainsWithinTheIntervalAreNotSentUntilALaterGain) {
    pm->UserData.StarCollected = 10;
    Gain(1);
    wall->Advance(std::chrono::seconds(100));
    Gain(1);
    ASSERT_EQ(server().submissions.size(), 1u) << "the gain 100 s later is held back";
    EXPECT_EQ(server().submissions[0].score, 11);
    wall->Advance(std::chrono::seconds(200));
    Gain(1);
    ASSERT_EQ(server().submissions.size(), 2u) << "300 s after the first";
    EXPECT_EQ(server().submissions[1].score, 13);
}

// The stored moment decides whether a gain is sent. Each row starts from the stored text,
// makes one gain (total 6) and tells whether it went out.
TEST_F(ProfileNakamaTest, TheStoredMomentOnlyHoldsBackRecentPastSubmissions) {
    struct Row {
        const char* name;
        std::string stored;
        bool sent;
    };
    // Read once, since this test does not move the clock: the same value builds the rows and is
    // the time expected after a submission.
    const int64_t now = NowUnix();
    const std::vector<Row> rows = {
        {"never submitted", "", true},
        {"unreadable text counts as never", "yesterday", true},
        {"299 s ago", std::to_string(now - 299), false},
        {"300 s ago", std::to_string(now - 300), true},
        {"a clock set back leaves a moment in the future", std::to_string(now + 86400), true},
    };
    // The bound is inclusive: an age of 299 s holds the gain and 300 s lets it go. The future row
    // gives an age of -86400 s, which must not count as recent, or a clock set back by a day would
    // block submissions until it caught up.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().submissions.clear();
        pm->UserData.StarCollected = 5;
        engine::PlayerPrefs::SetString(LAST_SUBMIT, row.stored);
        Gain(1);
        EXPECT_EQ(server().submissions.size(), row.sent ? 1u : 0u);
        // A held gain leaves the stored text as it was, so frequent gains cannot keep pushing the
        // end of the interval away.
        EXPECT_EQ(StoredTime(), row.sent ? std::to_string(now) : row.stored);
    }
}

// The three attempts are 100 s apart, well inside the interval. Each one reaches the server only
// because the attempt before it stored no time.
TEST_F(ProfileNakamaTest, OnlyAnAcceptedSubmissionStoresItsTime) {
    pm->UserData.StarCollected = 10;
    server().submitResult = {-1, -1};
    Gain(1);
    EXPECT_EQ(server().submissions.size(), 1u);
    EXPECT_TRUE(StoredTime().empty()) << "a refused submission stores nothing";

    // The fake records a submission before it throws, so the count still rises to 2.
    server().submissionsThrow = true;
    wall->Advance(std::chrono::seconds(100));
    Gain(1);
    EXPECT_EQ(server().submissions.size(), 2u) << "the failure did not hold the next gain back";
    EXPECT_TRUE(StoredTime().empty()) << "a submission that throws stores nothing";

    server().submissionsThrow = false;
    server().submitResult = {12, 3};
    wall->Advance(std::chrono::seconds(100));
    Gain(1);
    EXPECT_EQ(server().submissions.size(), 3u);
    EXPECT_EQ(StoredTime(), std::to_string(NowUnix()));
}

// Two separate guards are checked: first the pending call blocks a gain, then the stored time
// does.
TEST_F(ProfileNakamaTest, OneStarSubmissionIsInFlightAtATime) {
    pm->UserData.StarCollected = 10;
    server().holdSubmissions = true;
    Gain(1);
    Gain(2);
    EXPECT_TRUE(pm->IsSubmittingScore());
    EXPECT_EQ(server().submissions.size(), 1u) << "the second gain waits for the first";
    // Completion takes effect without a runtime step: the flag is down and the time is stored by
    // the next two lines.
    ASSERT_TRUE(server().CompleteSubmission({11, 7}));
    EXPECT_FALSE(pm->IsSubmittingScore());
    EXPECT_EQ(StoredTime(), std::to_string(NowUnix()));
    // Nothing is in flight now and no time has passed, so it is the interval that holds this gain.
    Gain(1);
    EXPECT_EQ(server().submissions.size(), 1u) << "and the interval counts from the accepted one";
}

TEST_F(ProfileNakamaTest, AvatarAndFrameAreSentUnlessTheServerHoldsBoth) {
    struct Row {
        const char* name;
        // Server values are text and are parsed as whole numbers before the comparison with the
        // profile's ids.
        std::map<std::string, std::string> metadata;
        bool sent;
    };
    const std::vector<Row> rows = {
        {"both equal", {{"avatar_id", "3"}, {"frame_id", "7"}}, false},
        {"frame missing", {{"avatar_id", "3"}}, true},
        {"no metadata", {}, true},
        {"avatar differs", {{"avatar_id", "4"}, {"frame_id", "7"}}, true},
        {"frame empty reads as 0", {{"avatar_id", "3"}, {"frame_id", ""}}, true},
    };
    // Both ids are non-zero, so a missing or empty server value, read as 0, differs from them.
    pm->UserData.AvatarID = 3;
    pm->UserData.FrameID = 7;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().avatarFrameUpdates.clear();
        server().metadata = row.metadata;
        pm->Nakama_FetchProfileAvatarAndFrame();
        if (row.sent) {
            // An update carries both ids even when just one of them differs.
            EXPECT_EQ(server().avatarFrameUpdates, (std::vector<std::pair<int, int>>{{3, 7}}));
        } else {
            EXPECT_TRUE(server().avatarFrameUpdates.empty());
        }
    }
}

TEST_F(ProfileNakamaTest, AnUnreadableMetadataNumberReadsAsZeroWithALogLine) {
    testsupport::LogCapture log;
    // Zero is chosen so that "abc", read as 0, equals the local avatar and nothing is sent.
    pm->UserData.AvatarID = 0;
    pm->UserData.FrameID = 0;
    server().metadata = {{"avatar_id", "abc"}, {"frame_id", "0"}, {"is_vip", "1x"}};
    pm->Nakama_FetchProfileAvatarAndFrame();
    EXPECT_TRUE(server().avatarFrameUpdates.empty());
    // A parser that stopped at the first bad character would read "1x" as 1, which differs from
    // the player's non-VIP state.
    pm->Nakama_UpdateVIPStatus();
    EXPECT_TRUE(server().vipUpdates.empty()) << "not VIP, and \"1x\" reads as 0";
    EXPECT_TRUE(log.Contains("\"avatar_id\" is not a whole number", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("\"is_vip\" is not a whole number", engine::LogLevel::Warning));
}

// Both conditions must hold, the server set up and the account present. Each is kept waiting for 2
// s, inside the limit the next test measures, and two frames after the account appears are enough
// for the update.
TEST_F(ProfileNakamaTest, TheProfileFetchWaitsForTheAccountOncePerManager) {
    pm->UserData.AvatarID = 2;
    pm->UserData.FrameID = 5;
    pm->Nakama_FetchProfile();
    runtime.StepSeconds(2.0);
    server().initialized = true;
    runtime.StepSeconds(2.0);
    EXPECT_TRUE(server().avatarFrameUpdates.empty()) << "initialised, no account yet";
    server().hasAccount = true;
    runtime.Step(2);
    EXPECT_EQ(server().avatarFrameUpdates, (std::vector<std::pair<int, int>>{{2, 5}}));
    pm->Nakama_FetchProfile();
    runtime.Step(2);
    EXPECT_EQ(server().avatarFrameUpdates.size(), 1u) << "once per manager";
}

TEST_F(ProfileNakamaTest, TheProfileFetchGivesUpAfterFiveSecondsOfEachWait) {
    struct Row {
        const char* name;
        bool initializedLate;  // set up at 4 s, else never
        double accountAt;      // seconds after the start when the account appears
        bool sent;
    };
    // The two waits have separate limits. Set-up at 4 s gives the account until about 9 s, so 8.5
    // is in time and 9.5 is too late. In the first row the account is there at 1 s, but the set-up
    // wait runs out.
    const std::vector<Row> rows = {
        {"never set up", false, 1.0, false},
        {"account within 5 s of the set-up", true, 8.5, true},
        {"account more than 5 s after the set-up", true, 9.5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().initialized = false;
        server().hasAccount = false;
        server().avatarFrameUpdates.clear();
        // Starts the waiting task directly, because Nakama_FetchProfile runs once per manager and
        // each row needs a run of its own.
        pm->Nakama_AwaitFetchProfile().Forget();
        double elapsed = 0.0;
        // 12 s outlasts the longest run, 4 + 5 = 9 s, so no task from one row is still waiting
        // when the next resets the flags. Steps of 0.25 add up exactly in a double, so the
        // comparisons with 4.0, 8.5 and 9.5 are exact.
        while (elapsed < 12.0) {
            if (row.initializedLate && elapsed >= 4.0)
                server().initialized = true;
            if (elapsed >= row.accountAt)
                server().hasAccount = true;
            runtime.StepSeconds(0.25);
            elapsed += 0.25;
        }
        EXPECT_EQ(server().avatarFrameUpdates.size(), row.sent ? 1u : 0u);
    }
}

// The row is built from local data: one profile name fills both name fields, the country comes
// from the device, and the Silver tier shows as VIP. Rank and user id stay at 0 and empty.
TEST_F(ProfileNakamaTest, TheOwnRowComesFromTheProfile) {
    fakes.device.country = "FR";
    pm->UserData.AvatarID = 4;
    pm->UserData.FrameID = 9;
    pm->UserData.Name = "Zoë";
    pm->UserData.StarCollected = 17;
    pm->UserData.PremiumType = UserPremiumType::Silver;
    const UserLeaderboardData row = pm->Nakama_GetCurrentData();
    EXPECT_EQ(row.avatarID, 4);
    EXPECT_EQ(row.frameID, 9);
    EXPECT_EQ(row.username, "Zoë");
    EXPECT_EQ(row.displayName, "Zoë");
    EXPECT_EQ(row.score, 17);
    EXPECT_EQ(row.countryCode, "FR");
    EXPECT_TRUE(row.isVIP);
    EXPECT_EQ(row.rank, 0);
    EXPECT_TRUE(row.userID.empty());
}

}  // namespace
