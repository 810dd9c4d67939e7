/*
 * Answers HTTP requests from accounts, sessions, RPCs and leaderboards held in memory, so client
 * code can run against a server the test controls. The listener hands connections to Serve, which
 * records the request, lets Handle work out the reply and sends it after the set delay. RPC ids go
 * to an added handler or else to GameRpc. Tests change and read the same state through public
 * methods that take m_mutex, while Handle and the helpers it calls do not lock and expect the
 * mutex to be held.
 */
#include "tests/support/FakeGameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace testsupport {
namespace {

// Takes 6 bits at a time from a buffer that grows by 8 per byte. The single byte M, 01001101,
// gives 010011 (T), and the 2 bits left are filled with zeros to 010000 (Q). The standard form
// then pads to TQ==, while the URL form used in tokens stays TQ.
std::string Base64(std::string_view bytes, bool url) {
    const char* alphabet = url ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                               : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : bytes) {
        bits = (bits << 8) | static_cast<std::uint8_t>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += alphabet[(bits >> count) & 63];
        }
    }
    if (count > 0)
        out += alphabet[(bits << (6 - count)) & 63];
    if (!url)
        while (out.size() % 4 != 0)
            out += '=';
    return out;
}

// TQ gives 12 bits: the first 8 are M and the last 4 are dropped. A character outside the URL
// alphabet, = included, makes the whole result empty, which Authorized refuses because empty text
// does not parse as JSON.
std::string Base64UrlDecode(const std::string& text) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '-'             ? 62
                : c == '_'             ? 63
                                       : -1;
        if (v < 0)
            return {};
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Splits at & before decoding, so an encoded & inside a value does not end it. In
// create=true&username=ann the second pass starts at position 12 and finds ann. The = is part of
// the match, so the key user does not find username. A missing key and an empty value both give an
// empty string.
std::string QueryValue(const std::string& query, const std::string& key) {
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(pos, end - pos);
        if (pair.rfind(key + "=", 0) == 0)
            return PercentDecode(pair.substr(key.size() + 1));
        pos = end + 1;
    }
    return {};
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 409:
            return "Conflict";
        default:
            return "Status";
    }
}

}  // namespace

FakeGameServer::FakeGameServer(std::string serverKey, int port)
    : m_serverKey(std::move(serverKey)), m_listener("fake game server", port) {
    m_listener.Start([this](int fd) { Serve(fd); });
}

// Stops the listener before the members go, because its callback uses this.
FakeGameServer::~FakeGameServer() {
    m_listener.Stop();
}

std::string FakeGameServer::BaseUrl() const {
    return m_listener.BaseUrl();
}

// Time stands still at now until the next call; before the first call the system clock is used.
// Moving it forward makes issued tokens expire.
void FakeGameServer::SetNow(std::int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = now;
}

// Applies to tokens issued later, as the expiry is written into the token. A lifetime of 0 gives
// one that is refused at once, because Authorized turns down exp <= Now().
void FakeGameServer::SetTokenLifetimes(std::int64_t authSeconds, std::int64_t refreshSeconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_authLifetime = authSeconds;
    m_refreshLifetime = refreshSeconds;
}

// The handler runs inside Handle with m_mutex held, so it must not call methods that lock, such as
// SetNow or Requests: the mutex is not recursive. Adding an id again replaces its handler.
void FakeGameServer::AddRpc(const std::string& id, RpcHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rpcs[id] = std::move(handler);
}

// Plants the same reply for the next count requests. With a path given, requests for other paths
// pass through and do not use up the count; an empty path matches any request. A second call
// replaces the first.
void FakeGameServer::FailNext(int status, int code, std::string message, int count, std::string path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failCount = count;
    m_failPath = std::move(path);
    m_failReply = Error(status, code, message);
}

// Answers one request, whatever its path, with status 200 and this body, which need not be valid
// JSON. A planted failure that matches goes first and leaves the raw body waiting.
void FakeGameServer::ReplyRawNext(std::string body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rawNext = std::move(body);
}

