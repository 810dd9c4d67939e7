/*
 * Checks the leaderboard side of NakamaClient at two levels. The plain tests hand reply text to
 * free functions and compare the parsed rows, statuses and error texts, with no server involved.
 * The fixture tests fill boards on a fake server, sign a player in, call the manager, and then
 * look at three places: the returned value, the last request the server received and the log.
 * Awaited calls run to their end inside Await, while calls started with Forget need Settle before
 * their effects can be checked. A failed page request yields an empty optional and a failed
 * submission yields the pair (-1, -1).
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/Constants.h"
#include "backend/NakamaReplies.h"
#include "platform/runtime/Cancellation.h"
#include "tests/backend/NakamaTestSupport.h"

namespace {

using namespace nakamatest;
using NakamaClient::Constants;
using NakamaClient::PageForm;
using NakamaClient::PageReadResult;
using engine::LogLevel;
using Json = nlohmann::json;

/// A well-formed page reply: two records, their accounts, the owner's record and account.
Json GoodPage() {
    // Scores and ranks appear both as numbers and as numeric strings, so one reply covers both
    // spellings: u1 has score "30" and rank 1, u2 has score 20 and rank "2". Each metadata value
    // is JSON text inside a string, not a nested object, so a mutation has to assign a string too.
    // The owner is u9, who is in neither list, and owner_account carries no user id.
    return Json{
        {"records",
         Json::array({{{"owner_id", "u1"}, {"username", "rec-one"}, {"score", "30"}, {"rank", 1}},
                      {{"owner_id", "u2"}, {"username", "rec-two"}, {"score", 20}, {"rank", "2"}}})},
        {"accounts",
         Json::array({{{"user_id", "u1"},
                       {"username", "one"},
                       {"display_name", "One"},
                       {"location", "FR"},
                       {"metadata", R"({"avatar_id":"5","frame_id":6,"is_vip":"1"})"}},
                      {{"user_id", "u2"},
                       {"username", "two"},
                       {"display_name", "Two"},
                       {"location", "DE"},
                       {"metadata", "{}"}}})},
        {"owner_record", {{"owner_id", "u9"}, {"score", "7"}, {"rank", "40"}}},
        {"owner_account",
         {{"username", "me"}, {"display_name", "Me"}, {"location", "US"}, {"metadata", R"({"is_vip":1})"}}},
        {"next_cursor", "n1"},
    };
}

// Serialises the reply so that the reader parses real text, as it would from the server. The time
// 1234 is passed in rather than read from a clock, which lets a test expect exactly that value in
// fetchedTime. dump throws on strings that are not valid UTF-8, so a mutated reply must stay valid
// UTF-8.
PageReadResult Read(const Json& reply, PageForm form = PageForm::AllTime) {
    return NakamaClient::ReadLeaderboardPage(reply.dump(), form, 1234);
}

// Follows one reply through both page forms. Records supply id, score and rank; the account with
// the same user id supplies names, country and the metadata values. The second half reads the same
// reply as a battle page to show which fields depend on the form.
TEST(NakamaPageReader, BuildsRowsOwnRowAndCursors) {
    PageReadResult r = Read(GoodPage());
    ASSERT_EQ(r.status, PageReadResult::Status::Ok) << r.error;
    const LeaderboardData& page = r.page;
    // A fatal check, because the lines below index players[0] and players[1].
    ASSERT_EQ(page.players.size(), 2u);
    const UserLeaderboardData& one = page.players[0];
    EXPECT_EQ(one.userID, "u1");
    EXPECT_EQ(one.username, "one") << "the account's username wins over the record's";
    EXPECT_EQ(one.displayName, "One");
    EXPECT_EQ(one.score, 30);
    EXPECT_EQ(one.rank, 1);
    EXPECT_EQ(one.countryCode, "FR");
    EXPECT_EQ(one.avatarID, 5);
    EXPECT_EQ(one.frameID, 6);
    EXPECT_TRUE(one.isVIP);
    // The metadata of u2 is an empty object, so avatar and frame take the list default of -1,
    // which stands for "not set" in a row.
    EXPECT_EQ(page.players[1].avatarID, -1);
    EXPECT_EQ(page.players[1].frameID, -1);
    EXPECT_FALSE(page.players[1].isVIP);
    // The id can only come from owner_record, since owner_account has none, while the name on the
    // next line comes from owner_account.
    EXPECT_EQ(page.currentUser.userID, "u9");
    EXPECT_EQ(page.currentUser.username, "me");
    EXPECT_EQ(page.currentUser.score, 7);
    EXPECT_EQ(page.currentUser.rank, 40);
    // The owner's metadata holds only is_vip, yet the absent avatar and frame read as 0 here, not
    // as the -1 used for rows in the list. Code that tests for an unset avatar has to respect both
    // defaults.
    EXPECT_EQ(page.currentUser.avatarID, 0);
    EXPECT_EQ(page.currentUser.frameID, 0);
    EXPECT_TRUE(page.currentUser.isVIP);
    EXPECT_EQ(page.nextCursor, "n1");
    // The reply has no prev_cursor member. A missing cursor does not make the page invalid; the
    // status above is still Ok.
    EXPECT_EQ(page.prevCursor, "");
    EXPECT_EQ(page.fetchedTime, 1234);

    // Only the form changes. The metadata is still read, as avatar 5 shows, but is_vip "1" no
    // longer sets the flag.
    PageReadResult battle = Read(GoodPage(), PageForm::Battle);
    ASSERT_EQ(battle.status, PageReadResult::Status::Ok);
    EXPECT_FALSE(battle.page.players[0].isVIP) << "battle boards carry no VIP flag";
    EXPECT_FALSE(battle.page.currentUser.isVIP);
    EXPECT_EQ(battle.page.players[0].avatarID, 5);
}

// Table test: each case makes one change to the good page and names the status that must follow. A
// new rule of the reader is covered by adding a row.
TEST(NakamaPageReader, Mutations) {
    using Mutate = void (*)(Json&);
    // The members are plain function pointers, so the lambdas in the table cannot capture
    // anything; all they need arrives as the argument. check stays null in the rows that expect a
    // failure, since there is no page to look at.
    struct Case {
        const char* name;
        Mutate mutate;
        PageReadResult::Status status;
        /// Checked on an Ok page.
        void (*check)(const LeaderboardData&);
    };
    // A missing top-level section gives MissingList, while a section or field that is present but
    // malformed, or a required field missing inside an entry, gives Invalid. Rank and score
    // differ: the rank "first" spoils the page, but a null score counts as 0. Scores beyond 32
    // bits are clamped, so "9000000000" becomes 2147483647. The lower limit is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus sign applies. In
    // names, control characters are dropped and angle brackets stay.
    const std::vector<Case> cases = {
        {"no records", [](Json& j) { j.erase("records"); }, PageReadResult::Status::MissingList, nullptr},
        {"no accounts", [](Json& j) { j.erase("accounts"); }, PageReadResult::Status::MissingList, nullptr},
        {"no owner record", [](Json& j) { j.erase("owner_record"); }, PageReadResult::Status::MissingList, nullptr},
        {"no owner account", [](Json& j) { j.erase("owner_account"); }, PageReadResult::Status::MissingList, nullptr},
        {"records not a list", [](Json& j) { j["records"] = "x"; }, PageReadResult::Status::Invalid, nullptr},
        {"record without rank", [](Json& j) { j["records"][0].erase("rank"); }, PageReadResult::Status::Invalid, nullptr},
        {"record without owner", [](Json& j) { j["records"][1].erase("owner_id"); }, PageReadResult::Status::Invalid, nullptr},
        {"account without user id", [](Json& j) { j["accounts"][1].erase("user_id"); }, PageReadResult::Status::Invalid, nullptr},
        {"matching account without location", [](Json& j) { j["accounts"][0].erase("location"); },
         PageReadResult::Status::Invalid, nullptr},
        {"metadata not an object", [](Json& j) { j["accounts"][0]["metadata"] = "[1]"; },
         PageReadResult::Status::Invalid, nullptr},
        {"owner account without metadata", [](Json& j) { j["owner_account"].erase("metadata"); },
         PageReadResult::Status::Invalid, nullptr},
        {"rank not a number", [](Json& j) { j["records"][0]["rank"] = "first"; }, PageReadResult::Status::Invalid, nullptr},
        {"avatar not a number", [](Json& j) { j["accounts"][0]["metadata"] = R"({"avatar_id":"x"})"; },
         PageReadResult::Status::Invalid, nullptr},
        {"empty score is 0", [](Json& j) { j["records"][0]["score"] = ""; }, PageReadResult::Status::Ok,
         [](const LeaderboardData& p) { EXPECT_EQ(p.players[0].score, 0); }},
        {"null score is 0", [](Json& j) { j["owner_record"]["score"] = nullptr; }, PageReadResult::Status::Ok,
         [](const LeaderboardData& p) { EXPECT_EQ(p.currentUser.score, 0); }},
        {"64-bit score is clamped", [](Json& j) { j["records"][0]["score"] = "9000000000"; }, PageReadResult::Status::Ok,
         [](const LeaderboardData& p) { EXPECT_EQ(p.players[0].score, 2147483647); }},
        {"negative 64-bit score is clamped", [](Json& j) { j["records"][0]["score"] = -9000000000LL; },
         PageReadResult::Status::Ok, [](const LeaderboardData& p) { EXPECT_EQ(p.players[0].score, -2147483647 - 1); }},
        {"record without account keeps its own name", [](Json& j) { j["accounts"].erase(0); }, PageReadResult::Status::Ok,
         [](const LeaderboardData& p) {
             // With the account of u1 erased, the username falls back to the one in the record.
             // The other account fields have no such source and keep their defaults, and the row
             // itself is not dropped.
             EXPECT_EQ(p.players[0].username, "rec-one");
             EXPECT_EQ(p.players[0].displayName, "");
             EXPECT_EQ(p.players[0].countryCode, "");
             EXPECT_EQ(p.players[0].avatarID, -1);
             EXPECT_EQ(p.players[0].frameID, -1);
             EXPECT_FALSE(p.players[0].isVIP);
         }},
        {"duplicate accounts: the later wins",
         [](Json& j) {
             // The copy keeps user_id u1, so two accounts now match one record. Its metadata holds
             // only avatar_id "9", which shows whether metadata is merged member by member or
             // replaced as a whole.
             Json copy = j["accounts"][0];
             copy["display_name"] = "Later";
             copy["metadata"] = R"({"avatar_id":"9"})";
             j["accounts"].push_back(copy);
         },
         PageReadResult::Status::Ok,
         [](const LeaderboardData& p) {
             EXPECT_EQ(p.players[0].displayName, "Later");
             // The avatar goes from 5 to 9 because both accounts name it and the later one is
             // applied last.
             EXPECT_EQ(p.players[0].avatarID, 9);
             EXPECT_EQ(p.players[0].frameID, 6) << "a member the later one lacks keeps the earlier value";
             // The copy has no is_vip, so the "1" of the first account still counts.
             EXPECT_TRUE(p.players[0].isVIP);
         }},
        {"vip true is not VIP", [](Json& j) { j["accounts"][0]["metadata"] = R"({"is_vip":"true"})"; },
         PageReadResult::Status::Ok, [](const LeaderboardData& p) { EXPECT_FALSE(p.players[0].isVIP); }},
        {"vip 2 is not VIP", [](Json& j) { j["accounts"][0]["metadata"] = R"({"is_vip":2})"; }, PageReadResult::Status::Ok,
         [](const LeaderboardData& p) { EXPECT_FALSE(p.players[0].isVIP); }},
        {"vip 1 as number is VIP", [](Json& j) { j["accounts"][1]["metadata"] = R"({"is_vip":1})"; },
         PageReadResult::Status::Ok, [](const LeaderboardData& p) { EXPECT_TRUE(p.players[1].isVIP); }},
        {"names stay plain text", [](Json& j) { j["accounts"][0]["display_name"] = "A\nB\x01<b>C</b>"; },
         PageReadResult::Status::Ok,
         [](const LeaderboardData& p) { EXPECT_EQ(p.players[0].displayName, "AB<b>C</b>"); }},
        {"prev cursor", [](Json& j) { j["prev_cursor"] = "p0"; }, PageReadResult::Status::Ok,
         [](const LeaderboardData& p) { EXPECT_EQ(p.prevCursor, "p0"); }},
        {"ties keep reply order",
         [](Json& j) {
             // Both records now stand at score 20 and rank 2, one spelling each as string and
             // number, so neither value can decide the order.
             j["records"][0]["score"] = "20";
             j["records"][0]["rank"] = 2;
         },
         PageReadResult::Status::Ok,
         [](const LeaderboardData& p) {
             EXPECT_EQ(p.players[0].userID, "u1");
             EXPECT_EQ(p.players[1].userID, "u2");
         }},
    };
    // Every round builds a new good page, so a mutation never carries over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json reply = GoodPage();
        c.mutate(reply);
        PageReadResult r = Read(reply);
        // Not fatal, so one wrong case does not keep the rest of the table from running; the trace
        // above names the case that failed.
        EXPECT_EQ(r.status, c.status) << r.error;
        // Invalid has to come with a text that says what was wrong. MissingList is not held to
        // this.
        if (c.status == PageReadResult::Status::Invalid) {
            EXPECT_FALSE(r.error.empty());
        }
        if (c.status == PageReadResult::Status::Ok && c.check)
            c.check(r.page);
    }
    // Calls the reader directly, because Read can only produce well-formed JSON. Text that does
    // not parse must come back as a status, not as an exception.
    EXPECT_EQ(NakamaClient::ReadLeaderboardPage("not json", PageForm::AllTime, 0).status, PageReadResult::Status::Invalid);
}

// Covers the reader and writer for flat string maps, then the reply to a score submission.
TEST(NakamaPageReader, TextMapRuleAndRequests) {
    // A string value is stored with its escapes resolved; any other value is stored as its compact
    // JSON text. So 5 becomes "5", and the nested object under e stays readable as JSON by whoever
    // takes it out of the map.
    std::optional<NakamaClient::TextMap> map = NakamaClient::ReadTextMap(R"({"a":"x\"y","b":5,"c":true,"d":[1,"2"],"e":{"f":"g"}})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at("a"), "x\"y");
    EXPECT_EQ(map->at("b"), "5");
    EXPECT_EQ(map->at("c"), "true");
    EXPECT_EQ(map->at("d"), R"([1,"2"])");
    EXPECT_EQ(map->at("e"), R"({"f":"g"})");
    // Valid JSON is not enough: the top level must be an object, otherwise there is no map at all.
    EXPECT_FALSE(NakamaClient::ReadTextMap("[]"));
    // Members are written in the order given, z before a here, where a sorted container would swap
    // them. The server test below compares whole request bodies as text and relies on this.
    EXPECT_EQ(NakamaClient::WriteRequest({{"z", "1"}, {"a", "q\""}}), R"({"z":"1","a":"q\""})");

    // rank is the value expected back, which is -1 in every row that fails.
    struct Submit {
        const char* payload;
        bool ok;
        int32_t rank;
        const char* error;
    };
    // The rank decides whether a submission counts: a score without a rank is a failure. A rank
    // sent as "3" is read as the number 3. When the reply holds an error member, its text is
    // passed on unchanged as the error.
    for (const Submit& s : std::vector<Submit>{{R"({"score":5,"rank":"3"})", true, 3, ""},
                                                {R"({"error":"board closed"})", false, -1, "board closed"},
                                                {R"({"score":5})", false, -1, "\"rank\" is missing"},
                                                {R"({"rank":"x"})", false, -1, "\"rank\" is not a whole number"},
                                                {"nope", false, -1, "the reply is not a JSON object"}}) {
        SCOPED_TRACE(s.payload);
        NakamaClient::SubmitReadResult r = NakamaClient::ReadSubmitReply(s.payload);
        EXPECT_EQ(r.ok, s.ok);
        EXPECT_EQ(r.rank, s.rank);
        EXPECT_EQ(r.error, s.error);
    }
}

// Joins the gtest life cycle with NakamaFixture, which supplies the server, the manager, the log
// and the runtime. gtest makes a new object for each test, so boards and accounts added by one
// test are not seen by the next.
class NakamaLeaderboard : public ::testing::Test, public NakamaFixture {
protected:
    /// Three other players on the all-time board (two tied) and the player signed in.
    void SetUp() override {
        // Returns the id the server gives the account. Submissions and row checks use that id, not
        // the name.
        auto add = [&](const char* name, const char* location, std::map<std::string, std::string> metadata) {
            testsupport::FakeGameServer::Account a;
            a.Username = name;
            a.DisplayName = std::string(name) + " D";
            a.Location = location;
            a.Metadata = std::move(metadata);
            return server.AddAccount(a);
        };
        // The values differ on purpose of the checks below: alice's VIP flag and avatar and
        // carol's frame are read back from rows, and bob's FR drops him from the local board.
        alice = add("alice", "US", {{"avatar_id", "2"}, {"is_vip", "1"}});
        bob = add("bob", "FR", {});
        carol = add("carol", "US", {{"frame_id", "7"}});
        server.Submit(Constants::LeaderboardAllTimeID, alice, 50);
        // bob must be submitted before carol. Both have 30, the server keeps submission order for
        // ties, and the paging test expects bob to end the first page of two and carol to start
        // the second.
        server.Submit(Constants::LeaderboardAllTimeID, bob, 30);
        server.Submit(Constants::LeaderboardAllTimeID, carol, 30);
        Launch();
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise use the
        // account and session of a player who never signed in.
        ASSERT_TRUE(manager->IsReady());
    }

    // Server ids of the three players, filled in by SetUp.
    std::string alice, bob, carol;
};

// Walks the board of three in pages of two, then asks for the local board and a battle board.
// After some of the calls it checks the request as the server saw it.
TEST_F(NakamaLeaderboard, PagesAgainstTheServer) {
    // The outer optional tells whether the call ended while Await was running it; the inner one
    // holds the page, or nothing if the call failed. Both have to be checked before the page is
    // used.
    std::optional<std::optional<LeaderboardData>> page =
        Await(manager->GetLeaderboardData(Constants::LeaderboardAllTimeID, 2, "", 3, false, {}));
    ASSERT_TRUE(page && *page);
    // Refers into page, so page must not be reassigned while p is still needed; the second request
    // takes its cursor from p.
    const LeaderboardData& p = **page;
    ASSERT_EQ(p.players.size(), 2u);
    EXPECT_EQ(p.players[0].userID, alice);
    EXPECT_TRUE(p.players[0].isVIP);
    EXPECT_EQ(p.players[0].avatarID, 2);
    EXPECT_EQ(p.players[1].userID, bob) << "a tie keeps submission order";
    // The page held two of three rows, so a cursor for the rest is handed out. Passing "2" back
    // below returns the third row, and that page offers "0" as the way back.
    EXPECT_EQ(p.nextCursor, "2");
    EXPECT_EQ(p.currentUser.userID, manager->Account()->user.id);
    // The player has submitted nothing, so the 3 passed as default score above comes back as the
    // current score.
    EXPECT_EQ(p.currentUser.score, 3) << "no record yet: the default score";
    EXPECT_EQ(p.currentUser.countryCode, "US");
    EXPECT_GT(p.fetchedTime, 0);

    // Taken before the next call, because later requests are appended and back() would then be
    // another one.
    const testsupport::FakeGameServer::Request request = server.Requests().back();
    EXPECT_EQ(request.Path, "/v2/rpc/leaderboard_utils.get_leaderboard_ranking");
    EXPECT_EQ(request.Authorization, "Bearer " + manager->Session()->AuthToken()) << "authorised by the session";
    EXPECT_EQ(request.Query, "") << "no key in the address";
    // The body is a JSON string that itself contains JSON, so one parse yields the inner text. It
    // is compared as text, which pins the member order, the numbers sent as strings and the
    // capital F in "False".
    EXPECT_EQ(Json::parse(request.Body).get<std::string>(),
              R"({"leaderboard_id":"leaderboard_all_time","user_id":")" + manager->Account()->user.id +
                  R"(","limit":"2","default_score":"3","cursor":"","is_local_leaderboard":"False"})");

    std::optional<std::optional<LeaderboardData>> next =
        Await(manager->GetLeaderboardData(Constants::LeaderboardAllTimeID, 2, p.nextCursor, 3, false, {}));
    ASSERT_TRUE(next && *next);
    ASSERT_EQ((*next)->players.size(), 1u);
    EXPECT_EQ((*next)->players[0].userID, carol);
    EXPECT_EQ((*next)->players[0].frameID, 7);
    EXPECT_EQ((*next)->prevCursor, "0");

    // The signed-in player is in US, which leaves alice and carol; bob is in FR. The player has no
    // record and therefore adds no row.
    std::optional<std::optional<LeaderboardData>> local =
        Await(manager->GetLeaderboardData(Constants::LeaderboardAllTimeID, 100, "", 0, true, {}));
    ASSERT_TRUE(local && *local);
    ASSERT_EQ((*local)->players.size(), 2u) << "the player's country only";
    EXPECT_EQ((*local)->players[1].userID, carol);

    const std::string battle = std::string(Constants::leaderboard_battle) + "Amateur";
    server.Submit(battle, alice, 12);
    std::optional<std::optional<LeaderboardData>> battlePage =
        Await(manager->GetLeaderboardBattleOnlineData(battle, 100, "", 0, {}));
    ASSERT_TRUE(battlePage && *battlePage);
    ASSERT_EQ((*battlePage)->players.size(), 1u);
    // alice has is_vip "1" in her account and was shown as VIP on the all-time board, but a battle
    // row does not carry it.
    EXPECT_FALSE((*battlePage)->players[0].isVIP);
    // A battle request has no local variant, so the member must be absent altogether and not
    // merely "False".
    EXPECT_EQ(Json::parse(server.Requests().back().Body).get<std::string>().find("is_local_leaderboard"),
              std::string::npos);
}

// Each result is a pair of score and rank. The three submissions cover a board with other players,
// a new board and a refusal by the server.
TEST_F(NakamaLeaderboard, SubmissionsOnSuccessAndError) {
    std::optional<std::pair<int32_t, int32_t>> r =
        Await(manager->SubmitLeaderboardScore(40, Constants::LeaderboardAllTimeID, false, {}));
    ASSERT_TRUE(r);
    // 40 falls between alice's 50 and the two scores of 30, hence rank 2.
    EXPECT_EQ(*r, std::make_pair(40, 2));
    EXPECT_EQ(Json::parse(server.Requests().back().Body).get<std::string>(),
              R"({"score":"40","leaderboard_id":"leaderboard_all_time","user_id":")" + manager->Session()->UserId() +
                  R"(","username":")" + manager->Session()->Username() +
                  R"(","country_code":"US","is_local_leaderboard":"False"})");

    const std::string battle = std::string(Constants::leaderboard_battle) + "SuperStar";
    r = Await(manager->SubmitBattleOnlineScore(9, battle, {}));
    ASSERT_TRUE(r);
    // The first score on this board gets rank 1.
    EXPECT_EQ(*r, std::make_pair(9, 1));
    EXPECT_EQ(server.Board(battle).size(), 1u);

    // The refusal arrives in a reply the server does send. Both numbers become -1, so the caller
    // does not get the 41 it sent, and the server's reason appears only in the log.
    server.RefuseSubmissions("season closed");
    r = Await(manager->SubmitLeaderboardScore(41, Constants::LeaderboardAllTimeID, false, {}));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, std::make_pair(-1, -1));
    EXPECT_TRUE(log.Contains("[Nakama] clientrpc.leaderboard_submit_score_rpc RPC Error: season closed", LogLevel::Error));
}

TEST_F(NakamaLeaderboard, WithoutTheGameFunctionsEveryCallEndsWithItsFailureValue) {
    // Switched off after SetUp has signed the player in, so the calls below pass the manager's
    // readiness check and fail at the server.
    server.SetGameRpcs(false);
    std::optional<std::optional<LeaderboardData>> page =
        Await(manager->GetLeaderboardData(Constants::LeaderboardAllTimeID, 100, "", 0, false, {}));
    ASSERT_TRUE(page);
    EXPECT_FALSE(*page);
    EXPECT_TRUE(log.Contains("[Nakama] RPC leaderboard_utils.get_leaderboard_ranking Error: ", LogLevel::Error));
    // page is reused. The outer check shows that this call ended too, and the log line with the
    // battle function's name tells it from the one before.
    page = Await(manager->GetLeaderboardBattleOnlineData("leaderboard_ranking_Amateur", 100, "", 0, {}));
    ASSERT_TRUE(page);
    EXPECT_FALSE(*page);
    EXPECT_TRUE(log.Contains("[Nakama] RPC leaderboard_utils.get_leaderboard_battle_online Error: ", LogLevel::Error));
    std::optional<std::pair<int32_t, int32_t>> r =
        Await(manager->SubmitLeaderboardScore(1, Constants::LeaderboardAllTimeID, false, {}));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, std::make_pair(-1, -1));
    std::optional<std::optional<std::string>> metadata = Await(manager->GetLeaderboardMetadata("b", {}));
    ASSERT_TRUE(metadata);
    EXPECT_FALSE(*metadata);

    // The callbacks hold references to these counters and the calls run on after Forget, so Settle
    // must finish them before the test returns.
    int succeeded = 0, failed = 0;
    manager->UpdateAvatarAndFrame(1, 2, [&] { ++succeeded; }, [&] { ++failed; }, {}).Forget();
    manager->UpdateVIPStatus(1, [&] { ++succeeded; }, [&] { ++failed; }, {}).Forget();
    manager->UpdateMetaDataField("k", "v", [&] { ++succeeded; }, [&] { ++failed; }, {}).Forget();
    Settle();
    EXPECT_EQ(succeeded, 0);
    // One failure for each of the three calls: no callback is left out and none runs twice.
    EXPECT_EQ(failed, 3);
    EXPECT_TRUE(log.Contains("[Nakama] RPC_UpdateUserAvatarAndFrame error: ", LogLevel::Error));
    EXPECT_TRUE(log.Contains("[Nakama] RPC_UserUpdateVipStatus error: ", LogLevel::Error));
    EXPECT_TRUE(manager->GetUserMetadata().empty());
    // A failed call has to release the busy state just as a successful one does.
    EXPECT_FALSE(manager->IsBusy());
}

TEST_F(NakamaLeaderboard, MetadataRequestsLeaveOutMinusOne) {
    manager->UpdateAvatarAndFrame(-1, -1);
    Settle();
    // The update is followed by one more request, so it is the second from the end. With both
    // values -1 the body holds nothing but the user id.
    EXPECT_EQ(Json::parse(server.Requests()[server.Requests().size() - 2].Body).get<std::string>(),
              R"({"user_id":")" + manager->Account()->user.id + R"("})");
    manager->UpdateAvatarAndFrame(3, -1);
    Settle();
    // Only avatar_id was stored. Had the -1 been sent, a frame_id entry would show up here as
    // well.
    EXPECT_EQ(manager->GetUserMetadata(), (std::map<std::string, std::string>{{"avatar_id", "3"}}));
}

TEST_F(NakamaLeaderboard, CancelledAndSlowCallsEndWithTheirFailureValue) {
    // Longer than every wait below, so the calls can end in time only through the cancellation.
    server.SetDelay(std::chrono::milliseconds(3000));
    engine::CancellationSource cancel;
    // Both tasks are started before either is awaited, so one Cancel has to end them together.
    auto page = manager->GetLeaderboardData(Constants::LeaderboardAllTimeID, 100, "", 0, false, cancel.Token());
    auto submit = manager->SubmitLeaderboardScore(5, Constants::LeaderboardAllTimeID, false, cancel.Token());
    int failed = 0;
    manager->UpdateVIPStatus(1, nullptr, [&] { ++failed; }, cancel.Token()).Forget();
    // Lets the calls get under way first, so that the cancellation meets running calls and not
    // ones that start with a cancelled token.
    runtime.Step(2);
    cancel.Cancel();
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::optional<LeaderboardData>> p = Await(page, std::chrono::milliseconds(1000));
    std::optional<std::pair<int32_t, int32_t>> s = Await(submit, std::chrono::milliseconds(1000));
    Settle(std::chrono::milliseconds(1000));
    // The clock starts right after Cancel. Finishing within 1500 ms while the server holds its
    // answers for 3000 ms proves that no call waited for a reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)) << "nothing waits for the server";
    ASSERT_TRUE(p);
    EXPECT_FALSE(*p);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, std::make_pair(-1, -1));
    // Cancelling counts as a failure, so the failure callback still runs, and exactly once.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(log.Contains("[Nakama] RPC leaderboard_utils.get_leaderboard_ranking Error: ", LogLevel::Error));
    server.SetDelay(std::chrono::milliseconds(0));
}

}  // namespace
