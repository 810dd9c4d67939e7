/*
 * Checks the leaderboard popup from its star gate, through fetching, caching and sorting pages,
 * down to the text and sprites of a single row. Popup tests first set the stars, the fake game
 * server and the cache files and then call Open, because opening is what applies the gate, reads
 * the cache and starts fetches. The global page is requested before the local one, and their two
 * files count as one cache. Sorting, reading cached text and the rank and name rules are called
 * directly on the class, so those tests need no open popup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "home/UIButtonView.h"
#include "home/UITextView.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "tests/home/LeaderboardTestSupport.h"

namespace {

using leaderboardtest::GLOBAL_FILE;
using leaderboardtest::Ids;
using leaderboardtest::LOCAL_FILE;
using leaderboardtest::Page;
using leaderboardtest::Row;

// Gives the shared fixture a suite name of its own and adds no state.
class LeaderboardPopupTest : public leaderboardtest::LeaderboardTest {};

// Four stars still show the notice and start no server setup; five pass the gate. The passed state
// is kept in PlayerPrefs, which lets a later showing skip the report.
TEST_F(LeaderboardPopupTest, TheGateOpensAboveFourStarsAndIsReportedOnce) {
    SetStars(4);
    Open();
    EXPECT_TRUE(popup->m_objCommingSoon->activeSelf());
    EXPECT_FALSE(popup->m_objLocked->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED), 0);
    EXPECT_EQ(fakes.gameServer.setupCalls, 0);
    Close();

    SetStars(5);
    // The two counters must part on the second showing: setup runs each time (1, then 2), while
    // the analytics event stays at 1.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        Open();
        EXPECT_FALSE(popup->m_objCommingSoon->activeSelf());
        EXPECT_FALSE(popup->m_objLocked->activeSelf());
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED), 1);
        EXPECT_EQ(fakes.analytics.Count("leaderboard_level_require_passed"), 1);
        EXPECT_EQ(fakes.gameServer.setupCalls, showing + 1);
        Close();
    }
    EXPECT_TRUE(pm->WasFetchProfileNakama());
}

// With nothing to fetch or load, the own slot is filled from local data alone: name and country
// from PlayerPrefs, score from the stars. Rank 0 stands for having no rank.
TEST_F(LeaderboardPopupTest, WithoutAReadyClientOrACacheOnlyTheOwnSlotShows) {
    SetStars(9);
    pm->UserData.AvatarID = 2;
    engine::PlayerPrefs::SetString(UIPopUpLeaderboard::PREF_DISPLAY_NAME, "Nadia");
    engine::PlayerPrefs::SetString(UIPopUpLeaderboard::PREF_COUNTRY_CODE, "FR");
    Open();
    EXPECT_TRUE(ShowsOwnSlotOnly());
    EXPECT_TRUE(fakes.gameServer.fetches.empty());
    const UserLeaderboardData& mine = popup->m_slotMine->Data();
    EXPECT_EQ(mine.displayName, "Nadia");
    EXPECT_EQ(mine.countryCode, "FR");
    EXPECT_EQ(mine.score, 9);
    EXPECT_EQ(mine.rank, 0);
    EXPECT_EQ(popup->m_slotMine->m_textName->text, "Nadia");
    EXPECT_EQ(popup->m_slotMine->m_textRank->text, "0");
    EXPECT_EQ(popup->GetItemCount(), 0);
}

TEST_F(LeaderboardPopupTest, AForegroundFetchShowsSortsAndSavesBothPages) {
    SetStars(25);
    fakes.gameServer.ready = true;
    fakes.gameServer.globalPage = Page(3, 40, 7, 3, Now());
    fakes.gameServer.localPage = Page(2, 10, 1, 3, Now());
    // The own row goes in last with score 3. Sorting replaces that score with the 25 local stars,
    // which beats the page's best of 10, so the row must end up first and the own rank becomes 1.
    fakes.gameServer.localPage->players.push_back(Row("me", 3, 3));
    Open();
    // Later tests depend on this order when they index the fetches: 0 is the global page and 1 the
    // local one.
    ASSERT_EQ(fakes.gameServer.fetches.size(), 2u);
    EXPECT_FALSE(fakes.gameServer.fetches[0].isLocal);
    EXPECT_TRUE(fakes.gameServer.fetches[1].isLocal);
    EXPECT_EQ(fakes.gameServer.fetches[0].leaderboardId, "leaderboard_all_time");
    EXPECT_EQ(fakes.gameServer.fetches[0].limit, 100);
    EXPECT_EQ(fakes.gameServer.fetches[0].defaultScore, pm->Level()) << "the level, not the stars";
    EXPECT_TRUE(ShowsList());
    EXPECT_EQ(popup->CurrentTab(), LeaderboardTab::Global);
    EXPECT_EQ(popup->GetItemCount(), 3);
    EXPECT_EQ(popup->m_slotMine->Data().score, 25) << "the own slot shows the local stars";
    const auto local = Cached(LOCAL_FILE);
    ASSERT_TRUE(local && Cached(GLOBAL_FILE));
    EXPECT_EQ(Ids(*local), (std::vector<std::string>{"me", "p1", "p2"})) << "saved sorted";
    EXPECT_EQ(local->currentUser.rank, 1);
    ASSERT_NE(popup->m_scrollView->CellAt(0), nullptr);
    // The visible cells belong to the global tab, so the first one is p1, although the local page
    // starts with the own row.
    auto* first = popup->m_scrollView->CellAt(0)->GetComponent<UIPopUpLeaderboardUser>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Data().userID, "p1");
}

// The time limit is checked from both sides: at 4.8 seconds the fetch is still open, and at 5.2 it
// has been cancelled.
TEST_F(LeaderboardPopupTest, AForegroundFetchGivesUpAfterFiveSeconds) {
    SetStars(9);
    fakes.gameServer.ready = true;
    fakes.gameServer.holdFetches = true;
    Open();
    // One request only, because the local page is not asked for until the global one has ended.
    ASSERT_EQ(fakes.gameServer.fetches.size(), 1u);
    runtime.StepSeconds(4.8);
    EXPECT_FALSE(fakes.gameServer.fetches[0].token.IsCancellationRequested());
    EXPECT_EQ(fakes.gameServer.OpenFetches(), 1);
    runtime.StepSeconds(0.4);
    EXPECT_TRUE(fakes.gameServer.fetches[0].token.IsCancellationRequested());
    EXPECT_EQ(fakes.gameServer.OpenFetches(), 0) << "both pages end with the token";
    EXPECT_TRUE(ShowsOwnSlotOnly());
    EXPECT_FALSE(Cached(GLOBAL_FILE).has_value());
}

// Covers a server that honours cancellation; the next test covers one that answers regardless.
TEST_F(LeaderboardPopupTest, DestroyingThePopupCancelsItsFetchAndTheAnswerTouchesNothing) {
    SetStars(9);
    fakes.gameServer.ready = true;
    fakes.gameServer.holdFetches = true;
    Open();
    ASSERT_EQ(fakes.gameServer.OpenFetches(), 1);
    // Copied before the popup goes, because a reference into the list of fetches might not survive
    // the second request being added to it.
    const engine::CancellationToken token = fakes.gameServer.fetches[0].token;
    engine::Destroy(popup->gameObject());
    // Clears the fixture's pointer so that nothing later reaches the destroyed object through it.
    popup = nullptr;
    runtime.Step();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_EQ(fakes.gameServer.OpenFetches(), 0);
    EXPECT_EQ(fakes.gameServer.fetches.size(), 2u) << "the local page was asked with the cancelled token";
    runtime.Step(3);
    EXPECT_FALSE(Cached(GLOBAL_FILE).has_value());
}

// Cancellation alone cannot protect the popup if the answer arrives anyway. The code that resumes
// after a fetch has to notice that its popup no longer exists before it sorts or saves.
TEST_F(LeaderboardPopupTest, AnAnswerAfterThePopupIsGoneTouchesNothingOfIt) {
    SetStars(9);
    fakes.gameServer.ready = true;
    fakes.gameServer.holdFetches = true;
    fakes.gameServer.fetchesIgnoreCancellation = true;
    Open();
    engine::Destroy(popup->gameObject());
    popup = nullptr;
    // The object must really be freed before the answers come, otherwise the test would not
    // exercise the late case.
    runtime.Step(2);  // the popup is freed
    // The first call answers the global request. The flow then goes on to ask for the local page,
    // which the second call answers; each assertion confirms that a request was waiting.
    ASSERT_TRUE(fakes.gameServer.CompleteFetch(Page(2, 10, 3, 1, Now())));
    ASSERT_TRUE(fakes.gameServer.CompleteFetch(Page(2, 10, 3, 1, Now())));
    runtime.Step(2);
    EXPECT_FALSE(Cached(GLOBAL_FILE).has_value()) << "nothing was sorted or saved for a popup that is gone";
}

// A cached pair is shown at once, and a refresh starts when a page is at least m_refreshRate old:
// 599 seconds is too young, 600 is enough. A fetch time in the future counts as stale too, since
// otherwise a clock that was set back would hold off the refresh until it caught up.
TEST_F(LeaderboardPopupTest, CachedPagesShowAtOnceAndRefreshInTheBackgroundFromTheRefreshRate) {
    // Within this test Row means a case and hides the Row taken from leaderboardtest.
    struct Row {
        const char* name;
        int64_t olderAge;
        bool refresh;
    };
    const std::vector<Row> rows = {
        {"just below the interval", 599, false},
        {"at the interval", 600, true},
        {"above the interval", 1000, true},
        {"from the future: the clock was set back", -5000, true},
    };
    SetStars(35);
    fakes.gameServer.ready = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the requests of the previous case, so the count of 2 or 0 below belongs to this
        // one.
        fakes.gameServer.fetches.clear();
        fakes.gameServer.globalPage = Page(2, 90, 300, 0, Now());
        fakes.gameServer.localPage = Page(1, 80, 300, 0, Now());
        // Marks the server's page, so that the saved file reveals whether it came from the fetch
        // or from the cache.
        fakes.gameServer.globalPage->players[0].userID = "fresh";
        // Unsorted cached pages: the own row ranked 2 with a score that moves it up.
        LeaderboardData global = Page(3, 30, 2, 0, Now() - 10);
        global.players[1].userID = "me";
        // The global page is always 10 seconds old, so in the first three cases the age of the
        // local page alone decides, and a refresh still fetches both.
        const LeaderboardData local = Page(2, 20, 5, 0, Now() - row.olderAge);
        // Written anew for each case, because a refresh in the previous one has replaced the
        // files.
        WriteCache(global, local);

        Open();
        ASSERT_EQ(popup->m_refreshRate, 600.0f);
        EXPECT_TRUE(ShowsList());
        // The 35 local stars lift the own row above the best score of 30. The cached page stays on
        // screen even when the refresh has already saved a newer one.
        EXPECT_EQ(Ids(*popup->CurrentPage()), (std::vector<std::string>{"me", "p1", "p3"}))
            << "the cached page, sorted by the local stars";
        EXPECT_EQ(popup->m_slotMine->Data().rank, 1);
        EXPECT_EQ(fakes.gameServer.fetches.size(), row.refresh ? 2u : 0u);
        const auto saved = Cached(GLOBAL_FILE);
        ASSERT_TRUE(saved.has_value());
        if (row.refresh) {
            EXPECT_EQ(Ids(*saved), (std::vector<std::string>{"fresh", "p2"})) << "the fresh page as fetched";
        } else {
            EXPECT_EQ(Ids(*saved), (std::vector<std::string>{"p1", "me", "p3"})) << "nothing saved";
        }
        Close();
    }
}

// The global text has neither an own row nor a fetch time, while the local page is whole. One
// unusable page is enough to reject the pair, so the popup opens as if nothing were cached.
TEST_F(LeaderboardPopupTest, ACacheThatLacksItsMembersCountsAsNoCache) {
    SetStars(7);
    testsupport::LogCapture log;
    profiletest::WriteSaved(GLOBAL_FILE, R"({"players": []})");
    profiletest::WriteSaved(LOCAL_FILE, engine::ToJsonText(Page(1, 10, 1, 0, Now())));
    Open();
    EXPECT_TRUE(ShowsOwnSlotOnly()) << "a foreground fetch, which a client that is not ready ends";
    EXPECT_TRUE(log.Contains("has no own row", engine::LogLevel::Warning));
}

// A page needs all three members, each of the right kind, in whatever order. An empty player list
// or an own row without fields is accepted, but one wrong value inside a player row rejects the
// whole page instead of dropping that row.
TEST_F(LeaderboardPopupTest, TheCachedTextIsAcceptedOnlyWithEveryMember) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    const std::string whole = engine::ToJsonText(Page(2, 10, 1, 0, 1700000000));
    const std::vector<Case> cases = {
        {"a page as written", whole, true},
        {"members in another order", R"({"fetchedTime": 5, "currentUser": {}, "players": []})", true},
        {"empty object", "{}", false},
        {"no players", R"({"currentUser": {}, "fetchedTime": 1})", false},
        {"players not a list", R"({"players": {}, "currentUser": {}, "fetchedTime": 1})", false},
        {"a player that is not a row", R"({"players": [3], "currentUser": {}, "fetchedTime": 1})", false},
        {"no fetch time", R"({"players": [], "currentUser": {}})", false},
        {"fetch time as text", R"({"players": [], "currentUser": {}, "fetchedTime": "1"})", false},
        {"a score of the wrong kind", R"({"players": [{"score": "x"}], "currentUser": {}, "fetchedTime": 1})",
         false},
        {"not JSON", "{players", false},
        {"a list", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIPopUpLeaderboard::ReadCachedPage(c.text, "test").has_value(), c.accepted);
    }
}

// The two files must stay a matching pair. When one cannot be written the normal way, both are
// replaced, and the save still reports success.
TEST_F(LeaderboardPopupTest, AFailedCacheWriteReplacesBothFiles) {
    SetStars(7);
    // The client is not ready and nothing is cached, so the popup holds no pages; the last save in
    // this test depends on that.
    Open();
    // The local file is not a save file: the store refuses to write over it.
    profiletest::WriteRawSaveFile(LOCAL_FILE, "not a save file");
    profiletest::WriteSaved(GLOBAL_FILE, "old");
    testsupport::LogCapture log;
    EXPECT_TRUE(popup->SaveCachedData("{\"g\":1}", "{\"l\":1}"));
    EXPECT_EQ(profiletest::SavedText(GLOBAL_FILE), std::optional<std::string>("{\"g\":1}"));
    EXPECT_EQ(profiletest::SavedText(LOCAL_FILE), std::optional<std::string>("{\"l\":1}"));
    EXPECT_TRUE(log.Contains("both files are replaced", engine::LogLevel::Warning));
    // A refused save must leave the files as they were, so the local text from the first save is
    // still there.
    EXPECT_FALSE(popup->SaveCachedData("", "{\"l\":2}")) << "no page of its own to fill the empty text";
    EXPECT_EQ(profiletest::SavedText(LOCAL_FILE), std::optional<std::string>("{\"l\":1}"));
}

TEST_F(LeaderboardPopupTest, TabsSwitchPagesAndTheShownTabChangesNothing) {
    SetStars(7);
    pm->UserData.AvatarID = 4;
    pm->UserData.FrameID = 6;
    pm->UserData.IsSubscription = true;
    engine::PlayerPrefs::SetString(UIPopUpLeaderboard::PREF_DISPLAY_NAME, "Nadia");
    LeaderboardData local = Page(2, 20, 2, 0, Now());
    // Seven stars are too few to pass the first row, so the own row stays at index 1 after
    // sorting, where the name is checked below.
    local.players[1].userID = "me";
    WriteCache(Page(3, 30, 1, 0, Now()), local);
    Open();
    const auto marker = [](UIButtonView* tab) { return tab->m_objStatusActive->activeSelf(); };
    EXPECT_TRUE(marker(popup->btnTabGlobal));
    EXPECT_FALSE(marker(popup->btnTabLocal));

    popup->OnButtonTabLocal();
    EXPECT_EQ(popup->CurrentTab(), LeaderboardTab::Local);
    EXPECT_FALSE(marker(popup->btnTabGlobal));
    EXPECT_TRUE(marker(popup->btnTabLocal));
    EXPECT_EQ(popup->btnTabLocal->m_txtView->m_txt->color, popup->m_colorTextActive);
    EXPECT_EQ(popup->btnTabGlobal->m_txtView->m_txt->color, popup->m_colorTextOff);
    EXPECT_EQ(popup->GetItemCount(), 2);
    // The own slot takes avatar, frame, name and VIP state from the local profile and not from the
    // cached page.
    const UserLeaderboardData& mine = popup->m_slotMine->Data();
    EXPECT_EQ(mine.avatarID, 4);
    EXPECT_EQ(mine.frameID, 6);
    EXPECT_EQ(mine.displayName, "Nadia");
    EXPECT_TRUE(mine.isVIP);
    EXPECT_EQ(popup->CurrentPage()->players[1].displayName, "Nadia") << "the own row in the list too";

    // Binding a cell again would overwrite this text, so its survival shows that the second press
    // reloaded nothing.
    popup->m_scrollView->CellAt(0)->GetComponent<UIPopUpLeaderboardUser>()->m_textName->text = "marked";
    popup->OnButtonTabLocal();
    EXPECT_EQ(popup->m_scrollView->CellAt(0)->GetComponent<UIPopUpLeaderboardUser>()->m_textName->text,
              "marked")
        << "the tab already shown reloads nothing";
}

// Sorting one page for the screen.

TEST(LeaderboardSort, TheOwnRowIsPlacedByTheLocalStars) {
    struct Case {
        const char* name;
        LeaderboardData page;
        int stars;
        // Only the leading ids are compared; the full length is checked through rows.
        std::vector<std::string> firstIds;
        size_t rows;
        int ownRank;
        std::string shownRank;
    };
    LeaderboardData withOwnRow = Page(5, 50, 4, 0, 0);
    withOwnRow.players[3].userID = "me";
    // Forty equal scores under one higher: an unstable sort reorders a run this long.
    LeaderboardData tie = Page(0, 0, 3, 0, 0);
    std::vector<std::string> tieOrder = {"top"};
    tie.players.push_back(Row("top", 20, 1));
    // The rows are built in their expected order, t0 with rank 2 up to t39 with rank 41, so
    // tieOrder serves as both input and expected result.
    for (int i = 0; i < 40; ++i) {
        tieOrder.push_back("t" + std::to_string(i));
        tie.players.push_back(Row(tieOrder.back(), 10, i + 2));
    }
    // With 505 stars against a page of 100 that starts at 1000, rank 51 means that fifty rows
    // score higher; with 5 stars the server's 150 is kept and shown as "100+". An own row ranked
    // 40 but not on the page keeps its rank, and no row is added for it.
    const std::vector<Case> cases = {
        {"ranked 4, more stars than the first", withOwnRow, 60, {"me", "p1", "p2", "p3", "p5"}, 5, 1, "1"},
        {"ranked 40 and missing from the page", Page(5, 50, 40, 0, 0), 45, {"p1", "p2"}, 5, 40, "40"},
        {"ranked 150 above the 100th", Page(100, 1000, 150, 0, 0), 505, {"p1"}, 100, 51, "51"},
        {"ranked 150 below the 100th", Page(100, 1000, 150, 0, 0), 5, {"p1"}, 100, 150, "100+"},
        {"unranked own row", Page(2, 20, 0, 0, 0), 5, {"p1", "p2"}, 2, 0, "0"},
        {"ties keep their order", tie, 10, tieOrder, 41, 3, "3"},
    };
    // Taken by value because SortPage changes the page in place and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        UIPopUpLeaderboard::SortPage(c.page, c.stars);
        ASSERT_EQ(c.page.players.size(), c.rows);
        for (size_t i = 0; i < c.firstIds.size(); ++i)
            EXPECT_EQ(c.page.players[i].userID, c.firstIds[i]) << i;
        // Ranks are written again from the final positions, so a row that was overtaken must not
        // keep its old number.
        for (size_t i = 0; i < c.page.players.size(); ++i)
            EXPECT_EQ(c.page.players[i].rank, static_cast<int>(i + 1));
        for (size_t i = 1; i < c.page.players.size(); ++i)
            EXPECT_GE(c.page.players[i - 1].score, c.page.players[i].score);
        EXPECT_EQ(c.page.currentUser.score, c.stars);
        EXPECT_EQ(c.page.currentUser.rank, c.ownRank);
        EXPECT_EQ(UIPopUpLeaderboardUser::ShowRank(c.page.currentUser.rank), c.shownRank);
    }
}

// The row view.

TEST(LeaderboardRow, RanksAndNamesAreShownAsTheRulesSay) {
    // Each limit still belongs to the band below it: 100 is shown as a number and 101 as "100+",
    // 500 as "100+" and 501 as "500+", 1000 as "500+" and 1001 as "1000+". A negative rank has its
    // own text.
    const std::vector<std::pair<int, std::string>> ranks = {{-1, "???"},    {0, "0"},       {100, "100"},
                                                            {101, "100+"},  {500, "100+"},  {501, "500+"},
                                                            {1000, "500+"}, {1001, "1000+"}};
    for (const auto& [rank, text] : ranks)
        EXPECT_EQ(UIPopUpLeaderboardUser::ShowRank(rank), text) << rank;

    // The limit is twelve characters and not bytes: thirteen two-byte letters are cut to twelve,
    // and no character is split. Control characters are removed before the name is tested for
    // being empty, so a name of line breaks alone becomes "Me". Each invalid UTF-8 byte turns into
    // one replacement character, and markup stays as typed.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"", "Me"},
        {"abcdefghijkl", "abcdefghijkl"},
        {"abcdefghijklm", "abcdefghijkl"},
        {"ÅÅÅÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅÅÅÅ"},
        {"名前名前名前名前名前名前名前", "名前名前名前名前名前名前"},
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀"},
        {"a\nb\tc\x1b[31m", "abc[31m"},
        {"bad\xff\xfe", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"\n\n", "Me"},
    };
    for (const auto& [name, shown] : names)
        EXPECT_EQ(UIPopUpLeaderboardUser::ShortenName(name), shown) << name;
}

// The first and third ranks show an icon in place of the number, the fourth shows the number. The
// forced own slot shows its number and its own background even at rank 1.
TEST_F(LeaderboardPopupTest, RowStatesFollowTheRankAndTheKind) {
    SetStars(7);
    Open();
    UIPopUpLeaderboardUser* row = popup->m_slotMine;
    struct Case {
        const char* name;
        int rank;
        bool mine, forced;
        bool iconShown, rankShown;
        std::string bg;
    };
    const std::string own = row->m_mineBgSprite;
    // The background index is not simply rank minus one: rank 3 uses entry 2, but rank 4 uses
    // entry 1.
    const std::vector<Case> cases = {
        {"first", 1, false, false, true, false, row->m_bgSprites[0]},
        {"third", 3, false, false, true, false, row->m_bgSprites[2]},
        {"fourth", 4, false, false, false, true, row->m_bgSprites[1]},
        {"own slot forced", 1, true, true, false, true, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserLeaderboardData data = Row("x", 12, c.rank);
        // Tied to the rank so that the table covers rows with and without the VIP mark.
        data.isVIP = c.rank == 1;
        row->SetData(data, c.mine, c.forced);
        EXPECT_EQ(row->m_rankIcon->gameObject()->activeSelf(), c.iconShown);
        EXPECT_EQ(row->m_textRank->gameObject()->activeSelf(), c.rankShown);
        EXPECT_EQ(row->m_bg->sprite, c.bg);
        EXPECT_EQ(row->m_textScore->text, "12");
        EXPECT_EQ(row->m_objVIP->activeSelf(), data.isVIP);
    }
    UserLeaderboardData odd = Row("y", 1, 5);
    // A lower-case code must still find its flag.
    odd.countryCode = "fr";
    row->SetData(odd, false, false);
    EXPECT_EQ(row->m_flag->sprite, "Sprites/Flags/flag_fr");
    // A code that matches no loaded flag gets the default one, even when it is shaped like a
    // sprite path. It must never be used as a path itself.
    for (const char* code : {"../../etc/passwd", "Sprites/Flags/flag_de", ""}) {
        odd.countryCode = code;
        row->SetData(odd, false, false);
        EXPECT_EQ(row->m_flag->sprite, pm->GetUserFlag("")) << "only flags of the loaded list: " << code;
    }
}

}  // namespace
