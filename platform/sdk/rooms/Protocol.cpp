/*
 * Turns room snapshots and room messages into compact JSON and back. The encoders write whatever
 * they are given, while the decoders treat the text as foreign: Parse bounds its size and nesting,
 * and the Read helpers then check each field for presence, type and range before it is used. A
 * decoder returns either a complete object or none with a reason, never a half-filled one. The
 * short field names are spelled out in both directions, so a change to one side needs the same
 * change to the other.
 */
#include "platform/sdk/rooms/Protocol.h"

#include "platform/sdk/rooms/RoomRules.h"
#include "platform/sdk/rooms/detail/Json.h"

namespace engine::sdk::rooms {
namespace {

using Json = nlohmann::json;

// These names are matched again in DecodeMessage. A kind without a name becomes "?", which the
// decoder refuses as unknown.
const char* KindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Join: return "join";
    case MessageKind::Leave: return "leave";
    case MessageKind::RoomProperties: return "rp";
    case MessageKind::PlayerProperties: return "pp";
    case MessageKind::Flags: return "flags";
    case MessageKind::Event: return "ev";
    }
    return "?";
}

Json TableJson(const Table& table) {
    Json j;
    detail::ToJson(Value(table), MessageValueLimits(), 0, j);
    return j;
}

// Returns false so that a check can fail in one statement; `why` may be null when the caller wants
// no reason.
bool Fail(std::string* why, const char* what) {
    if (why != nullptr)
        *why = what;
    return false;
}

std::optional<Json> Parse(std::string_view text, std::string* why) {
    // The cheap tests on the raw text come first, so no JSON tree is built for text that is too
    // long or too deep. The nesting bound follows the depth limit of values, so raising that limit
    // raises it too.
    if (text.size() > RoomRules::MaxMessageBytes) {
        Fail(why, "message too long");
        return std::nullopt;
    }
    if (!WithinNesting(text, 3 * (MessageValueLimits().maxDepth + 3))) {
        Fail(why, "nested too deep");
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad syntax gives a discarded value, which the next
    // test catches.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Fail(why, "not a JSON object");
        return std::nullopt;
    }
    return j;
}

bool ReadInt(const Json& j, const char* key, int& out) {
    const auto it = j.find(key);
    if (it == j.end())
        return false;
    const auto v = detail::Int32Of(*it);
    if (!v)
        return false;
    out = *v;
    return true;
}

// Accepts 0, which stands for no actor. Callers that need a real player test for that themselves.
bool ReadActor(const Json& j, const char* key, int& out) {
    return ReadInt(j, key, out) && out >= 0;
}

bool ReadTable(const Json& j, const char* key, Table& out) {
    const auto it = j.find(key);
    if (it == j.end())
        return false;
    auto v = detail::FromJson(*it, MessageValueLimits(), 0);
    if (!v || !v->Is<Table>())
        return false;
    out = *v->As<Table>();
    // The limit is tested after `out` is written, so on false the caller must discard the table.
    return out.Size() <= RoomRules::MaxProperties;
}

bool ReadNick(const Json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        return false;
    out = it->get<std::string>();
    // The limit counts bytes, not characters, so a name outside ASCII reaches it with fewer
    // letters.
    return out.size() <= RoomRules::MaxNickNameBytes;
}

// A missing or null flag is a success that leaves `out` empty, meaning unchanged; only a value of
// another type fails.
bool ReadFlag(const Json& j, const char* key, std::optional<bool>& out) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return true;
    if (!it->is_boolean())
        return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

ValueLimits MessageValueLimits() {
    return ValueLimits{};
}

