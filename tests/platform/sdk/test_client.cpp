#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Cancellation.h"
#include "platform/sdk/gameserver/Client.h"
#include "platform/sdk/gameserver/Replies.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine::sdk::gameserver;
using testsupport::FakeGameServer;
using namespace std::chrono_literals;

constexpr const char* KEY = "s3cret-server-key";
constexpr const char* DEVICE = "device-id-0123456789";

class GameServerClientTest : public ::testing::Test {
protected:
    GameServerClientTest() { engine::Log::SetConsole(false); }
    ~GameServerClientTest() override { engine::Log::SetConsole(true); }

    /// Pumps until `task` is done; the task's result, or nothing when it did not succeed.
    template <class T>
    std::optional<T> Await(const engine::Task<T>& task, std::chrono::milliseconds limit = 5000ms) {
        nettest::PumpUntil(runtime, [&] { return task.IsCompleted(); }, limit);
        if (!task.IsCompletedSuccessfully())
            return std::nullopt;
        return task.Result();
    }

    Session Authenticate(Client& c, const std::string& device = DEVICE, const std::string& username = {}) {
        std::optional<Result<Session>> r = Await(c.AuthenticateDevice(device, username, true));
        EXPECT_TRUE(r && r->IsOk()) << (r ? r->Error().message : "task did not succeed");
        return r->Value();
    }

    testsupport::LogCapture log;
    testsupport::HeadlessRuntime runtime;
    FakeGameServer server{KEY};
    engine::net::HttpClient http;
    Client client{server.BaseUrl() + "/", KEY, &http};
};

TEST_F(GameServerClientTest, AuthenticateAccountUpdateRpcSequence) {
    server.AddRpc("echo", [](const std::string& payload) { return "echo:" + payload; });

    Session session = Authenticate(client, DEVICE, "ann b&c");
    EXPECT_TRUE(session.Created());
    EXPECT_FALSE(session.UserId().empty());
    EXPECT_EQ(session.Username(), "ann b&c");

    std::optional<Result<Account>> before = Await(client.GetAccount(session));
    ASSERT_TRUE(before && before->IsOk());
    EXPECT_EQ(before->Value().user.username, "ann b&c");
    EXPECT_EQ(before->Value().user.displayName, "");
    ASSERT_EQ(before->Value().devices.size(), 1u);
    EXPECT_EQ(before->Value().devices[0].id, DEVICE);

    AccountUpdate update;
    update.displayName = "Ann";
    update.location = "Oslo";
    std::optional<Result<Done>> updated = Await(client.UpdateAccount(session, update));
    ASSERT_TRUE(updated && updated->IsOk());

    std::optional<Result<Account>> after = Await(client.GetAccount(session));
    ASSERT_TRUE(after && after->IsOk());
    EXPECT_EQ(after->Value().user.displayName, "Ann");
    EXPECT_EQ(after->Value().user.location, "Oslo");

    std::optional<Result<std::string>> rpc = Await(client.Rpc(session, "echo", R"({"x":"1"})"));
    ASSERT_TRUE(rpc && rpc->IsOk());
    EXPECT_EQ(rpc->Value(), R"(echo:{"x":"1"})");

    std::optional<Result<Done>> linked = Await(client.LinkCustom(session, "custom-42"));
    ASSERT_TRUE(linked && linked->IsOk());
    EXPECT_EQ(server.FindAccount(session.UserId())->CustomId, "custom-42");

    // The same device again signs in to the same account, not a new one.
    Session again = Authenticate(client, DEVICE, "");
    EXPECT_FALSE(again.Created());
    EXPECT_EQ(again.UserId(), session.UserId());

    const std::string basic = "Basic " + EncodeBase64(std::string(KEY) + ":");
    const std::string bearer = "Bearer " + session.AuthToken();
    struct Expected {
        const char* method;
        const char* path;
        std::string query;
        std::string auth;
        std::string body;
    };
    const std::vector<Expected> expected = {
        {"POST", "/v2/account/authenticate/device", "create=true&username=ann%20b%26c", basic,
         std::string(R"({"id":")") + DEVICE + R"("})"},
        {"GET", "/v2/account", "", bearer, ""},
        {"PUT", "/v2/account", "", bearer, R"({"display_name":"Ann","location":"Oslo"})"},
        {"GET", "/v2/account", "", bearer, ""},
        {"POST", "/v2/rpc/echo", "", bearer, R"("{\"x\":\"1\"}")"},
        {"POST", "/v2/account/link/custom", "", bearer, R"({"id":"custom-42"})"},
        {"POST", "/v2/account/authenticate/device", "create=true", basic,
         std::string(R"({"id":")") + DEVICE + R"("})"},
    };
    std::vector<FakeGameServer::Request> seen = server.Requests();
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].Method, expected[i].method);
        EXPECT_EQ(seen[i].Path, expected[i].path);
        EXPECT_EQ(seen[i].Query, expected[i].query);
        EXPECT_EQ(seen[i].Authorization, expected[i].auth);
        EXPECT_EQ(seen[i].Body, expected[i].body);
    }
}