void FakeGameServer::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay = delay;
}

// Joins header, claims and a fixed third part with dots. Authorized needs both dots but reads just
// the claims in the middle.
std::string FakeGameServer::MintToken(const std::string& userId, const std::string& username,
                                      std::int64_t issued, std::int64_t expires,
                                      const std::map<std::string, std::string>& vars) {
    nlohmann::json payload = {{"tid", "token-" + std::to_string(issued)},
                              {"uid", userId},
                              {"usn", username},
                              {"exp", expires},
                              {"iat", issued}};
    if (!vars.empty())
        payload["vrs"] = vars;
    return Base64(R"({"alg":"HS256","typ":"JWT"})", true) + "." + Base64(payload.dump(), true) + ".unsigned";
}

std::vector<FakeGameServer::Request> FakeGameServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::optional<FakeGameServer::Account> FakeGameServer::FindAccount(const std::string& userId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_accounts.find(userId);
    if (it == m_accounts.end())
        return std::nullopt;
    return it->second;
}

std::int64_t FakeGameServer::Now() const {
    return m_now ? *m_now : static_cast<std::int64_t>(std::time(nullptr));
}

FakeGameServer::Reply FakeGameServer::Error(int status, int code, const std::string& message) const {
    return {status, nlohmann::json{{"error", message}, {"code", code}, {"message", message}}.dump()};
}

std::string FakeGameServer::SessionBody(const Account& account, bool created) {
    std::int64_t now = Now();
    nlohmann::json body = {
        {"token", MintToken(account.Id, account.Username, now, now + m_authLifetime)},
        {"refresh_token", MintToken(account.Id, account.Username, now, now + m_refreshLifetime)}};
    if (created)
        body["created"] = true;
    return body.dump();
}

// error is filled in before the checks, so a nullptr return has its reply ready. After success it
// still holds that reply, so callers must go by the pointer, which leads into m_accounts and is
// meant for use under the same lock.
FakeGameServer::Account* FakeGameServer::Authorized(const Request& request, Reply& error) {
    error = Error(401, 16, "Auth token invalid");
    if (request.Authorization.rfind("Bearer ", 0) != 0)
        return nullptr;
    std::string token = request.Authorization.substr(7);
    std::size_t a = token.find('.');
    // In aa.bb.cc the dots are at 2 and 5, and substr(3, 2) takes bb. Without a first dot b is
    // npos too, so one check covers both cases.
    std::size_t b = a == std::string::npos ? a : token.find('.', a + 1);
    if (b == std::string::npos)
        return nullptr;
    nlohmann::json claims =
        nlohmann::json::parse(Base64UrlDecode(token.substr(a + 1, b - a - 1)), nullptr, false);
    if (!claims.is_object() || !claims.contains("uid") || !claims.contains("exp"))
        return nullptr;
    if (claims["exp"].get<std::int64_t>() <= Now()) {
        error = Error(401, 16, "Auth token invalid");
        return nullptr;
    }
    auto it = m_accounts.find(claims["uid"].get<std::string>());
    return it == m_accounts.end() ? nullptr : &it->second;
}