std::string EncodeSnapshot(const RoomSnapshot& s) {
    Json players = Json::array();
    for (const PlayerState& p : s.players)
        players.push_back({{"a", p.actor}, {"n", p.nickName}, {"p", TableJson(p.properties)}});
    Json j = {{"room", s.name},       {"s", s.seq},        {"open", s.open},
              {"visible", s.visible}, {"max", s.maxPlayers}, {"master", s.master},
              {"props", TableJson(s.properties)}, {"players", std::move(players)}};
    // With the replace handler, bytes that are not valid UTF-8, such as in a nickname, become the
    // replacement character; the default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string EncodeMessage(const RoomMessage& m) {
    Json j = {{"s", m.seq}, {"k", KindName(m.kind)}, {"a", m.actor}};
    switch (m.kind) {
    case MessageKind::Join:
        j["n"] = m.nickName;
        j["p"] = TableJson(m.properties);
        break;
    case MessageKind::Leave:
        j["m"] = m.master;
        break;
    case MessageKind::RoomProperties:
    case MessageKind::PlayerProperties:
        j["p"] = TableJson(m.properties);
        break;
    case MessageKind::Flags:
        // An unset flag is written as null, which ReadFlag reads back as none.
        j["o"] = m.open ? Json(*m.open) : Json(nullptr);
        j["v"] = m.visible ? Json(*m.visible) : Json(nullptr);
        break;
    case MessageKind::Event: {
        j["c"] = m.code;
        j["to"] = m.receivers;
        Json content;
        detail::ToJson(m.content, MessageValueLimits(), 0, content);
        j["d"] = std::move(content);
        break;
    }
    }
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<RoomSnapshot> DecodeSnapshot(std::string_view text, std::string* why) {
    auto parsed = Parse(text, why);
    if (!parsed)
        return std::nullopt;
    const Json& j = *parsed;
    RoomSnapshot s;
    const auto name = j.find("room");
    const auto seq = j.find("s");
    const auto open = j.find("open");
    const auto visible = j.find("visible");
    const auto players = j.find("players");
    // Presence is tested before each dereference, so the order within each pair matters. The
    // fields read through the helpers are checked further down.
    if (name == j.end() || !name->is_string() || seq == j.end() || !detail::IntegerOf(*seq) ||
        open == j.end() || !open->is_boolean() || visible == j.end() || !visible->is_boolean() ||
        players == j.end() || !players->is_array()) {
        Fail(why, "snapshot lacks a field or has one of the wrong type");
        return std::nullopt;
    }
    s.name = name->get<std::string>();
    s.seq = *detail::IntegerOf(*seq);
    s.open = open->get<bool>();
    s.visible = visible->get<bool>();
    // ReadInt must come before the tests that use maxPlayers. A limit that EffectiveMaxPlayers
    // would change is refused rather than corrected, and with a limit of 2 a list of three players
    // is refused. Master may be 0, unlike the actor of a listed player.
    if (!RoomRules::IsValidRoomName(s.name) || !ReadInt(j, "max", s.maxPlayers) ||
        s.maxPlayers != RoomRules::EffectiveMaxPlayers(s.maxPlayers) || !ReadActor(j, "master", s.master) ||
        !ReadTable(j, "props", s.properties) || players->size() > static_cast<std::size_t>(s.maxPlayers)) {
        Fail(why, "snapshot has a bad name, limit, master or property table");
        return std::nullopt;
    }
    for (const Json& p : *players) {
        PlayerState player;
        if (!p.is_object() || !ReadActor(p, "a", player.actor) || player.actor == 0 ||
            !ReadNick(p, "n", player.nickName) || !ReadTable(p, "p", player.properties)) {
            Fail(why, "snapshot has a malformed player");
            return std::nullopt;
        }
        // Comparing with all earlier players is cheap here, as the list is no longer than
        // maxPlayers.
        for (const PlayerState& other : s.players) {
            if (other.actor == player.actor) {
                Fail(why, "snapshot lists an actor twice");
                return std::nullopt;
            }
        }
        s.players.push_back(std::move(player));
    }
    return s;
}

std::optional<RoomMessage> DecodeMessage(std::string_view text, std::string* why) {
    auto parsed = Parse(text, why);
    if (!parsed)
        return std::nullopt;
    const Json& j = *parsed;
    RoomMessage m;
    const auto seq = j.find("s");
    const auto kind = j.find("k");
    if (seq == j.end() || !detail::IntegerOf(*seq) || kind == j.end() || !kind->is_string() ||
        !ReadActor(j, "a", m.actor)) {
        Fail(why, "message lacks its sequence, kind or actor");
        return std::nullopt;
    }
    m.seq = *detail::IntegerOf(*seq);
    const std::string& k = kind->get_ref<const std::string&>();
    // Each known kind sets this from its own field checks, and all of them share one failure exit
    // below. An unknown kind leaves earlier with its own reason.
    bool ok = false;
    if (k == "join") {
        m.kind = MessageKind::Join;
        ok = m.actor > 0 && ReadNick(j, "n", m.nickName) && ReadTable(j, "p", m.properties);
    } else if (k == "leave") {
        m.kind = MessageKind::Leave;
        ok = m.actor > 0 && ReadActor(j, "m", m.master);
    } else if (k == "rp" || k == "pp") {
        m.kind = k == "rp" ? MessageKind::RoomProperties : MessageKind::PlayerProperties;
        ok = ReadTable(j, "p", m.properties);
    } else if (k == "flags") {
        m.kind = MessageKind::Flags;
        ok = ReadFlag(j, "o", m.open) && ReadFlag(j, "v", m.visible);
    } else if (k == "ev") {
        m.kind = MessageKind::Event;
        const auto to = j.find("to");
        const auto content = j.find("d");
        // Event codes run from 0 to 255, both included. The receiver list may be empty but not
        // longer than a full room, and the loop below refuses an entry of 0 or less.
        ok = ReadInt(j, "c", m.code) && m.code >= 0 && m.code <= 255 && to != j.end() && to->is_array() &&
             to->size() <= static_cast<std::size_t>(RoomRules::MaxPlayers) && content != j.end();
        if (ok) {
            for (const Json& r : *to) {
                const auto actor = detail::Int32Of(r);
                if (!actor || *actor <= 0) {
                    ok = false;
                    break;
                }
                m.receivers.push_back(*actor);
            }
        }
        if (ok) {
            auto value = detail::FromJson(*content, MessageValueLimits(), 0);
            ok = value.has_value();
            if (ok)
                m.content = std::move(*value);
        }
    } else {
        Fail(why, "unknown message kind");
        return std::nullopt;
    }
    if (!ok) {
        Fail(why, "message field missing or of the wrong type");
        return std::nullopt;
    }
    return m;
}

}  // namespace engine::sdk::rooms
