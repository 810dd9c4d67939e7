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
        /// The account's metadata members as texts; written as a JSON object of strings.
        std::map<std::string, std::string> Metadata;
        /// When set, sent as the metadata text in place of Metadata (to send something broken).
        std::optional<std::string> RawMetadata;
    };
    /// One leaderboard record: the best score of an owner on a board.
    struct Record {
        std::string OwnerId;
        std::int64_t Score = 0;
        /// Submission order: ties keep it.
        std::int64_t Order = 0;
    };
    using RpcHandler = std::function<std::string(const std::string& payload)>;

    /// `port` 0 picks an ephemeral port.
    explicit FakeGameServer(std::string serverKey = "defaultkey", int port = 0);
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    std::string BaseUrl() const;

    /// Unix time the server stamps tokens with and checks them against (the wall clock when unset).
    void SetNow(std::int64_t now);
    /// Lifetimes of the tokens minted from now on.
    void SetTokenLifetimes(std::int64_t authSeconds, std::int64_t refreshSeconds);
    /// A handler for `id`; it takes over from the built-in function of that id.
    void AddRpc(const std::string& id, RpcHandler handler);
    /// Whether the game's functions (leaderboard pages and submissions, avatar, frame, VIP and
    /// metadata updates) answer; without them each answers 404 like any unknown function. On by default.
    void SetGameRpcs(bool enabled);
    /// Submissions answer {"error": message} while set; empty answers normally again.
    void RefuseSubmissions(std::string message);
    /// Adds (or replaces) an account with no device; returns its id.
    std::string AddAccount(Account account);
    /// Sets an owner's record on a board as a best-score submission would.
    void Submit(const std::string& board, const std::string& ownerId, std::int64_t score);
    std::vector<Record> Board(const std::string& board) const;
    /// The next `count` requests (to `path` only, when given) answer `status` with {"code", "message"}.
    void FailNext(int status, int code, std::string message, int count = 1, std::string path = {});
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
    /// The built-in game functions; false when `id` is not one of them.
    bool GameRpc(const std::string& id, Account& caller, const std::string& payload, Reply& reply);
    std::string PageReply(const std::string& board, Account& caller, std::int64_t limit, const std::string& cursor,
                          std::int64_t defaultScore, bool local, bool withVip);
    std::string AccountJson(const Account& account) const;
    std::string MetadataText(const Account& account) const;
    void SubmitLocked(const std::string& board, const std::string& ownerId, std::int64_t score);
    std::int64_t Now() const;

    std::string m_serverKey;
    LoopbackListener m_listener;

    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::map<std::string, Account> m_accounts;  // by user id
    std::map<std::string, RpcHandler> m_rpcs;
    std::optional<std::int64_t> m_now;
    std::int64_t m_authLifetime = 3600;
    std::int64_t m_refreshLifetime = 7200;
    int m_failCount = 0;
    Reply m_failReply;
    std::string m_failPath;
    std::optional<std::string> m_rawNext;
    std::chrono::milliseconds m_delay{0};
    int m_nextUser = 1;
    bool m_gameRpcs = true;
    std::string m_refuseSubmissions;
    std::map<std::string, std::vector<Record>> m_boards;
    std::int64_t m_nextOrder = 1;
};

}  // namespace testsupport
