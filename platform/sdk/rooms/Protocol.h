#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/rooms/Value.h"

namespace engine::sdk::rooms {

/// What travels between a back end and the clients: the room as a client finds it when it
/// joins, and the messages every player of a room hears. Both back ends write the same JSON
/// (the hub with EncodeSnapshot/EncodeMessage, the Redis scripts by hand), and the client
/// reads it with the decoders below, which refuse anything malformed, mistyped or oversized.

struct PlayerState {
    int actor = 0;
    std::string nickName;
    Table properties;
};

/// {"room":name,"s":seq,"open":b,"visible":b,"max":n,"master":a,"props":table,
///  "players":[{"a":n,"n":nick,"p":table},...]}
struct RoomSnapshot {
    std::string name;
    std::int64_t seq = 0;
    bool open = true;
    bool visible = true;
    int maxPlayers = 2;
    int master = 0;
    Table properties;
    std::vector<PlayerState> players;
};

enum class MessageKind { Join, Leave, RoomProperties, PlayerProperties, Flags, Event };

/// Who hears a raised event.
enum class ReceiverGroup { Others, All, MasterClient };

/// One room message, {"s":seq,"k":kind,"a":actor,...}:
///  "join"  "n":nick, "p":table         a player entered
///  "leave" "m":master                  a player left; the master after it
///  "rp"    "p":table                   room properties written by actor
///  "pp"    "p":table                   actor's player properties
///  "flags" "o":b|null, "v":b|null      open and visible flags
///  "ev"    "c":code, "to":[actors], "d":content
struct RoomMessage {
    std::int64_t seq = 0;
    MessageKind kind = MessageKind::Join;
    int actor = 0;
    std::string nickName;
    Table properties;
    int master = 0;
    std::optional<bool> open;
    std::optional<bool> visible;
    int code = 0;
    std::vector<int> receivers;
    Value content;
};

std::string EncodeSnapshot(const RoomSnapshot& snapshot);
std::string EncodeMessage(const RoomMessage& message);

/// None, with the reason in `why`, when the text is not a well-formed snapshot or message.
std::optional<RoomSnapshot> DecodeSnapshot(std::string_view text, std::string* why = nullptr);
std::optional<RoomMessage> DecodeMessage(std::string_view text, std::string* why = nullptr);

/// The limits of values inside room messages.
ValueLimits MessageValueLimits();

}  // namespace engine::sdk::rooms
