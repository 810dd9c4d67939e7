/*
 * Checks how song results turn into stars, a player level and saved records. A result that beats a
 * song's best raises that song's entry, the running star total and from there the level, and it
 * also leads to an event, an analytics line and a save request. Results that improve nothing must
 * leave all of these untouched. The fixture loads a small existing profile and counts the outside
 * effects, and tests call Settle before checking that a single action did or did not request a
 * save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/VelourinEventID.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

using profiletest::SavedRecord;
using profiletest::WriteSaved;

/// A loaded profile on the home scene, with the outside calls and the star event recorded.
class ProfileStarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::EnterHomeScene();
        // Has to be in place before Initialize, so the manager loads an existing profile with
        // default values instead of creating a new one.
        WriteSaved(ProfileManager::USER_DATA_FILE, "{}");
        pm = ProfileManager::Instance();
        pm->Initialize();
        starEvents = 0;
        // Registered after loading, so the counter starts with changes made by the test.
        token = EventDispatcher::Instance()->RegisterListener(VelourinEventID::User_StarCollected,
                                                              [this](const EventParam&) { ++starEvents; });
        runtime.Step();
    }
    /// Writes what is waiting, so a later HasUnsavedChanges shows a new request.
    void Settle() {
        // Thirteen frames carry the clock past the 0.2 s save interval, so a waiting write goes
        // out.
        runtime.Step(13);
        ASSERT_FALSE(pm->HasUnsavedChanges());
    }

    int Submissions() const { return fakes.gameServer.allTimeSubmissions; }
    /// The star-pass reports, as "pass_star old=<total before> new=<gain>".
    std::vector<std::string> StarLogs() const {
        std::vector<std::string> found;
        // Other analytics lines share the same list, so they are filtered out by prefix and the
        // order of the rest is kept.
        for (const std::string& line : fakes.analytics.lines)
            if (line.rfind("pass_star", 0) == 0)
                found.push_back(line);
        return found;
    }

    testsupport::FakeServices fakes;
    // Comes after the fakes, so it is destroyed first and the services are still there while it
    // shuts down.
    testsupport::HeadlessRuntime runtime;
    ProfileManager* pm = nullptr;
    ListenerToken token;
    int starEvents = 0;
};

// Level 1 takes 4 stars and each later level takes 8, so the threshold for leaving level n is 8n -
// 4. With 11 stars the level is 2, which spans 4 to 12, and the bar is (11 - 4) / 8 = 0.875 full.
// Reaching a threshold exactly moves to the next level with an empty bar, as 4, 12 and 20 show.
TEST_F(ProfileStarsTest, LevelThresholdAndBarFillFollowTheStarTotal) {
    struct Row {
        int stars;
        int level;
        int threshold;
        float fill;
    };
    const std::vector<Row> rows = {
        {0, 1, 4, 0.0f},   {1, 1, 4, 0.25f},    {3, 1, 4, 0.75f},  {4, 2, 12, 0.0f},    {11, 2, 12, 0.875f},
        {12, 3, 20, 0.0f}, {19, 3, 20, 0.875f}, {20, 4, 28, 0.0f}, {27, 4, 28, 0.875f}, {100, 14, 108, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stars);
        // Written directly, which does not update the level; the call below recomputes it and
        // stores it in the record as well as returning it.
        pm->UserData.StarCollected = row.stars;
        EXPECT_EQ(pm->UserLevel_Calculate(), row.level);
        EXPECT_EQ(pm->UserData.Level, row.level);
        EXPECT_EQ(pm->UserLevel_GetStarThresholdForNextLevel(), row.threshold);
        EXPECT_FLOAT_EQ(pm->UserLevel_GetCurrentLevelStarPercentage(), row.fill);
    }
}

TEST_F(ProfileStarsTest, SettingTheStarTotalRecomputesTheLevelAndPostsOnlyOnChange) {
    // Twelve stars are exactly the threshold of level 2, so the level becomes 3.
    pm->SetUser_StarCollected(12);
    EXPECT_EQ(pm->Level(), 3);
    EXPECT_EQ(starEvents, 1);
    pm->SetUser_StarCollected(12);
    EXPECT_EQ(starEvents, 1) << "the same value posts nothing";
    EXPECT_FALSE(pm->HasUnsavedChanges()) << "the total does not save by itself";
}

TEST_F(ProfileStarsTest, ANegativeStoredLevelReadsAsOne) {
    pm->UserData.Level = -5;
    // Reading the level also repairs it: the stored -5 is replaced by 1, so the getter can change
    // the record.
    EXPECT_EQ(pm->Level(), 1);
    EXPECT_EQ(pm->UserData.Level, 1);
}

TEST_F(ProfileStarsTest, SettingTheLevelSavesForcedAndSetsTheAnalyticsProperty) {
    fakes.analytics.lines.clear();
    // Scene 3 stands in for the play scene and needs no content. It must be registered before the
    // swap, and the step after the swap lets it take effect. An ordinary request would be dropped
    // here.
    engine::SceneManager::Register(3, "MainGame", [] {});
    engine::World::Get().SwapScene(3);
    runtime.Step();
    pm->SetLevel(7);
    EXPECT_EQ(fakes.analytics.lines, (std::vector<std::string>{"user_property level=7"}));
    // Lets the forced write's interval run out before the file is read.
    runtime.Step(13);
    auto saved = SavedRecord<UserDataModel>(ProfileManager::USER_DATA_FILE);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Level, 7) << "forced: written even in the play scene";
}

TEST_F(ProfileStarsTest, AFirstResultOnASongCreatesItsEntryAndRaisesTheTotal) {
    // Clears anything left from loading, so the unsaved changes seen below come from this one
    // result.
    Settle();
    pm->Music_TakeStar(42, 2);
    ASSERT_EQ(pm->UserData.ListMusicData.size(), 1u);
    // The entry fields are the song id, the high score and the stars; a star result leaves the
    // score at 0.
    EXPECT_EQ(pm->UserData.ListMusicData[0], (MuiscSongDataModel{42, 0, 2}));
    EXPECT_EQ(pm->User_StarCollected(), 2);
    EXPECT_EQ(starEvents, 1);
    EXPECT_EQ(Submissions(), 0) << "two stars are below the online threshold";
    EXPECT_EQ(StarLogs(), (std::vector<std::string>{"pass_star old=0 new=2"}));
    EXPECT_TRUE(pm->HasUnsavedChanges());
    // Brings the waiting write out, so the total and the song entry can be checked together in the
    // saved file.
    runtime.Step(13);
    auto saved = SavedRecord<UserDataModel>(ProfileManager::USER_DATA_FILE);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->StarCollected, 2);
    EXPECT_EQ(saved->ListMusicData, pm->UserData.ListMusicData);
}

TEST_F(ProfileStarsTest, RaisingASongAddsOnlyTheGainAndAZeroCountChangesNothing) {
    pm->Music_TakeStar(1, 1);
    pm->Music_TakeStar(2, 3);
    // Song 1 goes from 1 to 3 stars, so the total grows by 2, from 4 to 6, and not by 3. The log
    // line carries that old total and the gain.
    pm->Music_TakeStar(1, 3);
    EXPECT_EQ(pm->Music_GetStarTaked(1), 3);
    EXPECT_EQ(pm->User_StarCollected(), 6);
    // The sum over the song entries has to agree with the running total, which is kept separately.
    EXPECT_EQ(pm->Music_TotalStar(), 6);
    EXPECT_EQ(pm->Level(), 2);
    EXPECT_EQ(StarLogs().back(), "pass_star old=4 new=2");
    // Compared with a later count because the three-star results above may already have been
    // submitted.
    const int submitted = Submissions();
    pm->Music_TakeStar(1, 0);
    EXPECT_EQ(pm->Music_GetStarTaked(1), 3);
    EXPECT_EQ(Submissions(), submitted);
    EXPECT_EQ(pm->Music_GetStarTaked(999), 0);
}

TEST_F(ProfileStarsTest, AWorseStarCountNeverLowersTheBestOrTheTotal) {
    pm->Music_TakeStar(1, 3);
    pm->Music_TakeStar(2, 1);
    // The baselines below are taken after the first two results are written, so the final checks
    // see the effect of the worse results alone.
    Settle();
    const int submitted = Submissions();
    const size_t logged = StarLogs().size();
    const int events = starEvents;
    // Covers an equal count, two lower ones and a negative one. All must leave song 1 at 3 and the
    // total at 3 + 1 = 4, which is level 2.
    for (int worse : {3, 2, 1, -1}) {
        SCOPED_TRACE(worse);
        pm->Music_TakeStar(1, worse);
        EXPECT_EQ(pm->Music_GetStarTaked(1), 3);
        EXPECT_EQ(pm->User_StarCollected(), 4);
        EXPECT_EQ(pm->Level(), 2);
    }
    // Song 3 has no entry yet, so this takes the path for a new song and not the comparison with a
    // best result.
    pm->Music_TakeStar(3, -2);
    EXPECT_EQ(pm->Music_GetStarTaked(3), 0);
    EXPECT_EQ(pm->UserData.ListMusicData.size(), 2u) << "a negative count creates no entry";
    EXPECT_EQ(pm->User_StarCollected(), 4);
    EXPECT_EQ(Submissions(), submitted);
    EXPECT_EQ(StarLogs().size(), logged);
    EXPECT_EQ(starEvents, events);
    EXPECT_FALSE(pm->HasUnsavedChanges());
}

TEST_F(ProfileStarsTest, AHighScoreIsKeptOnlyWhenHigher) {
    // Creates the entry through the score instead of the stars, so its star count stays 0.
    pm->Music_TakeHighscore(5, 300);
    EXPECT_EQ(pm->Music_GetHighscoreTaked(5), 300);
    EXPECT_EQ(pm->Music_GetStarTaked(5), 0);
    Settle();
    pm->Music_TakeHighscore(5, 300);
    pm->Music_TakeHighscore(5, 120);
    EXPECT_EQ(pm->Music_GetHighscoreTaked(5), 300);
    EXPECT_FALSE(pm->HasUnsavedChanges()) << "an equal or lower score saves nothing";
    // One point more is enough, which shows the comparison is strict and has no margin.
    pm->Music_TakeHighscore(5, 301);
    EXPECT_EQ(pm->Music_GetHighscoreTaked(5), 301);
    EXPECT_TRUE(pm->HasUnsavedChanges());
    // The later scores updated the same entry instead of adding new ones.
    EXPECT_EQ(pm->UserData.ListMusicData.size(), 1u);
}

// Score and star are compared separately, and each keeps its own best. The values passed are the
// song id, the score and the stars.
TEST_F(ProfileStarsTest, TheSecondTableTakesAHigherScoreOrAHigherStar) {
    Settle();
    pm->SaveSongScore({3, 100, 1});
    EXPECT_TRUE(pm->HasUnsavedChanges());
    // The first entry has to be written out, or its pending save would hide whether the weaker
    // result requests one.
    Settle();
    pm->SaveSongScore({3, 90, 1});
    EXPECT_FALSE(pm->HasUnsavedChanges()) << "neither higher: nothing saved";
    // The star rises from 1 to 2 although the score of 90 is lower, so the stored pair becomes 100
    // and 2, a mix of two results.
    pm->SaveSongScore({3, 90, 2});
    EXPECT_EQ(pm->GetScoreOfSong(3), 100);
    EXPECT_EQ(pm->GetStarOfSong(3), 2);
    pm->SaveSongScore({3, 150, 1});
    EXPECT_EQ(pm->GetScoreOfSong(3), 150);
    EXPECT_EQ(pm->GetStarOfSong(3), 2) << "a higher score does not lower the star";
    EXPECT_EQ(pm->GetTotalStar(), 2);
    // A song without a result gives a null pointer, so callers must check before they read it.
    EXPECT_EQ(pm->GetSongHighScore(4), nullptr);
}

}  // namespace
