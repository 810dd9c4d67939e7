/*
 * Covers the battle ranking popup, from its sorting rule to the cached pages and server fetches
 * behind it. The sort is tested alone first, on pages built in memory. The other tests open the
 * popup over a profile with known points and a fake game server, then check what it shows, what it
 * requests and what it leaves in the cache files. There is one page for each mode, and the state
 * of the caches decides whether the popup lists them at once, refreshes them behind the screen or
 * fetches before listing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/UI_PopUp_BattleRanking.h"
#include "battle/templates/RankingPopup.h"
#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "home/UIPopUpLeaderboard.h"
#include "home/UIPopUpLeaderboardUser.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/Record.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/Button.h"
#include "profile/ProfileManager.h"
#include "tests/home/LeaderboardTestSupport.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"
#include "tests/support/LeaderboardPages.h"

namespace {

using PhotonPvP::UI_PopUp_BattleRanking;

using leaderboardpages::Ids;

/// `count` rows "p1".. scored from `top` down by 10 and ranked 1..; the own row "me" has
/// `myRank` and a server score of 1.
LeaderboardData Page(int count, int top, int myRank, int64_t fetchedTime = 0) {
    // The server score of 1 differs from all the points used below, so an own row that still
    // carries it shows that the profile's points were not applied.
    return leaderboardpages::Page(count, top, myRank, 1, fetchedTime);
}

// The order matters: the fetch test compares the request at each index with the mode at the same
// index.
constexpr BattleMode MODES[] = {BattleMode::Amateur, BattleMode::Professional, BattleMode::SuperStar};

TEST(BattleRankingSort, TheOwnRowFollowsTheModesPointsAndAPlayerWithoutARecordCountsAsOutside) {
    struct Case {
        const char* name;
        int listRows;
        int myRank;
        bool meInList;
        int points;
        size_t expectRows;
        int expectMyRank;
    };
    // Rows score 1000, 990, ... (row 100 scores 10).
    const std::vector<Case> cases = {
        {"ranked 2 with more points: moves to the top", 100, 2, true, 5000, 100, 1},
        {"ranked 2, no row of the own id: nothing added", 3, 2, false, 5000, 3, 2},
        {"ranked 150 above the 100th: joins, 100 rows kept", 100, 150, false, 15, 100, 100},
        {"ranked 150 below the 100th: stays out", 100, 150, false, 5, 100, 150},
        {"no server record (rank 0): joins like an outsider", 3, 0, false, 995, 4, 2},
        {"no server record (negative rank): joins like an outsider", 3, -1, false, 0, 4, 4},
        {"rank 0 but a row of the own id: that row takes the points", 3, 0, true, 2000, 3, 1},
    };
    // With 15 points the own row beats row 100 (10) but not row 99 (20), so it takes place 100 and
    // the old last row drops out; 5 points beat nobody. A page of three rows still has room, so
    // even 0 points join as row 4, and 995 lands between 1000 and 990.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderboardData page = Page(c.listRows, 1000, c.myRank);
        // The second row gets the own id but keeps its score of 990 until SortPage puts the points
        // in.
        if (c.meInList)
            page.players[1].userID = "me";
        UI_PopUp_BattleRanking::SortPage(page, c.points);
        EXPECT_EQ(page.players.size(), c.expectRows);
        EXPECT_EQ(page.currentUser.score, c.points);
        EXPECT_EQ(page.currentUser.rank, c.expectMyRank);
        int mine = 0;
        for (size_t i = 0; i < page.players.size(); ++i) {
            // Ranks are rewritten to match the position, so neither an insertion nor a move leaves
            // a gap.
            EXPECT_EQ(page.players[i].rank, static_cast<int>(i + 1));
            if (i > 0) {
                EXPECT_GE(page.players[i - 1].score, page.players[i].score);
            }
            if (page.players[i].userID == "me") {
                ++mine;
                EXPECT_EQ(page.players[i].score, c.points);
            }
        }
        EXPECT_LE(mine, 1) << "the own row is never listed twice";
    }
}

/// The battle ranking popup over a loaded profile with 40, 70 and 5 points in the three modes.
class BattleRankingTest : public leaderboardtest::RankingPopupTest<UI_PopUp_BattleRanking> {
protected:
    BattleRankingTest()
        : RankingPopupTest(GameDataFilePath::UI_POPUP_BATTLE_RANKING, PhotonPvP::RegisterRankingTemplates, false) {}

    void SetUp() override {
        RankingPopupTest::SetUp();
        // Written after the base set-up, into the profile it has loaded. The three values differ,
        // so each tab can be told apart by its points.
        pm->UserData.BattleScoreAmateur = 40;
        pm->UserData.BattleScoreProfessional = 70;
        pm->UserData.BattleScoreSuperStar = 5;
    }

    static std::string IdOf(BattleMode mode) { return UI_PopUp_BattleRanking::LeaderboardId(mode); }
    static std::optional<LeaderboardData> Cached(BattleMode mode) {
        // Reads the saved file and not the popup's memory, so it shows what a later opening would
        // find.
        return profiletest::SavedRecord<LeaderboardData>(UI_PopUp_BattleRanking::CacheFile(mode));
    }
    static void WriteCache(BattleMode mode, const LeaderboardData& page) {
        profiletest::WriteSaved(UI_PopUp_BattleRanking::CacheFile(mode), engine::ToJsonText(page));
    }
    bool ShowsList() const {
        return !popup->m_loading->activeSelf() && popup->m_content->activeInHierarchy() && popup->IsInited();
    }
    // Not the plain opposite of ShowsList: each asks for its full set of flags, so a half-switched
    // screen fails both.
    bool ShowsOwnSlotOnly() const {
        return popup->m_loading->activeSelf() && !popup->m_content->activeSelf() &&
               popup->m_slotMine->gameObject()->activeInHierarchy() && !popup->IsInited();
    }
};

TEST_F(BattleRankingTest, WithoutACacheOrAReadyClientOnlyTheOwnSlotShows) {
    // Differs from the battle points, so a row filled from the stars would show 12 where 40 is
    // expected.
    pm->UserData.StarCollected = 12;
    engine::PlayerPrefs::SetString(UIPopUpLeaderboard::PREF_DISPLAY_NAME, "Nadia");
    Open();
    EXPECT_TRUE(ShowsOwnSlotOnly());
    EXPECT_TRUE(fakes.gameServer.fetches.empty());
    // While the client is not ready the popup asks for set-up once and sends no fetch.
    EXPECT_EQ(fakes.gameServer.setupCalls, 1);
    EXPECT_EQ(popup->m_slotMine->Data().displayName, "Nadia");
    EXPECT_EQ(popup->m_slotMine->Data().score, 40) << "the profile's own row, with the mode's points";
    EXPECT_EQ(popup->GetItemCount(), 0);
    popup->m_tabs[1]->onClick.Invoke();
    EXPECT_EQ(popup->m_slotMine->Data().score, 70) << "and the other tab's points";
    EXPECT_TRUE(ShowsOwnSlotOnly());
}

TEST_F(BattleRankingTest, AFetchAsksEveryModeInOrderAndEachTabShowsItsOwnPoints) {
    fakes.gameServer.ready = true;
    // Rank 7 is within the first 100 but the page has no own row, so none is added and the list
    // stays at three.
    fakes.gameServer.battlePages[IdOf(BattleMode::Amateur)] = Page(3, 100, 7, Now());
    // 70 points beat p1 with 50 and p2 with 40, so the own row joins at the top although the
    // server ranks it 300.
    fakes.gameServer.battlePages[IdOf(BattleMode::Professional)] = Page(2, 50, 300, Now());
    fakes.gameServer.battlePages[IdOf(BattleMode::SuperStar)] = std::nullopt;  // that fetch fails
    Open();
    ASSERT_EQ(fakes.gameServer.fetches.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fakes.gameServer.fetches[i].leaderboardId, IdOf(MODES[i]));
        EXPECT_EQ(fakes.gameServer.fetches[i].limit, 100);
        EXPECT_TRUE(fakes.gameServer.fetches[i].battle);
    }
    EXPECT_EQ(fakes.gameServer.fetches[0].leaderboardId, "leaderboard_ranking_Amateur");
    EXPECT_TRUE(ShowsList());
    EXPECT_EQ(popup->CurrentTab(), BattleMode::Amateur);
    EXPECT_EQ(popup->GetItemCount(), 3);
    EXPECT_EQ(popup->m_slotMine->Data().score, 40);

    popup->m_tabs[1]->onClick.Invoke();
    EXPECT_EQ(popup->CurrentTab(), BattleMode::Professional);
    EXPECT_EQ(popup->m_slotMine->Data().score, 70) << "the profile's points, not the server's";
    EXPECT_EQ(Ids(*popup->ShownPage()), (std::vector<std::string>{"me", "p1", "p2"}))
        << "ranked 300 with more points than the page: joins it";
    EXPECT_EQ(popup->m_txtTabs[1]->color, popup->m_colorOn);
    EXPECT_EQ(popup->m_txtTabs[0]->color, popup->m_colorOff);
    EXPECT_EQ(popup->m_iconBattleMode->sprite, popup->m_sprBattleModes[1]);

    popup->m_tabs[2]->onClick.Invoke();
    EXPECT_EQ(popup->CurrentTab(), BattleMode::SuperStar);
    // These are the Professional rows me, p1 and p2; only the selected tab has moved on.
    EXPECT_EQ(popup->GetItemCount(), 3) << "a mode without a page leaves the last page shown";

    EXPECT_EQ(Ids(*Cached(BattleMode::Amateur)), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(Cached(BattleMode::Professional)->currentUser.rank, 1) << "saved sorted";
    EXPECT_FALSE(Cached(BattleMode::SuperStar).has_value()) << "a missing page is not saved";
}

TEST_F(BattleRankingTest, AStaleCacheShowsAtOnceAndRefreshesInTheBackground) {
    struct Case {
        const char* name;
        int64_t olderAge;
        bool refresh;
    };
    // Only the age of the Professional page varies. 599 s still counts as fresh and 900 s as
    // stale, and a fetch time ahead of the clock is stale too. One stale page is enough to refresh
    // all three modes.
    const std::vector<Case> cases = {
        {"100 s and 599 s old", 599, false},
        {"100 s and 900 s old", 900, true},
        {"from the future: the clock was set back", -5000, true},
    };
    fakes.gameServer.ready = true;
    // A held fetch stays open until CompleteFetch, so the screen can be checked while the refresh
    // is still under way.
    fakes.gameServer.holdFetches = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.gameServer.fetches.clear();
        LeaderboardData amateur = Page(3, 30, 2, Now() - 100);
        amateur.players[1].userID = "me";  // 20 on the server, 40 points in the profile
        WriteCache(BattleMode::Amateur, amateur);
        WriteCache(BattleMode::Professional, Page(1, 10, 5, Now() - c.olderAge));
        WriteCache(BattleMode::SuperStar, Page(1, 10, 5, Now() - 100));
        Open();
        EXPECT_TRUE(ShowsList());
        // 40 points lift the own row over p1 (30) and p3 (10) before any answer has come in.
        EXPECT_EQ(Ids(*popup->ShownPage()), (std::vector<std::string>{"me", "p1", "p3"}));
        EXPECT_EQ(popup->m_slotMine->Data().rank, 1);
        EXPECT_EQ(fakes.gameServer.fetches.size(), c.refresh ? 1u : 0u) << "the first of three, held";
        // When all pages are fresh the file keeps the order it was written in, as only the shown
        // page is sorted.
        EXPECT_EQ(Ids(*Cached(BattleMode::Amateur)),
                  c.refresh ? (std::vector<std::string>{"me", "p1", "p3"}) : (std::vector<std::string>{"p1", "me", "p3"}))
            << "saved sorted only when stale";
        if (c.refresh) {
            // The answers go in mode order, one at a time, and the Step after each gives the popup
            // a frame to take it and send the next request.
            ASSERT_TRUE(fakes.gameServer.CompleteFetch(Page(1, 500, 9, Now())));
            runtime.Step();
            ASSERT_TRUE(fakes.gameServer.CompleteFetch(std::nullopt));
            runtime.Step();
            ASSERT_TRUE(fakes.gameServer.CompleteFetch(Page(2, 500, 9, Now())));
            runtime.Step();
            EXPECT_EQ(Ids(*Cached(BattleMode::Amateur)), (std::vector<std::string>{"p1"})) << "saved as fetched";
            EXPECT_EQ(Cached(BattleMode::Professional)->players.size(), 1u) << "a missing page keeps its file";
            EXPECT_EQ(Cached(BattleMode::SuperStar)->players.size(), 2u);
            EXPECT_EQ(Ids(*popup->ShownPage()), (std::vector<std::string>{"me", "p1", "p3"}))
                << "the screen keeps the cached pages";
        }
        // Closed so that the next case opens on its own cache files.
        Close();
    }
}

// Names the one mode whose cache cannot be used; a null text means no file, while an empty text is
// a file with nothing in it.
struct BrokenCache {
    const char* name;
    BattleMode broken;
    const char* text;  ///< nullptr: no file
};

class BattleRankingIncomplete : public BattleRankingTest, public ::testing::WithParamInterface<BrokenCache> {};

TEST_P(BattleRankingIncomplete, FetchesEveryMode) {
    const BrokenCache& c = GetParam();
    fakes.gameServer.ready = true;
    fakes.gameServer.holdFetches = true;
    // The other two modes get complete pages fetched just now, so the broken one alone has to
    // cause the fetch.
    for (BattleMode mode : MODES) {
        if (mode != c.broken)
            WriteCache(mode, Page(2, 20, 5, Now()));
    }
    if (c.text != nullptr)
        profiletest::WriteSaved(UI_PopUp_BattleRanking::CacheFile(c.broken), c.text);
    Open();
    EXPECT_FALSE(popup->IsInited());
    EXPECT_EQ(fakes.gameServer.fetches.size(), 1u) << "a foreground fetch of the first mode";
    for (int answer = 0; answer < 3; ++answer) {
        // Only the first request, for Amateur, is answered with a page. It has 1 row where the
        // cached ones have 2, which tells a fetched page from a cached one.
        ASSERT_TRUE(fakes.gameServer.CompleteFetch(answer == 0 ? std::optional(Page(1, 90, 1, Now())) : std::nullopt));
        runtime.Step();
    }
    // A failed answer does not stop the sequence; the remaining modes are still asked.
    EXPECT_EQ(fakes.gameServer.fetches.size(), 3u);
    EXPECT_TRUE(ShowsList());
    EXPECT_EQ(popup->PagesInPlace().at(BattleMode::Amateur).players.size(), 1u) << "replaced by the fetch";
    EXPECT_EQ(popup->PagesInPlace().count(c.broken) == 1, c.broken == BattleMode::Amateur)
        << "the unread page stays missing unless fetched";
    for (BattleMode mode : MODES) {
        if (mode != c.broken && mode != BattleMode::Amateur) {
            EXPECT_EQ(popup->PagesInPlace().count(mode), 1u) << "pages read from the cache stay";
        }
    }
}

// The index serves as the test name because GoogleTest allows only letters, digits and underscores
// there, and the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Caches, BattleRankingIncomplete,
    ::testing::Values(BrokenCache{"Professional missing", BattleMode::Professional, nullptr},
                      BrokenCache{"SuperStar parses but lacks its members", BattleMode::SuperStar, R"({"players": []})"},
                      BrokenCache{"Amateur is not JSON", BattleMode::Amateur, "{players"},
                      BrokenCache{"Professional is empty", BattleMode::Professional, ""}),
    [](const ::testing::TestParamInfo<BrokenCache>& info) { return std::to_string(info.index); });

TEST_F(BattleRankingTest, TheCurrentTabAgainDoesNothingAndSurvivesReopening) {
    fakes.gameServer.ready = true;
    fakes.gameServer.battlePage = Page(2, 20, 1, Now());
    Open();
    popup->m_tabs[2]->onClick.Invoke();
    // Counted after the first press, so the comparison covers only the repeated one.
    const size_t fetches = fakes.gameServer.fetches.size();
    popup->m_tabs[2]->onClick.Invoke();
    EXPECT_EQ(popup->CurrentTab(), BattleMode::SuperStar);
    EXPECT_EQ(fakes.gameServer.fetches.size(), fetches);
    Close();
    Open();
    // A first opening shows Amateur, so finding SuperStar here means the choice outlived the
    // closing.
    EXPECT_EQ(popup->CurrentTab(), BattleMode::SuperStar);
    EXPECT_EQ(popup->m_slotMine->Data().score, 5);
}

}  // namespace
