/*
 * Turns each API call into at most one HTTP request and its reply into a typed Result. The public
 * calls hand path, query, credential and body to Call, which adds the headers, awaits the
 * transport and maps failures to ApiError, so they parse a body only after success.
 * AuthenticateDevice and SessionRefresh go through SessionCall, which presents the server key and
 * builds a Session from the returned tokens; the other calls present the session's auth token as a
 * bearer credential.
 */
#include "platform/sdk/gameserver/Client.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/gameserver/Replies.h"

namespace engine::sdk::gameserver {
namespace {

constexpr std::string_view LOG_TAG = "GameServer";
constexpr int CODE_INVALID_ARGUMENT = 3;

// Keeps the URL's unreserved characters and writes every other byte as % and two hex digits, so
// "a/b" becomes "a%2Fb" and stays one path segment.
std::string PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and the HEX lookups below would
        // index outside the table.
        auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
            u == '.' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[u >> 4];
            out += HEX[u & 15];
        }
    }
    return out;
}

net::HttpMethod MethodOf(std::string_view method) {
    if (method == "GET")
        return net::HttpMethod::Get;
    if (method == "PUT")
        return net::HttpMethod::Put;
    // Anything but GET and PUT is sent as POST; the callers here pass only these three.
    return net::HttpMethod::Post;
}

// Logs and returns a failure found before any request, hence status 0. The message reaches the
// log, so callers must keep ids and credentials out of it.
template <class T>
Result<T> Local(std::string message, int code = 0) {
    Log::Warning(LOG_TAG, message);
    return ApiError{0, code, std::move(message)};
}

}  // namespace

Client::Client(std::string baseAddress, std::string serverKey, net::HttpClient* http)
    : m_base(std::move(baseAddress)), m_serverKey(std::move(serverKey)), m_http(http) {
    // The paths begin with a slash, so a trailing one here would be doubled in the URL. An address
    // of slashes alone ends up empty and is refused by Call.
    while (!m_base.empty() && m_base.back() == '/')
        m_base.pop_back();
    if (!m_http)
        m_http = &net::HttpClient::Instance();
}

std::unique_ptr<Socket> Client::CreateSocket() const {
    return std::make_unique<Socket>(m_base);
}

// `method` is a raw pointer read again after the co_await, so it must outlive the request, as the
// literals passed here do.
Task<Result<std::string>> Client::Call(const char* method, std::string path, std::string query, Auth auth,
                                       std::string credential, std::string body, CancellationToken token) {
    if (m_base.empty())
        co_return Local<std::string>(std::string(method) + " " + path + ": no server address is set");

    net::HttpRequest request;
    request.Method = MethodOf(method);
    request.Url = m_base + path + query;
    // Basic takes "user:password"; the server key is the user name and the password is empty,
    // hence the lone colon.
    if (auth == Auth::Basic)
        request.Headers.emplace_back("Authorization", "Basic " + EncodeBase64(credential + ":"));
    else
        request.Headers.emplace_back("Authorization", "Bearer " + credential);
    request.Headers.emplace_back("Accept", "application/json");
    if (!body.empty())
        request.Headers.emplace_back("Content-Type", "application/json");
    // Moved only after the emptiness check above, which decides on the Content-Type header.
    request.Body = std::move(body);

    net::HttpResponse response = co_await m_http->SendAsync(std::move(request), token);
    // Leaves out the query, which can carry a username.
    const std::string what = std::string(method) + " " + path;
    if (response.Result == net::HttpResult::Success)
        co_return std::move(response.Body);
    // The server did answer, so its own code and message are read from the body; the outcomes
    // below this branch keep status 0.
    if (response.Result == net::HttpResult::HttpError) {
        ApiError error = ReadErrorBody(response.Body, response.Status);
        Log::Warning(LOG_TAG, what + " failed: HTTP " + std::to_string(error.httpStatus) + ", code " +
                                  std::to_string(error.code) + ": " + error.message);
        co_return error;
    }
    std::string message = std::string(net::ToString(response.Result));
    if (!response.Error.empty())
        message += ": " + response.Error;
    Log::Warning(LOG_TAG, what + " got no reply: " + message);
    co_return ApiError{0, 0, std::move(message)};
}