// The order decides the outcome: planted replies win over worked-out ones, and the two session
// paths come before Authorized because they are called with the server key, not with an access
// token.
FakeGameServer::Reply FakeGameServer::Handle(const Request& request) {
    if (m_failCount > 0 && (m_failPath.empty() || m_failPath == request.Path)) {
        --m_failCount;
        return m_failReply;
    }
    if (m_rawNext) {
        Reply reply{200, *m_rawNext};
        m_rawNext.reset();
        return reply;
    }
    // A missing body is read as an empty object. Text that does not parse gives a discarded value
    // instead of an exception, and that fails the is_object and is_string checks below.
    nlohmann::json body = nlohmann::json::parse(request.Body.empty() ? "{}" : request.Body, nullptr, false);
    const bool basicOk = request.Authorization == "Basic " + Base64(m_serverKey + ":", false);

    if (request.Path == "/v2/account/authenticate/device" && request.Method == "POST") {
        if (!basicOk)
            return Error(401, 16, "Server key invalid");
        if (!body.is_object() || !body.contains("id") || !body["id"].is_string())
            return Error(400, 3, "Device ID is required");
        std::string device = body["id"].get<std::string>();
        // A known device signs in to its account whatever create and username say; those matter
        // just for a new device.
        for (auto& [id, account] : m_accounts)
            if (std::find(account.Devices.begin(), account.Devices.end(), device) != account.Devices.end())
                return {200, SessionBody(account, false)};
        if (QueryValue(request.Query, "create") != "true")
            return Error(404, 5, "User account not found");
        std::string username = QueryValue(request.Query, "username");
        for (auto& [id, account] : m_accounts)
            if (!username.empty() && account.Username == username)
                return Error(409, 6, "Username is already in use");
        Account account;
        account.Id = "user-" + std::to_string(m_nextUser++);
        account.Username = username.empty() ? "gen" + account.Id : username;
        account.Devices.push_back(device);
        m_accounts[account.Id] = account;
        return {200, SessionBody(account, true)};
    }
    if (request.Path == "/v2/account/session/refresh" && request.Method == "POST") {
        if (!basicOk)
            return Error(401, 16, "Server key invalid");
        // The refresh token arrives in the body, so it is put into a copy of the request to pass
        // the same checks as an access token. A missing token leaves a bare Bearer prefix, which
        // has no dots and is refused.
        Request asBearer = request;
        asBearer.Authorization =
            "Bearer " + (body.is_object() && body.contains("token") && body["token"].is_string()
                             ? body["token"].get<std::string>()
                             : std::string());
        Reply error;
        Account* account = Authorized(asBearer, error);
        if (!account)
            return Error(401, 16, "Refresh token invalid or expired");
        return {200, SessionBody(*account, false)};
    }
    Reply error;
    Account* account = Authorized(request, error);
    if (!account)
        return error;
    if (request.Path == "/v2/account" && request.Method == "GET") {
        // metadata and wallet are texts that contain JSON, not nested objects, so a client has to
        // parse them a second time.
        nlohmann::json user = {{"id", account->Id},
                               {"username", account->Username},
                               {"metadata", MetadataText(*account)},
                               {"create_time", "2026-01-01T00:00:00Z"},
                               {"edge_count", "0"}};
        if (!account->DisplayName.empty())
            user["display_name"] = account->DisplayName;
        if (!account->Location.empty())
            user["location"] = account->Location;
        nlohmann::json devices = nlohmann::json::array();
        for (const std::string& d : account->Devices)
            devices.push_back({{"id", d}});
        nlohmann::json reply = {{"user", user}, {"wallet", "{}"}, {"devices", devices}};
        if (!account->CustomId.empty())
            reply["custom_id"] = account->CustomId;
        return {200, reply.dump()};
    }
    if (request.Path == "/v2/account" && request.Method == "PUT") {
        if (!body.is_object())
            return Error(400, 3, "Bad body");
        // Fields not in the body stay as they are. An empty display_name or location clears the
        // field, and the next GET then leaves it out.
        if (body.contains("username"))
            account->Username = body["username"].get<std::string>();
        if (body.contains("display_name"))
            account->DisplayName = body["display_name"].get<std::string>();
        if (body.contains("location"))
            account->Location = body["location"].get<std::string>();
        return {200, "{}"};
    }
    if (request.Path == "/v2/account/link/custom" && request.Method == "POST") {
        if (!body.is_object() || !body.contains("id") || !body["id"].is_string())
            return Error(400, 3, "Custom ID is required");
        account->CustomId = body["id"].get<std::string>();
        return {200, "{}"};
    }
    const std::string rpcPrefix = "/v2/rpc/";
    if (request.Path.rfind(rpcPrefix, 0) == 0 && request.Method == "POST") {
        const std::string id = request.Path.substr(rpcPrefix.size());
        // A handler from AddRpc wins over the built-in function with the same id.
        auto it = m_rpcs.find(id);
        if (it == m_rpcs.end() && !m_gameRpcs)
            return Error(404, 5, "RPC function not found");
        // The payload is wrapped in a JSON string, so get removes the outer quoting and passes on
        // the inner text.
        if (!body.is_string())
            return Error(400, 3, "Payload must be a JSON string");
        if (it != m_rpcs.end())
            return {200, nlohmann::json{{"payload", it->second(body.get<std::string>())}}.dump()};
        Reply reply;
        if (!GameRpc(id, *account, body.get<std::string>(), reply))
            return Error(404, 5, "RPC function not found");
        return reply;
    }
    return Error(404, 5, "Not found");
}

