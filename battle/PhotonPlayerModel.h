#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Record.h"
#include "platform/sdk/rooms/Value.h"

namespace PhotonPvP {

/// A copy of one player's battle card: later property changes do not reach it.
struct PhotonPlayerModel {
    std::string Name;
    int AvatarID = 0;
    int FrameID = 0;
    int TotalPoint = 0;
    int Score = 0;
    bool IsFinished = false;

    PhotonPlayerModel() = default;
    /// From a player's property table: each field from its "CustomPlayer_" key when present
    /// with the listed type, else left at its default. What a peer sent is bounded: the name
    /// is cut to MAX_PEER_NAME_LENGTH characters, ids and points below 0 become 0.
    explicit PhotonPlayerModel(const engine::sdk::rooms::Table& properties);
};
ENGINE_RECORD(PhotonPlayerModel, Name, AvatarID, FrameID, TotalPoint, Score, IsFinished)

/// The preference "BattleStats": both players' last shown snapshots, the local player first.
struct BattleStats {
    /// Writes the list as a JSON array.
    static void Save(const std::vector<PhotonPlayerModel>& players);
    /// The stored list; empty (with a log line) when the text is missing or unreadable.
    static std::vector<PhotonPlayerModel> Load();
    /// The list of a stored text; none when it is not a JSON array of snapshots.
    static std::optional<std::vector<PhotonPlayerModel>> Parse(std::string_view text);
    static std::string Serialize(const std::vector<PhotonPlayerModel>& players);
    /// The second entry (the opponent) when the stored list holds at least two.
    static std::optional<PhotonPlayerModel> StoredOpponent();
};

/// The property writes of a battle, each one call with exactly these keys in this order.
struct PlayerPropertyWrites {
    /// Matchmaking start: name, avatar, frame, points, not ready, score 0, not finished, no re-duel.
    static engine::sdk::rooms::Table MatchmakingStart(const std::string& name, int avatarID, int frameID,
                                                      int totalPoint);
    /// The room's song has loaded.
    static engine::sdk::rooms::Table SongLoaded();
    static engine::sdk::rooms::Table RunningScore(int score);
    /// End of the local run: final score, finished, not ready, no re-duel.
    static engine::sdk::rooms::Table RunEnd(int score);
    /// Re-duel request or acceptance: re-duel, score 0, not finished.
    static engine::sdk::rooms::Table Reduel();
};

/// A property value of the listed type, or none (missing or of another type).
std::optional<int> ReadInt(const engine::sdk::rooms::Table& table, std::string_view key);
std::optional<bool> ReadBool(const engine::sdk::rooms::Table& table, std::string_view key);
std::optional<std::string> ReadText(const engine::sdk::rooms::Table& table, std::string_view key);

/// A peer's name for display: plain text of at most MAX_PEER_NAME_LENGTH characters (UTF-8
/// kept whole), control characters removed.
std::string SanitizePeerName(std::string_view name);

/// The content of event 2: message type (0 sentence, otherwise emoji) and index.
struct ChatMessage {
    int type = 0;
    int index = 0;
};
engine::sdk::rooms::Value MakeChatMessage(int type, int index);
/// Exactly two 32-bit integers (a list of two, or an integer array of two); anything else is
/// none, with a log line.
std::optional<ChatMessage> ReadChatMessage(const engine::sdk::rooms::Value& content);

}  // namespace PhotonPvP
