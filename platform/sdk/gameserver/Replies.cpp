/*
 * Converts server reply bodies and token payloads into records, and holds the base64 helpers they
 * and Client use. Each reader parses the text with ParseObject, then pulls members through an
 * ObjectReader that keeps the first problem; the reader checks Ok once at the end and returns
 * either the filled record or, through Refused, a logged ApiError. ReadErrorBody differs in that
 * it yields an ApiError even from a good body. DecodeJwtPayload first cuts out and decodes the
 * middle segment, then follows the same path.
 */
#include "platform/sdk/gameserver/Replies.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/runtime/Record.h"

namespace engine::sdk::gameserver {
namespace {

constexpr std::string_view LOG_TAG = "GameServer";

/// Reads members of one JSON object, remembering the first problem met.
class ObjectReader {
public:
    // Keeps a reference, so the parsed document must outlive the reader. The value must be an
    // object, which the callers check first; `what` is the path that prefixes problem messages.
    ObjectReader(const nlohmann::json& object, std::string what) : m_object(object), m_what(std::move(what)) {}

    bool Ok() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    /// A string member; missing or null reads as empty.
    void String(const char* key, std::string& out) {
        const nlohmann::json* v = Find(key);
        if (!v)
            return;
        // On a wrong type `out` keeps its earlier value and reading goes on, so callers must check
        // Ok before using the record.
        if (!v->is_string())
            return Refuse(key, "a string", *v);
        out = v->get<std::string>();
    }
    void Bool(const char* key, bool& out) {
        const nlohmann::json* v = Find(key);
        if (!v)
            return;
        if (!v->is_boolean())
            return Refuse(key, "true or false", *v);
        out = v->get<bool>();
    }
    /// A 64-bit integer, from a number or a decimal string.
    void Int64(const char* key, std::int64_t& out) {
        const nlohmann::json* v = Find(key);
        if (!v)
            return;
        if (v->is_number_integer()) {
            // The library stores non-negative integers as unsigned, so 9223372036854775808 arrives
            // here intact and would turn negative if simply converted.
            if (v->is_number_unsigned() &&
                v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Refuse(key, "a 64-bit integer", *v);
            out = v->get<std::int64_t>();
            return;
        }
        if (v->is_string()) {
            const std::string& s = v->get_ref<const std::string&>();
            std::int64_t value = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
            // The whole text must be used up: "42" gives 42, while "42x" stops at the x and is
            // refused, as are "" and a number too large for 64 bits. A fractional number such as
            // 1.5 also ends in the refusal below.
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) {
                out = value;
                return;
            }
        }
        Refuse(key, "a 64-bit integer", *v);
    }
    /// An object member; null when missing, and null with a problem when of another type.
    const nlohmann::json* Object(const char* key) {
        const nlohmann::json* v = Find(key);
        if (v && !v->is_object()) {
            Refuse(key, "an object", *v);
            return nullptr;
        }
        return v;
    }
    const nlohmann::json* Array(const char* key) {
        const nlohmann::json* v = Find(key);
        if (v && !v->is_array()) {
            Refuse(key, "an array", *v);
            return nullptr;
        }
        return v;
    }
    void Fail(std::string problem) {
        // Later problems are dropped, so the message names the first one met in reading order.
        if (m_problem.empty())
            m_problem = std::move(problem);
    }

private:
    // Treats an explicit null like an absent member, which is why the typed readers leave the
    // default in place for both.
    const nlohmann::json* Find(const char* key) const {
        auto it = m_object.find(key);
        if (it == m_object.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    void Refuse(const char* key, const char* expected, const nlohmann::json& got) {
        // Names the path and the JSON type but not the value, giving for instance "session.token
        // should be a string, got number".
        Fail(m_what + "." + key + " should be " + expected + ", got " + got.type_name());
    }

    const nlohmann::json& m_object;
    std::string m_what;
    std::string m_problem;
};

/// Parses `text` as a JSON object; nullopt (with `problem` set) otherwise.
std::optional<nlohmann::json> ParseObject(std::string_view text, std::string& problem) {
    std::string error;
    std::optional<nlohmann::json> document = engine::ParseJson(text, &error);
    if (!document) {
        problem = "not JSON (" + error + ")";
        return std::nullopt;
    }
    if (!document->is_object()) {
        problem = std::string("not a JSON object but ") + document->type_name();
        return std::nullopt;
    }
    return document;
}

ApiError Refused(std::string_view reply, const std::string& problem) {
    std::string message = std::string(reply) + " refused: " + problem;
    Log::Warning(LOG_TAG, message);
    return ApiError{0, 0, std::move(message)};
}

// Maps one character to its 6-bit value, or -1 outside the URL alphabet. '+' and '/' of standard
// base64 are therefore refused.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeBase64Url(std::string_view text) {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // One leftover character carries only 6 bits, too few for a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value = DecodeChar(c);
        if (value < 0)
            return std::nullopt;
        // Collects 6 bits per character and emits a byte once 8 are waiting. For "TWE" the values
        // are 19, 22 and 4: after two characters 12 bits are held and the top 8 give 77 ('M'), the
        // third brings the held 4 to 10 and gives 97 ('a'), and the last 2 bits are dropped. Older
        // bits shifted off the top have already been emitted.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

std::string EncodeBase64(std::string_view bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each started group of three bytes takes four characters, so 4 bytes reserve (4 + 2) / 3 * 4
    // = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                          (static_cast<std::uint8_t>(bytes[i + 1]) << 8) | static_cast<std::uint8_t>(bytes[i + 2]);
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += ALPHABET[(n >> 6) & 63];
        out += ALPHABET[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One or two bytes remain, filled up with zero bits and padded to four characters: "M" becomes
    // "TQ==" and "Ma" becomes "TWE=".
    if (rest > 0) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
        if (rest == 2)
            n |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        out += ALPHABET[(n >> 18) & 63];
        out += ALPHABET[(n >> 12) & 63];
        out += rest == 2 ? ALPHABET[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Result<SessionReply> ReadSessionReply(std::string_view text) {
    std::string problem;
    std::optional<nlohmann::json> document = ParseObject(text, problem);
    if (!document)
        return Refused("session reply", problem);
    ObjectReader reader(*document, "session");
    SessionReply reply;
    reader.Bool("created", reply.created);
    reader.String("token", reply.token);
    reader.String("refresh_token", reply.refreshToken);
    // A missing token reads as empty, which is no use as a session, so it counts as a failure. An
    // earlier type problem takes precedence.
    if (reader.Ok() && reply.token.empty())
        reader.Fail("no token");
    if (!reader.Ok())
        return Refused("session reply", reader.Problem());
    return reply;
}

Result<Account> ReadAccountReply(std::string_view text) {
    std::string problem;
    std::optional<nlohmann::json> document = ParseObject(text, problem);
    if (!document)
        return Refused("account reply", problem);
    ObjectReader reader(*document, "account");
    Account account;
    // Without a user member the user stays at its defaults and the account is still accepted.
    if (const nlohmann::json* user = reader.Object("user")) {
        ObjectReader u(*user, "account.user");
        u.String("id", account.user.id);
        u.String("username", account.user.username);
        u.String("display_name", account.user.displayName);
        u.String("avatar_url", account.user.avatarUrl);
        u.String("lang_tag", account.user.langTag);
        u.String("location", account.user.location);
        u.String("timezone", account.user.timezone);
        u.String("metadata", account.user.metadata);
        u.Int64("edge_count", account.user.edgeCount);
        u.String("create_time", account.user.createTime);
        u.String("update_time", account.user.updateTime);
        // The nested reader keeps its own problem, so it must be handed up or a bad user member
        // would go unnoticed.
        if (!u.Ok())
            reader.Fail(u.Problem());
    }
    reader.String("wallet", account.wallet);
    reader.String("email", account.email);
    reader.String("custom_id", account.customId);
    reader.String("verify_time", account.verifyTime);
    reader.String("disable_time", account.disableTime);
    if (const nlohmann::json* devices = reader.Array("devices")) {
        // Stops at the first problem, since the whole reply is refused then. The index goes into
        // the path, as in "account.devices[2].id".
        for (std::size_t i = 0; i < devices->size() && reader.Ok(); ++i) {
            const nlohmann::json& d = (*devices)[i];
            std::string what = "account.devices[" + std::to_string(i) + "]";
            if (!d.is_object()) {
                reader.Fail(what + " should be an object, got " + d.type_name());
                break;
            }
            ObjectReader dr(d, what);
            AccountDevice device;
            dr.String("id", device.id);
            if (!dr.Ok())
                reader.Fail(dr.Problem());
            account.devices.push_back(std::move(device));
        }
    }
    if (!reader.Ok())
        return Refused("account reply", reader.Problem());
    return account;
}

// A reply without a payload member is a success with empty text.
Result<std::string> ReadRpcReply(std::string_view text) {
    std::string problem;
    std::optional<nlohmann::json> document = ParseObject(text, problem);
    if (!document)
        return Refused("rpc reply", problem);
    ObjectReader reader(*document, "rpc");
    std::string payload;
    reader.String("payload", payload);
    if (!reader.Ok())
        return Refused("rpc reply", reader.Problem());
    return payload;
}

// With status 404, {"code":5,"message":"gone"} gives code 5 and "gone", while {} gives code 0 and
// "HTTP 404".
ApiError ReadErrorBody(std::string_view text, long httpStatus) {
    ApiError error{httpStatus, 0, {}};
    std::string problem;
    std::optional<nlohmann::json> document = ParseObject(text, problem);
    if (document) {
        ObjectReader reader(*document, "error");
        std::int64_t code = 0;
        reader.Int64("code", code);
        reader.String("message", error.message);
        // The "error" member is consulted only when "message" gave no text.
        if (error.message.empty())
            reader.String("error", error.message);
        // The code is read as 64 bits and narrowed only after this check, so an oversized one is
        // reported as unreadable and not cut down to some other code.
        if (reader.Ok() && code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max()) {
            error.code = static_cast<int>(code);
            if (error.message.empty())
                error.message = "HTTP " + std::to_string(httpStatus);
            return error;
        }
        problem = reader.Ok() ? "error.code out of range" : reader.Problem();
    }
    Log::Warning(LOG_TAG, "error reply with status " + std::to_string(httpStatus) + " unreadable: " + problem);
    // Starts afresh so that no partly read message is passed on.
    return ApiError{httpStatus, 0, "HTTP " + std::to_string(httpStatus) + " with an unreadable error body"};
}

Result<JwtClaims> DecodeJwtPayload(std::string_view token) {
    std::size_t first = token.find('.');
    // If the first dot is missing, npos carries over and the next test refuses the token. For
    // "a.b.c" the dots are at 1 and 3, and the payload is the one character at 2.
    std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return Refused("token", "not three dot-separated segments");
    std::optional<std::string> payload = DecodeBase64Url(token.substr(first + 1, second - first - 1));
    if (!payload)
        return Refused("token", "payload is not base64url");
    std::string problem;
    std::optional<nlohmann::json> document = ParseObject(*payload, problem);
    if (!document)
        return Refused("token", "payload " + problem);
    ObjectReader reader(*document, "token");
    JwtClaims claims;
    reader.String("uid", claims.userId);
    reader.String("usn", claims.username);
    reader.Int64("exp", claims.expireTime);
    reader.Int64("iat", claims.issuedTime);
    reader.String("tid", claims.tokenId);
    if (const nlohmann::json* vars = reader.Object("vrs")) {
        for (auto it = vars->begin(); it != vars->end(); ++it) {
            // Stricter than the member readers: a null variable is refused here, not read as
            // empty.
            if (!it->is_string()) {
                reader.Fail("token.vrs." + it.key() + " should be a string, got " + it->type_name());
                break;
            }
            claims.vars[it.key()] = it->get<std::string>();
        }
    }
    // An absent exp would read as 0 and make the token look long expired, so it is refused. The
    // other claims may be missing.
    if (reader.Ok() && !document->contains("exp"))
        reader.Fail("no exp claim");
    if (!reader.Ok())
        return Refused("token", reader.Problem());
    return claims;
}

}  // namespace engine::sdk::gameserver