void FakeGameServer::Serve(int fd) {
    HttpRequestHead head;
    if (!m_listener.ReadRequest(fd, head))
        return;
    Request request;
    request.Method = std::move(head.Method);
    request.Path = std::move(head.Path);
    request.Query = std::move(head.Query);
    request.Authorization = head.Header("Authorization");
    request.Body = std::move(head.Body);

    Reply reply;
    std::chrono::milliseconds delay;
    {
        // Recording, handling and reading the delay share one lock, so the request shows in
        // Requests() with its effects applied before the wait starts. Waiting outside the lock
        // lets tests and other requests go on.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        reply = Handle(request);
        delay = m_delay;
    }
    auto end = std::chrono::steady_clock::now() + delay;
    // Short sleeps let a stopping listener cut a long delay short, in which case no reply is sent.
    // steady_clock keeps the wait independent of SetNow.
    while (std::chrono::steady_clock::now() < end) {
        if (m_listener.IsStopping())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string out =
        "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
        "\r\nConnection: close\r\n\r\n" + reply.body;
    m_listener.SendAll(fd, out.data(), out.size());
}

void FakeGameServer::SetGameRpcs(bool enabled) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gameRpcs = enabled;
}

// The refusal goes out as status 200 with an error field in the payload, and the board stays
// unchanged. An empty message turns it off.
void FakeGameServer::RefuseSubmissions(std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refuseSubmissions = std::move(message);
}

// An account whose id is already in use replaces the old one. The id is copied out before account
// is moved from.
std::string FakeGameServer::AddAccount(Account account) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (account.Id.empty())
        account.Id = "user-" + std::to_string(m_nextUser++);
    std::string id = account.Id;
    m_accounts[id] = std::move(account);
    return id;
}

// GameRpc already runs under the lock and calls SubmitLocked directly; going through this method
// would lock the mutex twice.
void FakeGameServer::Submit(const std::string& board, const std::string& ownerId, std::int64_t score) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SubmitLocked(board, ownerId, score);
}

std::vector<FakeGameServer::Record> FakeGameServer::Board(const std::string& board) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_boards.find(board);
    return it == m_boards.end() ? std::vector<Record>{} : it->second;
}

// Keeps one record per owner with the best score: 500 then 300 stays 500, and a later 700 replaces
// it. The record keeps its place, so an improved score ranks ahead of an equal one from an owner
// who joined the board later.
void FakeGameServer::SubmitLocked(const std::string& board, const std::string& ownerId, std::int64_t score) {
    std::vector<Record>& records = m_boards[board];
    for (Record& record : records) {
        if (record.OwnerId == ownerId) {
            record.Score = std::max(record.Score, score);
            return;
        }
    }
    records.push_back({ownerId, score, m_nextOrder++});
}

// RawMetadata is returned as it stands and hides Metadata, including what the update functions
// write there. It need not be valid JSON, so PageReply parses it with exceptions off.
std::string FakeGameServer::MetadataText(const Account& account) const {
    if (account.RawMetadata)
        return *account.RawMetadata;
    nlohmann::json metadata = nlohmann::json::object();
    for (const auto& [key, value] : account.Metadata)
        metadata[key] = value;
    return metadata.dump();
}