TEST_F(GameServerClientTest, ServerErrorsComeBackAsApiErrors) {
    Session session = Authenticate(client);
    server.AddRpc("known", [](const std::string&) { return std::string(); });
    {
        SCOPED_TRACE("told to fail: bad token");
        server.FailNext(401, 16, "Auth token invalid");
        std::optional<Result<Account>> r = Await(client.GetAccount(session));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error(), (ApiError{401, 16, "Auth token invalid"}));
    }
    {
        SCOPED_TRACE("unknown rpc");
        std::optional<Result<std::string>> r = Await(client.Rpc(session, "missing", "{}"));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error().httpStatus, 404);
        EXPECT_EQ(r->Error().code, 5);
    }
    {
        SCOPED_TRACE("username taken");
        std::optional<Result<Session>> r = Await(client.AuthenticateDevice("other-device-01", "genuser-1", true));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error().httpStatus, 409);
        EXPECT_EQ(r->Error().code, 6);
    }
    {
        SCOPED_TRACE("wrong server key");
        Client wrongKey(server.BaseUrl(), "not-the-key", &http);
        std::optional<Result<Session>> r = Await(wrongKey.AuthenticateDevice(DEVICE));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error().httpStatus, 401);
        EXPECT_EQ(r->Error().code, 16);
    }
    {
        SCOPED_TRACE("malformed 200 reply");
        server.ReplyRawNext(R"({"user":"not an object"})");
        std::optional<Result<Account>> r = Await(client.GetAccount(session));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error().httpStatus, 0);
        EXPECT_TRUE(log.Contains("account reply refused", engine::LogLevel::Warning));
    }
    {
        SCOPED_TRACE("session reply whose token does not decode");
        server.ReplyRawNext(R"({"token":"garbage"})");
        std::optional<Result<Session>> r = Await(client.AuthenticateDevice(DEVICE));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error().httpStatus, 0);
    }
    {
        SCOPED_TRACE("empty 200 body");
        server.ReplyRawNext("");  // not an RPC reply
        std::optional<Result<std::string>> r = Await(client.Rpc(session, "known", "{}"));
        ASSERT_TRUE(r && !r->IsOk());
    }
    // Nothing secret reached the log, failures included.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(KEY), std::string::npos) << line;
        EXPECT_EQ(line.find(DEVICE), std::string::npos) << line;
        EXPECT_EQ(line.find(session.AuthToken()), std::string::npos) << line;
        EXPECT_EQ(line.find(EncodeBase64(std::string(KEY) + ":")), std::string::npos) << line;
    }
}

