#include "backend/NakamaReplies.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace NakamaClient {
namespace {

using Json = nlohmann::json;

std::optional<Json> ParseJson(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::string MemberText(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

TextMap ToTextMap(const Json& object) {
    TextMap out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out[it.key()] = MemberText(it.value());
    return out;
}

/// A required member; records `missing` when it is absent.
class Required {
public:
    Required(const TextMap& map, std::string what, std::string& error) : m_map(map), m_what(std::move(what)), m_error(error) {}

    std::string Text(const char* key) {
        auto it = m_map.find(key);
        if (it == m_map.end()) {
            Fail(std::string("\"") + key + "\" is missing");
            return {};
        }
        return it->second;
    }
    /// A required number; empty counts as 0 only when `emptyIsZero`.
    int32_t Number(const char* key, bool emptyIsZero) {
        auto it = m_map.find(key);
        if (it == m_map.end()) {
            Fail(std::string("\"") + key + "\" is missing");
            return 0;
        }
        if (emptyIsZero && (it->second.empty() || it->second == "null"))
            return 0;
        std::optional<int32_t> n = ParseInt32Clamped(it->second);
        if (!n) {
            Fail(std::string("\"") + key + "\" is not a whole number");
            return 0;
        }
        return *n;
    }
    bool Failed() const { return !m_error.empty(); }

private:
    void Fail(const std::string& message) {
        if (m_error.empty())
            m_error = m_what + ": " + message;
    }

    const TextMap& m_map;
    std::string m_what;
    std::string& m_error;
};

/// Avatar, frame and VIP from an account's metadata text. The metadata must be a JSON object.
bool ReadMetadata(const std::string& text, PageForm form, int32_t& avatar, int32_t& frame,
                  std::optional<int32_t>& vip, std::string& error, const std::string& what) {
    std::optional<TextMap> metadata = ReadTextMap(text);
    if (!metadata) {
        error = what + ": \"metadata\" is not a JSON object";
        return false;
    }
    auto number = [&](const char* key, int32_t& into) {
        auto it = metadata->find(key);
        if (it == metadata->end() || it->second.empty())
            return true;
        std::optional<int32_t> n = ParseInt32Clamped(it->second);
        if (!n) {
            error = what + ": metadata \"" + key + "\" is not a whole number";
            return false;
        }
        into = *n;
        return true;
    };
    if (!number("avatar_id", avatar) || !number("frame_id", frame))
        return false;
    if (form == PageForm::AllTime) {
        auto it = metadata->find("is_vip");
        if (it != metadata->end()) {
            // A text that does not read keeps the previous value.
            std::optional<int64_t> n = ParseInt64(it->second);
            if (n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max())
                vip = static_cast<int32_t>(*n);
        }
    }
    return true;
}

}  // namespace

std::string WriteRequest(const std::vector<std::pair<std::string, std::string>>& members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : members)
        object[name] = value;
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<TextMap> ReadTextMap(std::string_view text) {
    std::optional<Json> value = ParseJson(text);
    if (!value || !value->is_object())
        return std::nullopt;
    return ToTextMap(*value);
}

std::optional<std::vector<TextMap>> ReadTextMapList(std::string_view text) {
    std::optional<Json> value = ParseJson(text);
    if (!value || !value->is_array())
        return std::nullopt;
    std::vector<TextMap> out;
    out.reserve(value->size());
    for (const Json& item : *value) {
        if (!item.is_object())
            return std::nullopt;
        out.push_back(ToTextMap(item));
    }
    return out;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+')
        ++begin;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseInt32Clamped(std::string_view text) {
    std::optional<int64_t> value = ParseInt64(text);
    if (!value)
        return std::nullopt;
    if (*value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (*value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(*value);
}

std::string PlainName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    return out;
}

PageReadResult ReadLeaderboardPage(std::string_view payload, PageForm form, int64_t fetchedTime) {
    PageReadResult result;
    std::optional<TextMap> reply = ReadTextMap(payload);
    if (!reply) {
        result.error = "the reply is not a JSON object";
        return result;
    }
    LeaderboardData& page = result.page;
    if (auto it = reply->find("next_cursor"); it != reply->end())
        page.nextCursor = it->second;
    if (auto it = reply->find("prev_cursor"); it != reply->end())
        page.prevCursor = it->second;
    for (const char* key : {"records", "accounts", "owner_record", "owner_account"}) {
        if (!reply->contains(key)) {
            result.status = PageReadResult::Status::MissingList;
            return result;
        }
    }
    std::optional<std::vector<TextMap>> records = ReadTextMapList(reply->at("records"));
    std::optional<std::vector<TextMap>> accounts = ReadTextMapList(reply->at("accounts"));
    std::optional<TextMap> ownerRecord = ReadTextMap(reply->at("owner_record"));
    std::optional<TextMap> ownerAccount = ReadTextMap(reply->at("owner_account"));
    if (!records || !accounts || !ownerRecord || !ownerAccount) {
        result.error = !records    ? "\"records\" is not a list of objects"
                       : !accounts ? "\"accounts\" is not a list of objects"
                       : !ownerRecord ? "\"owner_record\" is not an object"
                                      : "\"owner_account\" is not an object";
        return result;
    }
    std::string& error = result.error;
    // Every account must carry its user id.
    std::vector<std::string> accountIds;
    accountIds.reserve(accounts->size());
    for (std::size_t i = 0; i < accounts->size(); ++i) {
        Required account((*accounts)[i], "account " + std::to_string(i), error);
        accountIds.push_back(account.Text("user_id"));
        if (account.Failed())
            return result;
    }

    page.players.reserve(records->size());
    for (std::size_t r = 0; r < records->size(); ++r) {
        const TextMap& record = (*records)[r];
        Required fields(record, "record " + std::to_string(r), error);
        UserLeaderboardData row;
        row.userID = fields.Text("owner_id");
        row.username = fields.Text("username");
        row.score = fields.Number("score", true);
        row.rank = fields.Number("rank", false);
        if (fields.Failed())
            return result;
        row.avatarID = -1;
        row.frameID = -1;
        std::optional<int32_t> vip = -1;
        for (std::size_t a = 0; a < accounts->size(); ++a) {
            if (accountIds[a] != row.userID)
                continue;
            const std::string what = "account " + std::to_string(a);
            Required account((*accounts)[a], what, error);
            row.countryCode = account.Text("location");
            row.username = account.Text("username");
            row.displayName = account.Text("display_name");
            std::string metadata = account.Text("metadata");
            if (account.Failed() || !ReadMetadata(metadata, form, row.avatarID, row.frameID, vip, error, what))
                return result;
        }
        row.username = PlainName(row.username);
        row.displayName = PlainName(row.displayName);
        row.isVIP = form == PageForm::AllTime && vip == 1;
        page.players.push_back(std::move(row));
    }

    UserLeaderboardData& own = page.currentUser;
    Required record(*ownerRecord, "owner_record", error);
    Required account(*ownerAccount, "owner_account", error);
    own.userID = record.Text("owner_id");
    own.score = record.Number("score", true);
    own.rank = record.Number("rank", false);
    own.username = PlainName(account.Text("username"));
    own.displayName = PlainName(account.Text("display_name"));
    own.countryCode = account.Text("location");
    std::string metadata = account.Text("metadata");
    if (record.Failed() || account.Failed())
        return result;
    own.avatarID = 0;
    own.frameID = 0;
    std::optional<int32_t> vip;
    if (!ReadMetadata(metadata, form, own.avatarID, own.frameID, vip, error, "owner_account"))
        return result;
    own.isVIP = form == PageForm::AllTime && vip == 1;
    page.fetchedTime = fetchedTime;
    result.status = PageReadResult::Status::Ok;
    return result;
}

SubmitReadResult ReadSubmitReply(std::string_view payload) {
    SubmitReadResult result;
    std::optional<TextMap> reply = ReadTextMap(payload);
    if (!reply) {
        result.error = "the reply is not a JSON object";
        return result;
    }
    if (auto it = reply->find("error"); it != reply->end()) {
        result.error = it->second;
        return result;
    }
    auto it = reply->find("rank");
    if (it == reply->end()) {
        result.error = "\"rank\" is missing";
        return result;
    }
    std::optional<int32_t> rank = ParseInt32Clamped(it->second);
    if (!rank) {
        result.error = "\"rank\" is not a whole number";
        return result;
    }
    result.ok = true;
    result.rank = *rank;
    return result;
}

}  // namespace NakamaClient
