#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Task.h"
#include "platform/sdk/gameserver/ApiTypes.h"
#include "platform/sdk/gameserver/Session.h"

namespace engine::net {
class HttpClient;
}

namespace engine::sdk::gameserver {

class Socket;

/// A client of the game server's HTTP API. Every call returns a task that ends, on the main
/// thread, with the value or an ApiError (status 0 for a transport failure or a call refused
/// before sending); a canceled token aborts the request and ends the task canceled. Server
/// key, tokens and device ids never reach the log, and neither do addresses carrying them.
/// The client must outlive the tasks it returns.
class Client {
public:
    /// `baseAddress` such as "http://127.0.0.1:7350"; an empty one makes every call fail at
    /// once without a request. Requests go through `http` (the process-wide client when null).
    Client(std::string baseAddress, std::string serverKey, net::HttpClient* http = nullptr);

    const std::string& BaseAddress() const { return m_base; }

    /// Device ids are 10 to 128 bytes; others fail locally (code 3) without a request.
    Task<Result<Session>> AuthenticateDevice(std::string id, std::string username = {}, bool create = true,
                                             CancellationToken token = CancellationToken::None());
    Task<Result<Session>> SessionRefresh(Session session, CancellationToken token = CancellationToken::None());
    Task<Result<Account>> GetAccount(Session session, CancellationToken token = CancellationToken::None());
    Task<Result<Done>> UpdateAccount(Session session, AccountUpdate fields,
                                     CancellationToken token = CancellationToken::None());
    /// Calls the server function `id` with `payload` text; the result is the reply's payload text.
    Task<Result<std::string>> Rpc(Session session, std::string id, std::string payload,
                                  CancellationToken token = CancellationToken::None());
    Task<Result<Done>> LinkCustom(Session session, std::string id,
                                  CancellationToken token = CancellationToken::None());

    /// A realtime socket for this server; it does not connect.
    std::unique_ptr<Socket> CreateSocket() const;

private:
    enum class Auth { Basic, Bearer };

    /// Sends one request; `path` (without query) is what the log may show.
    Task<Result<std::string>> Call(const char* method, std::string path, std::string query, Auth auth,
                                   std::string credential, std::string body, CancellationToken token);
    Task<Result<Session>> SessionCall(std::string path, std::string query, std::string body,
                                      CancellationToken token);

    std::string m_base;
    std::string m_serverKey;
    net::HttpClient* m_http;
};

/// The realtime socket of a client. Only its life cycle exists: it is created unconnected,
/// can be closed, and never opens a connection.
class Socket {
public:
    explicit Socket(std::string host) : m_host(std::move(host)) {}

    const std::string& Host() const { return m_host; }
    bool IsConnected() const { return false; }
    bool IsClosed() const { return m_closed; }
    /// Idempotent.
    void Close() { m_closed = true; }

private:
    std::string m_host;
    bool m_closed = false;
};

}  // namespace engine::sdk::gameserver