std::string FakeGameServer::AccountJson(const Account& account) const {
    return nlohmann::json{{"user_id", account.Id},
                          {"username", account.Username},
                          {"display_name", account.DisplayName},
                          {"location", account.Location},
                          {"metadata", MetadataText(account)}}
        .dump();
}

// Works on a copy of the board. With 5 records, limit 2 and cursor 2 it lists positions 2 and 3 as
// ranks 3 and 4, with next_cursor 4 and prev_cursor 0. At cursor 4 just rank 5 is left and
// next_cursor is omitted.
std::string FakeGameServer::PageReply(const std::string& board, Account& caller, std::int64_t limit,
                                      const std::string& cursor, std::int64_t defaultScore, bool local,
                                      bool withVip) {
    std::vector<Record> records = m_boards[board];
    // Filtering comes before sorting and paging, so ranks and cursors count within the caller's
    // location. Records whose owner has no account are dropped.
    if (local) {
        std::erase_if(records, [&](const Record& r) {
            auto it = m_accounts.find(r.OwnerId);
            return it == m_accounts.end() || it->second.Location != caller.Location;
        });
    }
    // Best first; equal scores in submission order.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.Score > b.Score; });
    std::int64_t offset = 0;
    // Text that is not a number reads as 0 and a negative number is raised to 0, so both give the
    // first page.
    if (!cursor.empty())
        offset = std::max<std::int64_t>(0, std::strtoll(cursor.c_str(), nullptr, 10));
    if (limit <= 0)
        limit = 100;
    nlohmann::json rows = nlohmann::json::array();
    nlohmann::json accounts = nlohmann::json::array();
    std::vector<std::string> listed;
    auto username = [&](const std::string& id) {
        auto it = m_accounts.find(id);
        return it == m_accounts.end() ? std::string() : it->second.Username;
    };
    for (std::int64_t i = offset; i < static_cast<std::int64_t>(records.size()) && i < offset + limit; ++i) {
        const Record& r = records[static_cast<std::size_t>(i)];
        // Scores as the server writes 64-bit numbers (strings), ranks as numbers.
        rows.push_back({{"owner_id", r.OwnerId},
                        {"username", username(r.OwnerId)},
                        {"score", std::to_string(r.Score)},
                        {"rank", i + 1}});
        auto it = m_accounts.find(r.OwnerId);
        if (it != m_accounts.end() && std::find(listed.begin(), listed.end(), r.OwnerId) == listed.end()) {
            listed.push_back(r.OwnerId);
            nlohmann::json account = nlohmann::json::parse(AccountJson(it->second));
            // Takes is_vip out of the listed accounts, while owner_account below keeps it.
            // Metadata that is not an object is passed on unchanged.
            if (!withVip) {
                nlohmann::json metadata = nlohmann::json::parse(MetadataText(it->second), nullptr, false);
                if (metadata.is_object()) {
                    metadata.erase("is_vip");
                    account["metadata"] = metadata.dump();
                }
            }
            accounts.push_back(account);
        }
    }
    nlohmann::json own = {{"owner_id", caller.Id}, {"score", std::to_string(defaultScore)}, {"rank", 0}};
    // Searches the whole list, not just the page, so a caller in fourth place gets rank 4 even on
    // a first page of 2. Without a record the rank stays 0 and the score is the default.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].OwnerId == caller.Id)
            own = {{"owner_id", caller.Id}, {"score", std::to_string(records[i].Score)},
                   {"rank", static_cast<std::int64_t>(i) + 1}};
    nlohmann::json reply = {{"records", rows},
                            {"accounts", accounts},
                            {"owner_record", own},
                            {"owner_account", nlohmann::json::parse(AccountJson(caller))}};
    if (offset + limit < static_cast<std::int64_t>(records.size()))
        reply["next_cursor"] = std::to_string(offset + limit);
    if (offset > 0)
        reply["prev_cursor"] = std::to_string(std::max<std::int64_t>(0, offset - limit));
    return reply.dump();
}

