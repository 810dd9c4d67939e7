/*
 * Turns payload texts into typed results and builds the JSON text of requests. A text is parsed
 * into a PayloadJson tree, its nodes are checked, and the values are copied out before the tree is
 * dropped. Faults travel as values: readers give nullopt or fill an error text, and in the page
 * reader the helpers share one such text, so a non-empty text doubles as the stop signal. A page
 * is read in a fixed sequence: cursors, the four nested parts, accounts indexed by user id,
 * records joined to them, then the current user.
 */
#include "backend/NakamaReplies.h"

#include <charconv>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "backend/PayloadJson.h"

namespace NakamaClient {
namespace {

using Node = PayloadJson::Node;
using Type = PayloadJson::Type;

/// A required member of a reply object; records the first fault in `error`.
class Required {
public:
    // Keeps references, so the document, the object and the error text must outlive it. Several
    // instances may write to one error text; Failed() then also reports a fault that another of
    // them recorded.
    Required(const PayloadJson& doc, const Node& object, const char* what, std::string& error)
        : m_doc(doc), m_object(object), m_what(what), m_error(error) {}

    const Node* Find(const char* key) {
        const Node* value = m_doc.Find(m_object, key);
        if (value == nullptr)
            Fail(std::string("\"") + key + "\" is missing");
        return value;
    }
    std::string Text(const char* key) {
        const Node* value = Find(key);
        return value ? PayloadJson::Text(*value) : std::string();
    }
    /// A required number; empty (or null) counts as 0 only when `emptyIsZero`.
    int32_t Number(const char* key, bool emptyIsZero) {
        const Node* value = Find(key);
        if (!value)
            return 0;
        // Without emptyIsZero an empty text goes on to the parser, which rejects it; that is how a
        // blank score reads as 0 while a blank rank is a fault.
        if (emptyIsZero && (value->type == Type::Null || (value->type == Type::String && value->string.empty())))
            return 0;
        // Quoted and bare numbers read alike: "12" and 12 both give 12. 3000000000 is held to
        // 2147483647, while 1.5 is a fault because the parser stops at the point.
        std::optional<int32_t> n =
            ParseInt32Clamped(value->type == Type::String ? value->string : value->raw);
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
            m_error = std::string(m_what) + ": " + message;
    }

