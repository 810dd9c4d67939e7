/*
 * Feeds literal reply texts to the functions that turn server answers into typed values, and
 * checks both what is read and what is refused. Most tests walk a table of cases, with
 * SCOPED_TRACE naming the case that failed. Readers that can refuse return a Result, so a test
 * checks IsOk before it relies on Value or Error. The token tests climb in layers: base64url text,
 * then the claims in a token's middle part, then a Session restored from an access and a refresh
 * token. Times are passed in as plain numbers, so no test depends on the clock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/sdk/gameserver/Replies.h"
#include "platform/sdk/gameserver/Session.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine::sdk::gameserver;

// GoogleTest builds a new fixture object for each test, so the lines held in log do not carry over
// from one test to the next. The console is switched back on by the destructor, which also runs
// after a failed assertion.
class RepliesTest : public ::testing::Test {
protected:
    RepliesTest() { engine::Log::SetConsole(false); }
    ~RepliesTest() override { engine::Log::SetConsole(true); }
    testsupport::LogCapture log;
};

TEST_F(RepliesTest, SessionReplyMembers) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        SessionReply expected;
    };
    // Only the token is required: leaving out created or refresh_token gives false or empty text,
    // but a member that is present with the wrong type refuses the whole reply. The expected value
    // of a refused case stays {} and is not compared.
    const Case cases[] = {
        {"created absent reads false", R"({"token":"a.b.c","refresh_token":"d.e.f"})", true, {false, "a.b.c", "d.e.f"}},
        {"created true", R"({"created":true,"token":"a.b.c"})", true, {true, "a.b.c", ""}},
        {"null member reads as missing", R"({"token":"t","refresh_token":null})", true, {false, "t", ""}},
        {"unknown members ignored", R"({"token":"t","extra":[1,2]})", true, {false, "t", ""}},
        {"no token", R"({"created":true})", false, {}},
        {"created of the wrong type", R"({"created":"yes","token":"t"})", false, {}},
        {"token of the wrong type", R"({"token":5})", false, {}},
        {"not an object", R"(["token"])", false, {}},
        {"not JSON", R"({"token":)", false, {}},
        {"empty text", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<SessionReply> r = ReadSessionReply(c.text);
        // An ASSERT and not an EXPECT, because the lines below read Value or Error according to
        // c.ok and would ask for the wrong one if the outcome differed.
        ASSERT_EQ(r.IsOk(), c.ok);
        if (c.ok)
            EXPECT_EQ(r.Value(), c.expected);
        else
            EXPECT_NE(r.Error().message.find("session reply"), std::string::npos) << r.Error().message;
    }
    // Six cases in the table have ok set to false, so this asks for at least one warning per
    // refusal.
    EXPECT_GE(log.Count("session reply refused", engine::LogLevel::Warning), 6);
}

TEST_F(RepliesTest, AccountReplyReadsAFreshAccountAndAFullOne) {
    // A fresh account: no display_name, location or custom id; edge_count as a string.
    Result<Account> fresh = ReadAccountReply(
        R"({"user":{"id":"u1","username":"ann","metadata":"{\"k\":1}","edge_count":"9007199254740993",
            "create_time":"2026-01-01T00:00:00Z"},"wallet":"{}","devices":[{"id":"device-0001"}]})");
    ASSERT_TRUE(fresh.IsOk()) << fresh.Error().message;
    EXPECT_EQ(fresh.Value().user.id, "u1");
    EXPECT_EQ(fresh.Value().user.username, "ann");
    EXPECT_EQ(fresh.Value().user.displayName, "");
    EXPECT_EQ(fresh.Value().user.location, "");
    // The member is a JSON string that itself holds JSON. Reading removes one level of escaping
    // and leaves the inner object as text, unparsed.
    EXPECT_EQ(fresh.Value().user.metadata, R"({"k":1})");
    // This number is 2^53 + 1, which a double cannot hold: going through one would give
    // 9007199254740992. The test passes only if the digits are read as an integer.
    EXPECT_EQ(fresh.Value().user.edgeCount, INT64_C(9007199254740993));
    EXPECT_EQ(fresh.Value().user.createTime, "2026-01-01T00:00:00Z");
    EXPECT_EQ(fresh.Value().wallet, "{}");
    ASSERT_EQ(fresh.Value().devices.size(), 1u);
    EXPECT_EQ(fresh.Value().devices[0].id, "device-0001");

    // Here edge_count is a JSON number instead of text, and the user has no id, which is accepted
    // as well.
    Result<Account> numeric = ReadAccountReply(R"({"user":{"edge_count":12,"display_name":"A","location":"Oslo"},
        "custom_id":"c-1","email":"a@b"})");
    ASSERT_TRUE(numeric.IsOk());
    EXPECT_EQ(numeric.Value().user.edgeCount, 12);
    EXPECT_EQ(numeric.Value().user.displayName, "A");
    EXPECT_EQ(numeric.Value().user.location, "Oslo");
    EXPECT_EQ(numeric.Value().customId, "c-1");

    // No member is required in this reply, so an empty object succeeds and equals a default
    // Account.
    Result<Account> empty = ReadAccountReply("{}");
    ASSERT_TRUE(empty.IsOk());
    EXPECT_EQ(empty.Value(), Account{});
}

TEST_F(RepliesTest, AccountReplyOfTheWrongShapeIsRefusedWithALogLine) {
    // The edge_count cases cover each way a count can fail: trailing text after digits, a text
    // value above the signed 64-bit maximum, 2^64 - 1 (which fits an unsigned but not a signed
    // 64-bit integer), and a fraction.
    const char* cases[] = {
        R"({"user":"u1"})",
        R"({"user":{"id":7}})",
        R"({"user":{"metadata":{"k":1}}})",  // metadata must be the text of an object
        R"({"user":{"edge_count":"12x"}})",
        R"({"user":{"edge_count":"99999999999999999999"}})",
        R"({"user":{"edge_count":18446744073709551615}})",
        R"({"user":{"edge_count":1.5}})",
        R"({"devices":{"id":"d"}})",
        R"({"devices":["d"]})",
        R"({"devices":[{"id":1}]})",
        R"({"wallet":{}})",
        "null",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A capture of its own for each case, so that a warning logged for an earlier text cannot
        // satisfy the check below.
        testsupport::LogCapture caseLog;
        Result<Account> r = ReadAccountReply(text);
        ASSERT_FALSE(r.IsOk());
        // The reader sees only text, so its error carries 0 in place of an HTTP status.
        EXPECT_EQ(r.Error().httpStatus, 0);
        EXPECT_TRUE(caseLog.Contains("account reply refused", engine::LogLevel::Warning));
    }
}

TEST_F(RepliesTest, RpcReplyKeepsThePayloadText) {
    EXPECT_EQ(ReadRpcReply(R"({"payload":"{\"score\":10}"})").Value(), R"({"score":10})");
    // A missing payload is a success with empty text, while a payload that is an object instead of
    // a string is refused on the next line.
    EXPECT_EQ(ReadRpcReply("{}").Value(), "");
    EXPECT_FALSE(ReadRpcReply(R"({"payload":{"score":10}})").IsOk());
    EXPECT_FALSE(ReadRpcReply("payload").IsOk());
}

TEST_F(RepliesTest, ErrorBodyGivesStatusCodeAndMessage) {
    struct Case {
        const char* text;
        long status;
        ApiError expected;
    };
    // The text comes from message, then from error, then from "HTTP <status>". A body that is not
    // JSON, or whose code is an object or too large (99999999999 exceeds 32 bits), counts as
    // unreadable as a whole and gives code 0. A code written as text, such as "6", is still read.
    const Case cases[] = {
        {R"({"code":16,"message":"Auth token invalid"})", 401, {401, 16, "Auth token invalid"}},
        {R"({"error":"gone","code":5,"message":"RPC function not found"})", 404, {404, 5, "RPC function not found"}},
        {R"({"code":"6","message":"in use"})", 409, {409, 6, "in use"}},
        {R"({"error":"only error","code":3})", 400, {400, 3, "only error"}},
        {R"({"code":13})", 500, {500, 13, "HTTP 500"}},
        {"<html>bad gateway</html>", 502, {502, 0, "HTTP 502 with an unreadable error body"}},
        {R"({"code":{"x":1}})", 400, {400, 0, "HTTP 400 with an unreadable error body"}},
        {R"({"code":99999999999})", 400, {400, 0, "HTTP 400 with an unreadable error body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The result is a plain ApiError and not a Result: an unreadable body still has to yield
        // an error the caller can report.
        EXPECT_EQ(ReadErrorBody(c.text, c.status), c.expected);
    }
}

TEST_F(RepliesTest, Base64UrlDecodesWithoutPadding) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // Each character carries 6 bits. "YQ" has 12, enough for one byte with 4 left over, while "Y"
    // has 6 and cannot form a byte. "-_8" stands for 62, 63, 60, whose first 16 bits are fb ff;
    // the standard alphabet spells the same bytes "+/8", which must be refused.
    const Case cases[] = {
        {"", std::string()},
        {"YQ", std::string("a")},
        {"YWI", std::string("ab")},
        {"YWJj", std::string("abc")},
        {"YQ==", std::string("a")},
        {"-_8", std::string("\xfb\xff")},
        {"Y", std::nullopt},      // a length no encoding gives
        {"YWJjZ", std::nullopt},
        {"+/8", std::nullopt},    // standard alphabet is not base64url
        {"YW J", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeBase64Url(c.text), c.expected);
    }
    // The encoder pads its output, unlike the bare texts above: 11 bytes leave a remainder of two
    // after three full groups, so one '=' is added.
    EXPECT_EQ(EncodeBase64("defaultkey:"), "ZGVmYXVsdGtleTo=");
    EXPECT_EQ(EncodeBase64("ab"), "YWI=");
    EXPECT_EQ(EncodeBase64(""), "");
}

TEST_F(RepliesTest, JwtPayloadClaims) {
    std::string token = testsupport::FakeGameServer::MintToken("user-7", "ann", 1000, 4600, {{"tier", "gold"}});
    Result<JwtClaims> claims = DecodeJwtPayload(token);
    ASSERT_TRUE(claims.IsOk()) << claims.Error().message;
    EXPECT_EQ(claims.Value().userId, "user-7");
    EXPECT_EQ(claims.Value().username, "ann");
    EXPECT_EQ(claims.Value().issuedTime, 1000);
    EXPECT_EQ(claims.Value().expireTime, 4600);
    EXPECT_EQ(claims.Value().vars.at("tier"), "gold");
}

TEST_F(RepliesTest, BadTokensGiveNoClaims) {
    const std::string good = testsupport::FakeGameServer::MintToken("u", "n", 1, 2);
    // The header comes from a well-formed token, so in the cases built with withPayload the
    // payload is what causes the refusal.
    const std::string header = good.substr(0, good.find('.'));
    auto withPayload = [&](const std::string& payload) { return header + "." + payload + ".sig"; };
    // The cases fail at successive stages: the number of dot-separated parts, the base64url text,
    // the JSON, its being an object, and last the presence and type of the claims.
    const std::string cases[] = {
        "",
        "no-dots",
        header + ".only-two",
        good + ".extra",
        withPayload("!!!"),
        withPayload("e30"),                                  // {} : no exp
        withPayload("eyJleHAiOiJzb29uIn0"),                  // {"exp":"soon"}
        withPayload("eyJ1aWQiOjEsImV4cCI6MX0"),              // {"uid":1,"exp":1}
        withPayload("eyJleHAiOjEsInZycyI6eyJhIjoxfX0"),      // {"exp":1,"vrs":{"a":1}}
        withPayload("WzFd"),                                 // [1]
        withPayload("bm90IGpzb24"),                          // not json
    };
    for (const std::string& token : cases) {
        SCOPED_TRACE(token);
        EXPECT_FALSE(DecodeJwtPayload(token).IsOk());
        // The refresh token is left empty, which Restore accepts, so the refusal can only come
        // from the access token.
        EXPECT_FALSE(Session::Restore(token, "").IsOk());
    }
    // A bad refresh token refuses the session too.
    EXPECT_FALSE(Session::Restore(good, "x.y").IsOk());
    // The log names what was wrong, never the token.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(header), std::string::npos) << line;
}

TEST_F(RepliesTest, SessionExpiryBoundaries) {
    using testsupport::FakeGameServer;
    // The two tokens differ only in expiry and vars, so the checks below show which token each
    // expiry is taken from.
    Result<Session> session = Session::Restore(FakeGameServer::MintToken("u1", "ann", 1000, 2000, {{"v", "1"}}),
                                               FakeGameServer::MintToken("u1", "ann", 1000, 5000));
    ASSERT_TRUE(session.IsOk());
    const Session& s = session.Value();
    EXPECT_EQ(s.UserId(), "u1");
    EXPECT_EQ(s.Username(), "ann");
    EXPECT_EQ(s.IssuedTime(), 1000);
    EXPECT_EQ(s.ExpireTime(), 2000);
    EXPECT_EQ(s.RefreshExpireTime(), 5000);
    EXPECT_EQ(s.Vars().at("v"), "1");
    // Expiry is inclusive: a token that expires at 2000 is valid at 1999 and already expired at
    // 2000.
    EXPECT_FALSE(s.IsExpired(1999));
    EXPECT_TRUE(s.IsExpired(2000));
    EXPECT_FALSE(s.HasRefreshExpired(4999));
    EXPECT_TRUE(s.HasRefreshExpired(5000));

    Result<Session> noRefresh = Session::Restore(FakeGameServer::MintToken("u1", "ann", 1000, 2000), "");
    ASSERT_TRUE(noRefresh.IsOk());
    // With no refresh token the refresh counts as expired even at time 0, so a caller needs no
    // separate check for a missing one.
    EXPECT_TRUE(noRefresh.Value().HasRefreshExpired(0));
}

}  // namespace
