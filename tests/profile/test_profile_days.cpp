/*
 * Checks the day counters of the profile manager against a clock that moves only when a test
 * advances it. Timestamps are stored as text relative to that clock, so the clock is set before
 * the manager is first used. The fixture leaves Initialize to the last test, which needs its own
 * record on disk first; the others write the fields directly and call the counting methods.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

using namespace std::chrono_literals;
using profiletest::WriteSaved;

/// A profile manager under a hand-set wall clock at 2026-05-10 12:00:00 (zone offset 0).
class ProfileDaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::EnterHomeScene();
        wall = profiletest::FixWallClock();
        pm = ProfileManager::Instance();
    }
    // Builds a stored timestamp the given time before the hand-set now: Ago(24h) gives the text
    // for noon on 9 May.
    static std::string Ago(std::chrono::seconds before) {
        return (engine::DateTime::Now() - before).ToStorageText();
    }

    testsupport::FakeServices fakes;
    testsupport::HeadlessRuntime runtime;
    std::shared_ptr<engine::ManualWallClock> wall;
    ProfileManager* pm = nullptr;
};

TEST_F(ProfileDaysTest, DaysSinceTheFirstStartAreWholeDays) {
    const std::vector<std::pair<std::chrono::seconds, int>> rows = {
        {0s, 0}, {23h, 0}, {24h, 1}, {7 * 24h + 23h, 7}, {8 * 24h, 8}};
    for (const auto& [before, days] : rows) {
        SCOPED_TRACE(before.count());
        pm->UserData.FirstTimePlayGame = Ago(before);
        EXPECT_EQ(pm->CountDayPlayGame(), days);
    }
    // Text that is no date counts as zero days and is replaced by the current time, so later
    // counts start from now.
    for (const char* bad : {"", "yesterday"}) {
        SCOPED_TRACE(bad);
        pm->UserData.FirstTimePlayGame = bad;
        EXPECT_EQ(pm->CountDayPlayGame(), 0);
        EXPECT_EQ(pm->UserData.FirstTimePlayGame, engine::DateTime::Now().ToStorageText());
    }
}

TEST_F(ProfileDaysTest, PlayedDaysGrowByAtMostOnePerCall) {
    pm->UserData.LastTimePlay.clear();
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 1) << "the first counted day";
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 1) << "same day";
    // The clock started at noon, so it now shows 11:00 on the next date. The count stays at 1
    // because elapsed time of 24 hours decides, not the calendar date.
    wall->Advance(23h);
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 1);
    wall->Advance(1h);
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 2);
    wall->Advance(10 * 24h);
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 3) << "a long absence counts one day";
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 3);
    // An unreadable last-play time returns 0 but leaves the stored DaysPlayed at 3; only the
    // timestamp restarts.
    pm->UserData.LastTimePlay = "garbage";
    EXPECT_EQ(pm->CountRealDayPlayedGame(), 0);
    EXPECT_EQ(pm->UserData.DaysPlayed, 3);
    EXPECT_EQ(pm->UserData.LastTimePlay, engine::DateTime::Now().ToStorageText());
}

TEST_F(ProfileDaysTest, InitializeSetsTheThreeUserPropertiesInOneCallOnce) {
    UserDataModel saved;
    // 73 hours since the first start are 3 whole days, and the last play 48 hours ago raises
    // DaysPlayed from 2 to 3.
    saved.FirstTimePlayGame = Ago(3 * 24h + 1h);
    saved.LastTimePlay = Ago(2 * 24h);
    saved.DaysPlayed = 2;
    saved.StarCollected = 12;
    saved.Level = 3;
    WriteSaved(ProfileManager::USER_DATA_FILE, engine::ToJsonText(saved));
    pm->Initialize();
    pm->Initialize();
    ASSERT_EQ(fakes.analytics.Count("user_property"), 1) << "later calls return at once";
    EXPECT_EQ(fakes.analytics.lines,
              (std::vector<std::string>{"user_property retent_type=3 days_played=3 level=3"}));
}

}  // namespace
