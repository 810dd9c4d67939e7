/*
 * Turns property tables, chat events and the stored preference into plain structs, and back. Table
 * reads go through ReadInt, ReadBool and ReadText, which yield no value rather than convert a
 * wrong type, so the caller keeps its own default. Names, scores and points are then bounded,
 * whether they come from a peer or from storage. BattleStats keeps a list of players as JSON text,
 * while PlayerPropertyWrites only builds the table of a battle step and sends nothing itself.
 */
#include "battle/PhotonPlayerModel.h"

#include <algorithm>
#include <utility>

#include "battle/PvPConstant.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"

namespace PhotonPvP {

namespace rooms = engine::sdk::rooms;

namespace {

constexpr std::string_view LOG_TAG = "[Battle]";

rooms::Key KeyOf(std::string_view key) {
    return rooms::Key(std::string(key));
}

/// Bytes of the UTF-8 sequence that starts with `lead`, or 0 for a byte no sequence starts with.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        // 0xC0 and 0xC1 could only start an overlong form of an ASCII character, so they count as
        // no lead byte.
        return lead >= 0xC2 ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        // 0xF5 to 0xF7 would lead past U+10FFFF, the last Unicode code point.
        return lead <= 0xF4 ? 4 : 0;
    }
    // Continuation bytes (0x80 to 0xBF) and 0xF8 upwards end here.
    return 0;
}

}  // namespace

// A missing key is normal and stays silent; a value of another type is logged and then treated
// like a missing one. ReadBool and ReadText follow the same pattern.
std::optional<int> ReadInt(const rooms::Table& table, std::string_view key) {
    const rooms::Value* value = table.Find(KeyOf(key));
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* number = value->As<std::int32_t>()) {
        return *number;
    }
    engine::Log::Warning(LOG_TAG, engine::Concat("property ", key, " is not a 32-bit integer; ignored"));
    return std::nullopt;
}

std::optional<bool> ReadBool(const rooms::Table& table, std::string_view key) {
    const rooms::Value* value = table.Find(KeyOf(key));
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* flag = value->As<bool>()) {
        return *flag;
    }
    engine::Log::Warning(LOG_TAG, engine::Concat("property ", key, " is not a boolean; ignored"));
    return std::nullopt;
}

std::optional<std::string> ReadText(const rooms::Table& table, std::string_view key) {
    const rooms::Value* value = table.Find(KeyOf(key));
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* text = value->As<std::string>()) {
        return *text;
    }
    engine::Log::Warning(LOG_TAG, engine::Concat("property ", key, " is not a text; ignored"));
    return std::nullopt;
}

// Walks the bytes one sequence at a time and copies only complete ones, so a cut never splits a
// character. "A", a line break, then 0xC3 0xA9 gives "A" and the two-byte character: three bytes,
// counted as two characters.
std::string SanitizePeerName(std::string_view name) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    // The limit counts sequences, not bytes: 24 four-byte characters take 96 bytes.
    while (i < name.size() && characters < PvPConstant::MAX_PEER_NAME_LENGTH) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::size_t length = SequenceLength(lead);
        // The size check comes first because the loop below reads up to name[i + length - 1].
        bool whole = length != 0 && i + length <= name.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            // Only one byte is skipped, so good text after a broken sequence survives: 0xE2
            // followed by "A" loses 0xE2 and keeps "A".
            ++i;  // a stray byte is dropped
            continue;
        }
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) {
            ++i;  // control characters (line breaks included) are dropped
            continue;
        }
        out.append(name.substr(i, length));
        i += length;
        ++characters;
    }
    return out;
}

// Fields are read independently, so one bad property does not affect the others. A score of -5
// becomes 0.
PhotonPlayerModel::PhotonPlayerModel(const rooms::Table& properties) {
    if (auto name = ReadText(properties, PvPConstant::CustomPlayer_Name)) {
        Name = SanitizePeerName(*name);
    }
    if (auto avatar = ReadInt(properties, PvPConstant::CustomPlayer_AvatarID)) {
        AvatarID = std::max(0, *avatar);
    }
    if (auto frame = ReadInt(properties, PvPConstant::CustomPlayer_FrameID)) {
        FrameID = std::max(0, *frame);
    }
    if (auto points = ReadInt(properties, PvPConstant::CustomPlayer_TotalPoint)) {
        TotalPoint = std::max(0, *points);
    }
    if (auto score = ReadInt(properties, PvPConstant::CustomPlayer_Score)) {
        Score = std::max(0, *score);
    }
    if (auto finished = ReadBool(properties, PvPConstant::CustomPlayer_IsFinished)) {
        IsFinished = *finished;
    }
}

std::string BattleStats::Serialize(const std::vector<PhotonPlayerModel>& players) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const PhotonPlayerModel& player : players) {
        array.push_back(engine::ToJson(player));
    }
    // Compact output with non-ASCII text left as it is. The replace handler puts U+FFFD in place
    // of invalid UTF-8, where the default handler would throw.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// All or nothing: a single entry that cannot be read rejects the whole list, so positions never