    const PayloadJson& m_doc;
    const Node& m_object;
    const char* m_what;
    std::string& m_error;
};

/// A member that holds a list of objects or an object, as JSON or as the text of one. A text
/// is parsed into `holder`, which must outlive the result.
struct NestedValue {
    // The document that owns the node: the outer one, or the holder's when the member was a text.
    // The node must be walked with this document. A null node means the member did not parse or
    // had the wrong shape.
    const PayloadJson* doc = nullptr;
    const Node* node = nullptr;
};
NestedValue Nested(const PayloadJson& doc, const Node& value, bool wantArray, std::optional<PayloadJson>& holder) {
    const PayloadJson* in = &doc;
    const Node* node = &value;
    if (value.type == Type::String) {
        holder = PayloadJson::Parse(value.string);
        if (!holder)
            return {};
        in = &*holder;
        node = &holder->Root();
    }
    if (node->type != (wantArray ? Type::Array : Type::Object))
        return {};
    // One item that is no object refuses the whole list, so callers can look up members on each
    // item without checking its type.
    if (wantArray) {
        bool objects = true;
        in->ForEach(*node, [&](const Node& item) { objects = objects && item.type == Type::Object; });
        if (!objects)
            return {};
    }
    return {in, node};
}

/// Avatar, frame and VIP from an account's metadata text. The metadata must be a JSON object.
bool ReadMetadata(std::string_view text, PageForm form, int32_t& avatar, int32_t& frame,
                  std::optional<int32_t>& vip, std::string& error, const std::string& what) {
    std::optional<PayloadJson> metadata = PayloadJson::Parse(text);
    if (!metadata || metadata->Root().type != Type::Object) {
        error = what + ": \"metadata\" is not a JSON object";
        return false;
    }
    auto member = [&](const char* key) -> std::optional<std::string_view> {
        const Node* node = metadata->Find(metadata->Root(), key);
        if (node == nullptr)
            return std::nullopt;
        return node->type == Type::String ? node->string : node->raw;
    };
    // An absent or empty member leaves the target as it was, so the caller's preset is the
    // default: -1 for records, 0 for the current user.
    auto number = [&](const char* key, int32_t& into) {
        std::optional<std::string_view> text = member(key);
        if (!text || text->empty())
            return true;
        std::optional<int32_t> n = ParseInt32Clamped(*text);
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
        // A text that does not read keeps the previous value.
        if (std::optional<std::string_view> text = member("is_vip")) {
            // Parsed with 64 bits and then range-checked, not clamped, so 3000000000 counts as
            // unreadable instead of becoming 2147483647.
            std::optional<int64_t> n = ParseInt64(*text);
            if (n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max())
                vip = static_cast<int32_t>(*n);
        }
    }
    return true;
}

}  // namespace

std::string WriteRequest(const std::vector<std::pair<std::string, std::string>>& members) {
    // The ordered type keeps the members in insertion order, where the plain json type would sort
    // them by name. A repeated name overwrites the earlier value in its first position.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : members)
        object[name] = value;
    // Compact output without line breaks. The replace handler puts U+FFFD in place of invalid
    // UTF-8, which would otherwise make dump throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<TextMap> ReadTextMap(std::string_view text) {
    std::optional<PayloadJson> doc = PayloadJson::Parse(text);
    if (!doc || doc->Root().type != Type::Object)
        return std::nullopt;
    TextMap out;
    doc->ForEach(doc->Root(), [&](const Node& member) { out[std::string(member.key)] = PayloadJson::Text(member); });
    return out;
}

std::optional<std::vector<TextMap>> ReadTextMapList(std::string_view text) {
    std::optional<PayloadJson> doc = PayloadJson::Parse(text);
    if (!doc || doc->Root().type != Type::Array)
        return std::nullopt;
    std::vector<TextMap> out;
    bool ok = true;
    doc->ForEach(doc->Root(), [&](const Node& item) {
        if (item.type != Type::Object) {
            ok = false;
            return;
        }
        TextMap map;
        doc->ForEach(item, [&](const Node& member) { map[std::string(member.key)] = PayloadJson::Text(member); });
        out.push_back(std::move(map));
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over first.
    if (*begin == '+')
        ++begin;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be used up: "12a" stops early and gives nothing. A number beyond 64 bits
    // sets ec and gives nothing too.
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseInt32Clamped(std::string_view text) {
    std::optional<int64_t> value = ParseInt64(text);
    // Clamping applies to what fits 64 bits; the twenty-digit 99999999999999999999 gives nothing
    // instead of the upper bound.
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
        // char may be signed; without the cast, bytes from 0x80 up would compare as negative and
        // be dropped, which would strip the UTF-8 letters beyond ASCII from names.
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    return out;
}

PageReadResult ReadLeaderboardPage(std::string_view payload, PageForm form, int64_t fetchedTime) {
    // The status starts as Invalid, so a faulty reply needs to set just the error text. The page
    // may be half filled by then; callers must check the status before using it.
    PageReadResult result;
    std::optional<PayloadJson> parsed = PayloadJson::Parse(payload);
    if (!parsed || parsed->Root().type != Type::Object) {
        result.error = "the reply is not a JSON object";
        return result;
    }
    const PayloadJson& doc = *parsed;
    const Node& reply = doc.Root();
    LeaderboardData& page = result.page;
    if (const Node* cursor = doc.Find(reply, "next_cursor"))
        page.nextCursor = PayloadJson::Text(*cursor);
    if (const Node* cursor = doc.Find(reply, "prev_cursor"))
        page.prevCursor = PayloadJson::Text(*cursor);
    const Node* lists[4] = {doc.Find(reply, "records"), doc.Find(reply, "accounts"), doc.Find(reply, "owner_record"),
                            doc.Find(reply, "owner_account")};
    // Absence is checked for all four before any shape is, so a reply without "owner_record" ends
    // as MissingList with no error text even if its "records" is malformed.
    for (const Node* list : lists) {
        if (list == nullptr) {
            result.status = PageReadResult::Status::MissingList;
            return result;
        }
    }
    // One holder per part, kept until the function ends: the nodes used below, including the
    // pointers in accountNodes, may lie inside them.
    std::optional<PayloadJson> holders[4];
    const NestedValue records = Nested(doc, *lists[0], true, holders[0]);
    const NestedValue accounts = Nested(doc, *lists[1], true, holders[1]);
    const NestedValue ownerRecord = Nested(doc, *lists[2], false, holders[2]);
    const NestedValue ownerAccount = Nested(doc, *lists[3], false, holders[3]);
    if (!records.node || !accounts.node || !ownerRecord.node || !ownerAccount.node) {
        result.error = !records.node       ? "\"records\" is not a list of objects"
                       : !accounts.node    ? "\"accounts\" is not a list of objects"
                       : !ownerRecord.node ? "\"owner_record\" is not an object"
                                           : "\"owner_account\" is not an object";
        return result;
    }
    std::string& error = result.error;

    // Accounts by user id, each id's accounts in list order. Every account must carry its id.
    std::vector<const Node*> accountNodes;
    accountNodes.reserve(accounts.node->count);
    std::unordered_map<std::string, std::vector<std::size_t>> accountsById;
    accountsById.reserve(accounts.node->count);
    accounts.doc->ForEach(*accounts.node, [&](const Node& account) {
        // The walk goes on after a fault, so this guard turns the remaining items into no-ops.
        if (!error.empty())
            return;
        Required fields(*accounts.doc, account, "account", error);
        std::string id = fields.Text("user_id");
        if (fields.Failed())
            return;
        // The index is the size before the push below, so these two lines must keep their order.
        // Ids u1, u2, u1 give u1 the indexes 0 and 2, and u2 the index 1.
        accountsById[std::move(id)].push_back(accountNodes.size());
        accountNodes.push_back(&account);
    });
    if (!error.empty())
        return result;

    page.players.reserve(records.node->count);
    std::size_t index = 0;
    records.doc->ForEach(*records.node, [&](const Node& record) {
        if (!error.empty())
            return;
        Required fields(*records.doc, record, "record", error);
        UserLeaderboardData row;
        row.userID = fields.Text("owner_id");
        row.username = fields.Text("username");
        row.score = fields.Number("score", true);
        row.rank = fields.Number("rank", false);
        if (fields.Failed()) {
            // index counts finished rows, and no row is added after a fault, so it equals the
            // zero-based position of the faulty record: a bad third record is reported as record
            // 2.
            error += " (record " + std::to_string(index) + ")";
            return;
        }
        row.avatarID = -1;
        row.frameID = -1;
        std::optional<int32_t> vip = -1;
        if (auto matches = accountsById.find(row.userID); matches != accountsById.end()) {
            // Accounts with the same id are applied in turn. The last one wins, but metadata
            // values it lacks stay from the earlier one: avatar 3 and frame 2, then avatar 5
            // alone, give 5 and 2. A record without an account keeps its own username.
            for (std::size_t a : matches->second) {
                Required account(*accounts.doc, *accountNodes[a], "account", error);
                row.countryCode = account.Text("location");
                row.username = account.Text("username");
                row.displayName = account.Text("display_name");
                const Node* metadata = account.Find("metadata");
                // Failed() must be tested first: a missing "metadata" leaves the pointer null and
                // records a fault, so the dereference is not reached.
                if (account.Failed() ||
                    !ReadMetadata(metadata->type == Type::String ? metadata->string : metadata->raw, form,
                                  row.avatarID, row.frameID, vip, error, "account " + std::to_string(a)))
                    return;
            }
        }
        row.username = PlainName(row.username);
        row.displayName = PlainName(row.displayName);
        row.isVIP = form == PageForm::AllTime && vip == 1;
        page.players.push_back(std::move(row));
        ++index;
    });
    if (!error.empty())
        return result;

    UserLeaderboardData& own = page.currentUser;
    Required record(*ownerRecord.doc, *ownerRecord.node, "owner_record", error);
    Required account(*ownerAccount.doc, *ownerAccount.node, "owner_account", error);
    own.userID = record.Text("owner_id");
    own.score = record.Number("score", true);
    own.rank = record.Number("rank", false);
    own.username = PlainName(account.Text("username"));
    own.displayName = PlainName(account.Text("display_name"));
    own.countryCode = account.Text("location");
    const std::string metadata = account.Text("metadata");
    if (record.Failed() || account.Failed())
        return result;
    own.avatarID = 0;
    own.frameID = 0;
    // An empty optional compares unequal to 1, so an absent flag reads as no VIP.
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
    // An "error" member decides the outcome before the rank is looked at: a reply with both gives
    // ok false, the error text and rank -1.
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