// Returns false just for an unknown id, which Handle turns into 404. Other errors are put into
// reply and return true.
bool FakeGameServer::GameRpc(const std::string& id, Account& caller, const std::string& payload, Reply& reply) {
    nlohmann::json request = nlohmann::json::parse(payload, nullptr, false);
    // A field that is missing or not a string reads as empty, and number turns that into 0, so
    // scores and limits have to be sent as strings.
    auto text = [&](const char* key) {
        return request.is_object() && request.contains(key) && request[key].is_string()
                   ? request[key].get<std::string>()
                   : std::string();
    };
    auto number = [&](const char* key) { return std::strtoll(text(key).c_str(), nullptr, 10); };
    auto answer = [&](const nlohmann::json& body) { reply = {200, nlohmann::json{{"payload", body.dump()}}.dump()}; };
    // An id added here needs its own branch below, or it falls into the last else and is handled
    // as a metadata update.
    const bool known = id == "leaderboard_utils.get_leaderboard_ranking" ||
                       id == "leaderboard_utils.get_leaderboard_battle_online" ||
                       id == "clientrpc.leaderboard_submit_score_rpc" || id == "user_utils.update_avatar_frame" ||
                       id == "user_utils.update_vip_status" || id == "user_utils.update_user_metadata_field";
    if (!known)
        return false;
    if (!request.is_object()) {
        reply = Error(400, 3, "Payload must be a JSON object");
        return true;
    }
    // The functions act for the session's player only.
    if (text("user_id") != caller.Id) {
        reply = Error(400, 3, "user_id does not match the session");
        return true;
    }
    if (id == "leaderboard_utils.get_leaderboard_ranking" || id == "leaderboard_utils.get_leaderboard_battle_online") {
        const bool allTime = id == "leaderboard_utils.get_leaderboard_ranking";
        // PageReply already returns text, so it goes straight under payload; answer would quote it
        // a second time. The battle board ignores the location filter and leaves out is_vip.
        reply = {200, nlohmann::json{{"payload", PageReply(text("leaderboard_id"), caller, number("limit"),
                                                           text("cursor"), number("default_score"),
                                                           allTime && text("is_local_leaderboard") == "True",
                                                           allTime)}}
                          .dump()};
    } else if (id == "clientrpc.leaderboard_submit_score_rpc") {
        if (!m_refuseSubmissions.empty()) {
            answer({{"error", m_refuseSubmissions}});
            return true;
        }
        const std::string board = text("leaderboard_id");
        SubmitLocked(board, caller.Id, number("score"));
        // The rank follows the best score kept on the board, while the answer repeats the score
        // just sent: with 900 on record, sending 400 returns 400 and the rank of 900.
        std::vector<Record> records = m_boards[board];
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& a, const Record& b) { return a.Score > b.Score; });
        std::int64_t rank = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].OwnerId == caller.Id)
                rank = static_cast<std::int64_t>(i) + 1;
        answer({{"score", number("score")}, {"rank", rank}});
    } else if (id == "user_utils.update_avatar_frame") {
        // A field that was not sent keeps its value, so the avatar can change without touching the
        // frame.
        if (request.contains("avatar_id"))
            caller.Metadata["avatar_id"] = text("avatar_id");
        if (request.contains("frame_id"))
            caller.Metadata["frame_id"] = text("frame_id");
        answer(nlohmann::json::object());
    } else if (id == "user_utils.update_vip_status") {
        if (request.contains("is_vip"))
            caller.Metadata["is_vip"] = text("is_vip");
        answer(nlohmann::json::object());
    } else {
        caller.Metadata[text("field_update")] = text("new_value");
        answer(nlohmann::json::object());
    }
    return true;
}

}  // namespace testsupport