Task<Result<Session>> Client::SessionCall(std::string path, std::string query, std::string body,
                                          CancellationToken token) {
    Result<std::string> text = co_await Call("POST", std::move(path), std::move(query), Auth::Basic, m_serverKey,
                                             std::move(body), token);
    if (!text)
        co_return text.Error();
    Result<SessionReply> reply = ReadSessionReply(text.Value());
    if (!reply)
        co_return reply.Error();
    // Restore decodes the tokens, so a reply that parses can still end as an ApiError here.
    co_return Session::Restore(std::move(reply.Value().token), std::move(reply.Value().refreshToken),
                               reply.Value().created);
}

Task<Result<Session>> Client::AuthenticateDevice(std::string id, std::string username, bool create,
                                                 CancellationToken token) {
    // The length counts bytes, not characters, and the message gives only the length because it is
    // logged.
    if (id.size() < 10 || id.size() > 128)
        co_return Local<Session>("device id must be 10 to 128 bytes, got " + std::to_string(id.size()),
                                 CODE_INVALID_ARGUMENT);
    std::string query = std::string("?create=") + (create ? "true" : "false");
    if (!username.empty())
        query += "&username=" + PercentEncode(username);
    nlohmann::json body = {{"id", id}};
    co_return co_await SessionCall("/v2/account/authenticate/device", std::move(query), body.dump(), token);
}

Task<Result<Session>> Client::SessionRefresh(Session session, CancellationToken token) {
    // The refresh token travels in the body under the server key's authorization, so the auth
    // token is not needed.
    nlohmann::json body = {{"token", session.RefreshToken()}};
    co_return co_await SessionCall("/v2/account/session/refresh", {}, body.dump(), token);
}

Task<Result<Account>> Client::GetAccount(Session session, CancellationToken token) {
    Result<std::string> text =
        co_await Call("GET", "/v2/account", {}, Auth::Bearer, session.AuthToken(), {}, token);
    if (!text)
        co_return text.Error();
    co_return ReadAccountReply(text.Value());
}

Task<Result<Done>> Client::UpdateAccount(Session session, AccountUpdate fields, CancellationToken token) {
    // Starts as an object so that an update with no fields sends "{}" and not "null".
    nlohmann::json body = nlohmann::json::object();
    // An unset field adds no key, while one set to an empty string is sent as "".
    auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            body[key] = *value;
    };
    put("username", fields.username);
    put("display_name", fields.displayName);
    put("avatar_url", fields.avatarUrl);
    put("lang_tag", fields.langTag);
    put("location", fields.location);
    put("timezone", fields.timezone);
    Result<std::string> text =
        co_await Call("PUT", "/v2/account", {}, Auth::Bearer, session.AuthToken(), body.dump(), token);
    if (!text)
        co_return text.Error();
    co_return Done{};
}

Task<Result<std::string>> Client::Rpc(Session session, std::string id, std::string payload,
                                      CancellationToken token) {
    if (id.empty())
        co_return Local<std::string>("rpc id is empty", CODE_INVALID_ARGUMENT);
    // The payload text is wrapped as a JSON string, so {"a":1} goes out as "{\"a\":1}" and an
    // empty payload as two quotes.
    Result<std::string> text = co_await Call("POST", "/v2/rpc/" + PercentEncode(id), {}, Auth::Bearer,
                                             session.AuthToken(), nlohmann::json(payload).dump(), token);
    if (!text)
        co_return text.Error();
    co_return ReadRpcReply(text.Value());
}

Task<Result<Done>> Client::LinkCustom(Session session, std::string id, CancellationToken token) {
    nlohmann::json body = {{"id", id}};
    Result<std::string> text = co_await Call("POST", "/v2/account/link/custom", {}, Auth::Bearer,
                                             session.AuthToken(), body.dump(), token);
    if (!text)
        co_return text.Error();
    co_return Done{};
}

}  // namespace engine::sdk::gameserver