TEST_F(GameServerClientTest, ExpiredTokensAndRefresh) {
    server.SetNow(10000);
    server.SetTokenLifetimes(60, 600);
    Session session = Authenticate(client);
    EXPECT_EQ(session.ExpireTime(), 10060);
    EXPECT_EQ(session.RefreshExpireTime(), 10600);

    server.SetNow(10060);  // the auth token's expiry: the server refuses it from that second on
    EXPECT_TRUE(session.IsExpired(10060));
    std::optional<Result<Account>> refused = Await(client.GetAccount(session));
    ASSERT_TRUE(refused && !refused->IsOk());
    EXPECT_EQ(refused->Error().httpStatus, 401);
    EXPECT_EQ(refused->Error().code, 16);

    std::optional<Result<Session>> refreshed = Await(client.SessionRefresh(session));
    ASSERT_TRUE(refreshed && refreshed->IsOk()) << refreshed->Error().message;
    EXPECT_EQ(refreshed->Value().UserId(), session.UserId());
    EXPECT_EQ(refreshed->Value().ExpireTime(), 10120);
    EXPECT_EQ(server.Requests().back().Body, R"({"token":")" + session.RefreshToken() + R"("})");
    std::optional<Result<Account>> ok = Await(client.GetAccount(refreshed->Value()));
    ASSERT_TRUE(ok && ok->IsOk());

    server.SetNow(10600);
    std::optional<Result<Session>> late = Await(client.SessionRefresh(session));
    ASSERT_TRUE(late && !late->IsOk());
    EXPECT_EQ(late->Error().httpStatus, 401);
}

TEST_F(GameServerClientTest, RefusedLocallyWithoutARequest) {
    Session session = Authenticate(client);
    const std::size_t sent = server.Requests().size();
    for (std::size_t length : {std::size_t{9}, std::size_t{129}, std::size_t{0}}) {
        SCOPED_TRACE(length);
        std::optional<Result<Session>> r = Await(client.AuthenticateDevice(std::string(length, 'd')));
        ASSERT_TRUE(r && !r->IsOk());
        EXPECT_EQ(r->Error().httpStatus, 0);
        EXPECT_EQ(r->Error().code, 3);
    }
    for (std::size_t length : {std::size_t{10}, std::size_t{128}})
        EXPECT_TRUE(Await(client.AuthenticateDevice(std::string(length, 'd')))->IsOk()) << length;

    Client noAddress("", KEY, &http);
    engine::Task<Result<Account>> task = noAddress.GetAccount(session);
    ASSERT_TRUE(task.IsCompletedSuccessfully());  // fails at once, no pumping needed
    EXPECT_EQ(task.Result().Error().httpStatus, 0);
    EXPECT_NE(task.Result().Error().message.find("no server address"), std::string::npos);
    EXPECT_EQ(server.Requests().size(), sent + 2);
}

TEST_F(GameServerClientTest, ServerDownIsATransportErrorAndNothingHangs) {
    Client down("http://127.0.0.1:" + std::to_string(nettest::ClosedPort()), KEY, &http);
    const auto start = std::chrono::steady_clock::now();
    std::optional<Result<Session>> r = Await(down.AuthenticateDevice(DEVICE));
    ASSERT_TRUE(r && !r->IsOk());
    EXPECT_EQ(r->Error().httpStatus, 0);
    EXPECT_FALSE(r->Error().message.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST_F(GameServerClientTest, CancellationAbortsTheRequest) {
    Session session = Authenticate(client);
    server.SetDelay(3000ms);
    engine::CancellationSource source;
    engine::Task<Result<Account>> task = client.GetAccount(session, source.Token());
    nettest::PumpUntil(runtime, [&] { return server.Requests().size() == 2; }, 2000ms);
    source.Cancel();
    const auto start = std::chrono::steady_clock::now();
    nettest::PumpUntil(runtime, [&] { return task.IsCompleted(); }, 2000ms);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST_F(GameServerClientTest, ContinuationsRunOnTheMainThread) {
    const std::thread::id main = std::this_thread::get_id();
    std::optional<std::thread::id> ranOn;
    client.AuthenticateDevice(DEVICE).Then([&](const engine::Task<Result<Session>>&) {
        ranOn = std::this_thread::get_id();
    });
    nettest::PumpUntil(runtime, [&] { return ranOn.has_value(); });
    ASSERT_TRUE(ranOn);
    EXPECT_EQ(*ranOn, main);
}

TEST_F(GameServerClientTest, SocketNeverConnectsAndCloses) {
    std::unique_ptr<Socket> socket = client.CreateSocket();
    ASSERT_TRUE(socket);
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_FALSE(socket->IsClosed());
    socket->Close();
    socket->Close();
    EXPECT_TRUE(socket->IsClosed());
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
