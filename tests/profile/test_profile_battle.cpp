/*
 * Checks how the profile manager records battles and the seasonal gacha state. The fixture loads a
 * record of defaults and runs one frame; the tests then drive the setters or the battle submission
 * and observe the getters, the kind of save request SaveRequestOf reports, and the submissions the
 * fake game server keeps. Loading has to come first, because the equal-value checks and the first
 * candy difference start from the loaded defaults.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"
#include "platform/runtime/DateTime.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

using profiletest::SaveRequest;

/// A loaded profile on the home scene with a fake game server.
class ProfileBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::EnterHomeScene();
        // The empty JSON object makes Initialize load a record of defaults instead of creating a
        // new profile, so it has to be on disk before that call.
        profiletest::WriteSaved(ProfileManager::USER_DATA_FILE, "{}");
        pm = ProfileManager::Instance();
        pm->Initialize();
        runtime.Step();
    }

    /// The counters a battle changes, in one comparable row.
    struct Counters {
        // Read and the expected rows fill these by position and all are int, so a changed order
        // would still compile and compare the wrong counters.
        int totalMatch, totalPoint, countOnlineWin, totalBotMatch, countWinBot;
        bool operator==(const Counters&) const = default;
    };
    Counters Read() const {
        return {pm->TotalMatch(), pm->TotalPoint(), pm->CountOnlineWin(), pm->TotalBotMatch(),
                pm->CountWinBot()};
    }

    testsupport::FakeServices fakes;
    testsupport::HeadlessRuntime runtime;
    ProfileManager* pm = nullptr;
};

TEST_F(ProfileBattleTest, EachModeReadsItsOwnPointTotal) {
    pm->UserData.BattleScoreAmateur = 11;
    pm->UserData.BattleScoreProfessional = 22;
    pm->UserData.BattleScoreSuperStar = 33;
    EXPECT_EQ(pm->GetBattlePoint(BattleMode::Amateur), 11);
    EXPECT_EQ(pm->GetBattlePoint(BattleMode::Professional), 22);
    EXPECT_EQ(pm->GetBattlePoint(BattleMode::SuperStar), 33);
    EXPECT_EQ(pm->GetBattlePoint(static_cast<BattleMode>(7)), 33) << "any other mode reads SuperStar";
}

TEST_F(ProfileBattleTest, AFinishedBattleCountsByOpponentAndOutcome) {
    // point is the mode's new total and replaces the old one; pointTaked is the signed change
    // added to TotalPoint. The lost bot battle passes 35 and -5: Amateur then reads 35 and
    // TotalPoint falls by 5.
    struct Row {
        const char* name;
        BattleMode mode;
        int point, pointTaked;
        bool won, bot;
        Counters change;
    };
    const std::vector<Row> rows = {
        {"bot battle won", BattleMode::Amateur, 40, 10, true, true, {1, 10, 0, 1, 1}},
        {"bot battle lost", BattleMode::Amateur, 35, -5, false, true, {1, -5, 0, 1, 0}},
        {"player battle won", BattleMode::SuperStar, 60, 12, true, false, {1, 12, 1, 0, 0}},
        {"player battle lost with 3 points", BattleMode::Professional, 27, 3, false, false, {1, 3, 0, 0, 0}},
    };
    // The rows share one profile, so earlier battles stay counted: after the last row TotalPoint
    // has risen by 10 - 5 + 12 + 3 = 20. Comparing differences keeps each row independent of that.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Counters before = Read();
        // Forget drops the returned task and no frame runs before the next Read, so the counters
        // have to change within the call itself.
        pm->NakamaSubmitBattlePoint(row.mode, row.point, row.pointTaked, row.won, row.bot).Forget();
        const Counters after = Read();
        EXPECT_EQ(
            (Counters{after.totalMatch - before.totalMatch, after.totalPoint - before.totalPoint,
                      after.countOnlineWin - before.countOnlineWin,
                      after.totalBotMatch - before.totalBotMatch, after.countWinBot - before.countWinBot}),
            row.change);
        EXPECT_EQ(pm->GetBattlePoint(row.mode), row.point);
    }
}

TEST_F(ProfileBattleTest, ABattleSavesForcedAndSubmitsOnlyWithTheOnlineFeaturesOpen) {
    pm->UserData.StarCollected = 4;
    const SaveRequest kind = profiletest::SaveRequestOf(runtime, *pm, [&] {
        pm->NakamaSubmitBattlePoint(BattleMode::Professional, 27, 3, false, false).Forget();
    });
    EXPECT_EQ(kind, SaveRequest::Forced);
    EXPECT_TRUE(fakes.gameServer.submissions.empty()) << "4 stars";

    pm->UserData.StarCollected = 5;
    pm->NakamaSubmitBattlePoint(BattleMode::Professional, 30, 3, true, false).Forget();
    ASSERT_EQ(fakes.gameServer.submissions.size(), 1u);
    // The score sent is the mode's total of 30, not the 3 points gained, and the mode's name ends
    // the leaderboard id.
    EXPECT_EQ(fakes.gameServer.submissions[0].leaderboardId, "leaderboard_ranking_Professional");
    EXPECT_EQ(fakes.gameServer.submissions[0].score, 30);
    EXPECT_TRUE(fakes.gameServer.submissions[0].battle);
}

TEST_F(ProfileBattleTest, CountersSaveOnlyOnChangeAndAsTheirRuleSays) {
    struct Row {
        const char* name;
        std::function<void(int)> set;
        SaveRequest kind;
    };
    const std::vector<Row> rows = {
        {"TotalMatch", [&](int v) { pm->SetTotalMatch(v); }, SaveRequest::Ordinary},
        {"TotalPoint", [&](int v) { pm->SetTotalPoint(v); }, SaveRequest::Ordinary},
        {"BattleMode", [&](int v) { pm->SetBattleMode(static_cast<BattleMode>(v % 3)); },
         SaveRequest::Forced},
        {"CountMatchingFailed", [&](int v) { pm->SetCountMatchingFailed(v); }, SaveRequest::Forced},
        {"CountOnlineWin", [&](int v) { pm->SetCountOnlineWin(v); }, SaveRequest::Ordinary},
        {"TotalBotMatch", [&](int v) { pm->SetTotalBotMatch(v); }, SaveRequest::Ordinary},
        {"CountWinBot", [&](int v) { pm->SetCountWinBot(v); }, SaveRequest::Ordinary},
    };
    // The first set(2) differs from the loaded default and must request a save; the repeat is
    // equal and must not. For BattleMode, 2 % 3 gives 2, which is SuperStar.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(profiletest::SaveRequestOf(runtime, *pm, [&] { row.set(2); }), row.kind);
        EXPECT_EQ(profiletest::SaveRequestOf(runtime, *pm, [&] { row.set(2); }), SaveRequest::None)
            << "an equal value stores nothing";
    }
    const auto saved = profiletest::SavedRecord<UserDataModel>(ProfileManager::USER_DATA_FILE);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->CountMatchingFailed, 2);
    EXPECT_EQ(saved->BattleMode, BattleMode::SuperStar);
}

TEST_F(ProfileBattleTest, TheSeasonalGachaStateSavesAndReportsItsChanges) {
    std::vector<int32_t> differences;
    // The parameter must hold exactly int32_t, since any_cast throws on another type. It carries
    // the signed change: 0 to 7 posts 7, and 7 to 3 posts -4.
    ListenerToken listener = EventDispatcher::Instance()->RegisterListener(
        "On_Changed_XMas_Candy",
        [&](const EventParam& param) { differences.push_back(std::any_cast<int32_t>(param)); });
    EXPECT_EQ(profiletest::SaveRequestOf(runtime, *pm, [&] { pm->SetCandyCollected(7); }),
              SaveRequest::Ordinary);
    pm->SetCandyCollected(7);
    pm->SetCandyCollected(3);
    EXPECT_EQ(differences, (std::vector<int32_t>{7, -4})) << "an equal count posts nothing";
    // The listener captures differences by reference, so it is removed before that vector goes out
    // of scope.
    EventDispatcher::Instance()->RemoveListener(listener);

    EXPECT_EQ(profiletest::SaveRequestOf(runtime, *pm, [&] { pm->SetXMasRarities({Rarity::Epic}); }),
              SaveRequest::Forced);
    EXPECT_EQ(pm->XMasRarities(), (std::vector<Rarity>{Rarity::Epic}));

    EXPECT_EQ(pm->XMasEndTime(), engine::DateTime::MinValue) << "no season end stored";
    const engine::DateTime end = *engine::DateTime::FromParts(2026, 12, 31, 23, 0, 0);
    EXPECT_EQ(profiletest::SaveRequestOf(runtime, *pm, [&] { pm->SetXMasEndTime(end); }),
              SaveRequest::Forced);
    EXPECT_EQ(pm->XMasEndTime(), end);
    // Written straight to the record, past the setter, as a loaded file could hold it. Text that
    // does not parse reads like no season end.
    pm->UserData.XMasEndTime = "not a date";
    EXPECT_EQ(pm->XMasEndTime(), engine::DateTime::MinValue);
}

}  // namespace
