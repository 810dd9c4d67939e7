#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/rooms/Protocol.h"
#include "platform/sdk/rooms/RoomRules.h"
#include "platform/sdk/rooms/Value.h"

namespace engine::sdk::rooms {

/// How a client reaches its rooms.
struct ConnectSettings {
    /// Empty: the in-process hub; "redis://host:port" or "unix:/path": a Redis server.
    std::string address;
    /// Only clients of equal versions meet.
    std::string appVersion = "1";
    /// Lifetime of a client's presence in its room; a client silent for longer is removed.
    int presenceTtlMs = 5000;
    /// How often the per-frame service refreshes presence (and, outside a room, pings).
    int heartbeatMs = 1000;
    /// A reply or a connection that takes longer ends the connection.
    int replyTimeoutMs = 5000;
    int connectTimeoutMs = 5000;
};

/// Options of a room made by create or join-or-create.
struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    int maxPlayers = RoomRules::MaxPlayers;
    Table customRoomProperties;
    /// Keys of the room properties that join-random can match on.
    std::vector<Key> customRoomPropertiesForLobby;
    /// Kept for the game's options; rooms never keep a leaver's events or properties.
    bool cleanupCacheOnLeave = false;
};

enum class JoinMode { Create, Join, JoinOrCreate, Random };

struct JoinRequest {
    JoinMode mode = JoinMode::JoinOrCreate;
    std::string room;  ///< empty for Random
    RoomOptions options;
    Table expected;    ///< Random: lobby properties the room must hold
    std::string nickName;
    Table playerProperties;
};

/// What a back end reports to its client, in order.
struct BackendEvent {
    enum class Kind { Connected, Disconnected, Joined, JoinFailed, Message, Left };
    Kind kind = Kind::Connected;
    DisconnectCause cause = DisconnectCause::None;
    JoinMode mode = JoinMode::JoinOrCreate;
    JoinError error = JoinError::None;
    /// Joined: the room snapshot; Message: the room message; JoinFailed: words for the log.
    std::string text;
    int localActor = 0;
};

/// One way of reaching rooms. Operations only start work; everything they lead to comes back
/// through Poll, which the client calls once per frame. The client checks its own state
/// before calling, so a back end may assume a sensible order (join only when connected and
/// outside a room, property writes only inside one).
class Backend {
public:
    virtual ~Backend() = default;
    virtual void Connect(const ConnectSettings& settings) = 0;
    /// Leaves any room and closes; reports Disconnected(ClientRequested).
    virtual void Disconnect() = 0;
    virtual void Join(const JoinRequest& request) = 0;
    virtual void Leave() = 0;
    virtual void SetPlayerProperties(const Table& changes) = 0;
    virtual void SetRoomProperties(const Table& changes) = 0;
    virtual void SetFlags(std::optional<bool> open, std::optional<bool> visible) = 0;
    virtual void Raise(int code, const Value& content, ReceiverGroup receivers) = 0;
    virtual std::vector<BackendEvent> Poll() = 0;
};

}  // namespace engine::sdk::rooms
