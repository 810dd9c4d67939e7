#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/records/LeaderboardData.h"

namespace NakamaClient {

using TextMap = std::map<std::string, std::string>;

// Requests and replies of the game's server functions. Requests are JSON objects of string
// members in a fixed order; replies are read into text maps: a string member gives its
// content, any other value its JSON text. These readers are pure and never throw.

/// The members, in order, as a JSON object of strings.
std::string WriteRequest(const std::vector<std::pair<std::string, std::string>>& members);
/// A JSON object's members as texts; nullopt when `text` is not a JSON object.
std::optional<TextMap> ReadTextMap(std::string_view text);
/// A JSON array of objects, each as a text map; nullopt when it is not one.
std::optional<std::vector<TextMap>> ReadTextMapList(std::string_view text);

/// A whole decimal number (optional sign, digits only) within 64 bits.
std::optional<int64_t> ParseInt64(std::string_view text);
/// ParseInt64 held to the 32-bit range (larger values become the nearest bound).
std::optional<int32_t> ParseInt32Clamped(std::string_view text);

/// The outcome of reading a page reply.
struct PageReadResult {
    enum class Status {
        Ok,
        /// One of "records", "accounts", "owner_record", "owner_account" is absent: no page, quietly.
        MissingList,
        /// Anything else that is wrong; `error` says what.
        Invalid,
    };
    Status status = Status::Invalid;
    LeaderboardData page;
    std::string error;
};

/// Which page reply is read: the star boards carry VIP flags, the battle boards do not.
enum class PageForm { AllTime, Battle };

/// Builds a page from a page reply's payload text; `fetchedTime` is stamped on it.
PageReadResult ReadLeaderboardPage(std::string_view payload, PageForm form, int64_t fetchedTime);

/// The outcome of reading a submission reply.
struct SubmitReadResult {
    bool ok = false;
    int32_t rank = -1;
    /// The reply's "error" text, or what was wrong with the reply.
    std::string error;
};
SubmitReadResult ReadSubmitReply(std::string_view payload);

/// Names as plain text: control characters are removed.
std::string PlainName(std::string_view text);

}  // namespace NakamaClient