// shift. An empty array is valid and gives an empty list, not nullopt.
std::optional<std::vector<PhotonPlayerModel>> BattleStats::Parse(std::string_view text) {
    std::optional<nlohmann::json> document = engine::ParseJson(text);
    if (!document || !document->is_array()) {
        return std::nullopt;
    }
    std::vector<PhotonPlayerModel> players;
    for (const nlohmann::json& item : *document) {
        PhotonPlayerModel player;
        if (!engine::FromJson(item, player, PvPConstant::BattleStats)) {
            return std::nullopt;
        }
        // Stored text gets the same bounds on name, score and points as a peer's properties.
        player.Name = SanitizePeerName(player.Name);
        player.Score = std::max(0, player.Score);
        player.TotalPoint = std::max(0, player.TotalPoint);
        players.push_back(std::move(player));
    }
    return players;
}

void BattleStats::Save(const std::vector<PhotonPlayerModel>& players) {
    engine::PlayerPrefs::SetString(PvPConstant::BattleStats, Serialize(players));
}

std::vector<PhotonPlayerModel> BattleStats::Load() {
    // Nothing stored yet is an ordinary case and returns before the warning below.
    if (!engine::PlayerPrefs::HasKey(PvPConstant::BattleStats)) {
        return {};
    }
    const std::string text = engine::PlayerPrefs::GetString(PvPConstant::BattleStats);
    std::optional<std::vector<PhotonPlayerModel>> players = Parse(text);
    if (!players) {
        engine::Log::Warning(LOG_TAG, "the stored BattleStats is not a list of players; no stored opponent");
        return {};
    }
    return std::move(*players);
}

std::optional<PhotonPlayerModel> BattleStats::StoredOpponent() {
    std::vector<PhotonPlayerModel> players = Load();
    if (players.size() < 2) {
        return std::nullopt;
    }
    // Relies on Save having been given the local player first; with that order swapped, this would
    // return the local player.
    return players[1];
}

// Writes all eight player keys, so score and flags left from an earlier battle are overwritten.
// The integers are stored as std::int32_t because ReadInt accepts no other type.
rooms::Table PlayerPropertyWrites::MatchmakingStart(const std::string& name, int avatarID, int frameID,
                                                    int totalPoint) {
    rooms::Table table;
    table.Set(KeyOf(PvPConstant::CustomPlayer_Name), rooms::Value(name));
    table.Set(KeyOf(PvPConstant::CustomPlayer_AvatarID), rooms::Value(std::int32_t{avatarID}));
    table.Set(KeyOf(PvPConstant::CustomPlayer_FrameID), rooms::Value(std::int32_t{frameID}));
    table.Set(KeyOf(PvPConstant::CustomPlayer_TotalPoint), rooms::Value(std::int32_t{totalPoint}));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsReady), rooms::Value(false));
    table.Set(KeyOf(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{0}));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsFinished), rooms::Value(false));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsReduel), rooms::Value(false));
    return table;
}

rooms::Table PlayerPropertyWrites::SongLoaded() {
    rooms::Table table;
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsReady), rooms::Value(true));
    return table;
}

rooms::Table PlayerPropertyWrites::RunningScore(int score) {
    rooms::Table table;
    table.Set(KeyOf(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{score}));
    return table;
}

// The final score and the finished flag share one table, so the flag is not written without its
// score.
rooms::Table PlayerPropertyWrites::RunEnd(int score) {
    rooms::Table table;
    table.Set(KeyOf(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{score}));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsFinished), rooms::Value(true));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsReady), rooms::Value(false));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsReduel), rooms::Value(false));
    return table;
}

// Clears the score and finished flag that RunEnd wrote. IsReady is not in this table; RunEnd has
// set it to false and SongLoaded sets it to true.
rooms::Table PlayerPropertyWrites::Reduel() {
    rooms::Table table;
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsReduel), rooms::Value(true));
    table.Set(KeyOf(PvPConstant::CustomPlayer_Score), rooms::Value(std::int32_t{0}));
    table.Set(KeyOf(PvPConstant::CustomPlayer_IsFinished), rooms::Value(false));
    return table;
}

// Builds the two-element list form that ReadChatMessage accepts, type first: type 0, index 7
// becomes [0, 7].
rooms::Value MakeChatMessage(int type, int index) {
    return rooms::Value(rooms::ValueList{rooms::Value(std::int32_t{type}), rooms::Value(std::int32_t{index})});
}

std::optional<ChatMessage> ReadChatMessage(const rooms::Value& content) {
    if (const auto* list = content.As<rooms::ValueList>()) {
        // A wrong length or element type falls through to the shared warning at the end.
        if (list->size() == 2) {
            const auto* type = (*list)[0].As<std::int32_t>();
            const auto* index = (*list)[1].As<std::int32_t>();
            if (type != nullptr && index != nullptr) {
                return ChatMessage{*type, *index};
            }
        }
    } else if (const auto* numbers = content.As<rooms::IntArray>()) {
        if (numbers->size() == 2) {
            return ChatMessage{(*numbers)[0], (*numbers)[1]};
        }
    }
    engine::Log::Warning(LOG_TAG, "a chat event that is not two 32-bit integers; ignored");
    return std::nullopt;
}

}  // namespace PhotonPvP
