#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/LoopbackListener.h"

namespace testsupport {

/// A stand-in for the game server's HTTP API on 127.0.0.1 and an ephemeral port: device
/// authentication, session refresh, account read and update, custom links and RPCs, with
/// accounts kept in memory and unsigned tokens (header.payload.signature) whose expiry the
/// test chooses. It records every request and can be told to fail, delay or answer
/// malformed bodies. One request per connection; the destructor waits for them all.
class FakeGameServer {
public:
    struct Request {
        std::string Method;
        /// The path without the query.
        std::string Path;
        std::string Query;
        std::string Authorization;
        std::string Body;
    };
    struct Account {
        std::string Id;
        std::string Username;
        std::string DisplayName;
        std::string Location;
        std::string CustomId;
        std::vector<std::string> Devices;
    };
    using RpcHandler = std::function<std::string(const std::string& payload)>;

    explicit FakeGameServer(std::string serverKey = "defaultkey");
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    std::string BaseUrl() const;

    /// Unix time the server stamps tokens with and checks them against (the wall clock when unset).
    void SetNow(std::int64_t now);
    /// Lifetimes of the tokens minted from now on.
    void SetTokenLifetimes(std::int64_t authSeconds, std::int64_t refreshSeconds);
    void AddRpc(const std::string& id, RpcHandler handler);
    /// The next `count` requests answer `status` with {"code", "message"}.
    void FailNext(int status, int code, std::string message, int count = 1);
    /// The next request answers 200 with `body` as it stands.
    void ReplyRawNext(std::string body);
    /// Every reply waits this long first.
    void SetDelay(std::chrono::milliseconds delay);

    /// An unsigned token with these claims.
    static std::string MintToken(const std::string& userId, const std::string& username, std::int64_t issued,
                                 std::int64_t expires, const std::map<std::string, std::string>& vars = {});

    std::vector<Request> Requests() const;
    std::optional<Account> FindAccount(const std::string& userId) const;

private:
    struct Reply {
        int status = 200;
        std::string body;
    };

    void Serve(int fd);
    Reply Handle(const Request& request);
    Reply Error(int status, int code, const std::string& message) const;
    std::string SessionBody(const Account& account, bool created);
    /// The account of a valid bearer token, or null (with `error` set).
    Account* Authorized(const Request& request, Reply& error);
    std::int64_t Now() const;

    std::string m_serverKey;
    LoopbackListener m_listener{"fake game server"};

    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::map<std::string, Account> m_accounts;  // by user id
    std::map<std::string, RpcHandler> m_rpcs;
    std::optional<std::int64_t> m_now;
    std::int64_t m_authLifetime = 3600;
    std::int64_t m_refreshLifetime = 7200;
    int m_failCount = 0;
    Reply m_failReply;
    std::optional<std::string> m_rawNext;
    std::chrono::milliseconds m_delay{0};
    int m_nextUser = 1;
};

}  // namespace testsupport
