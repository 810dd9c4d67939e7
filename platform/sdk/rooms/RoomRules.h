#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/rooms/Value.h"

namespace engine::sdk::rooms {

/// The room rules both back ends keep: the in-process hub applies them in C++, and the Redis
/// scripts are written from these same constants and checked against the hub by the shared
/// contract tests.
struct RoomRules {
    /// Players a room holds at most; a room option of 0 or more means this many.
    static constexpr int MaxPlayers = 2;
    static constexpr std::size_t MaxRoomNameBytes = 64;
    static constexpr std::size_t MaxNickNameBytes = 64;
    static constexpr std::size_t MaxVersionBytes = 32;
    /// One encoded property value, and one whole message on the wire.
    static constexpr std::size_t MaxValueBytes = 4096;
    static constexpr std::size_t MaxMessageBytes = 32768;
    /// Entries of one property write, and of a room's or player's whole property table.
    static constexpr std::size_t MaxProperties = 32;
    /// Join-random retries when the picked room fills or closes before the join lands.
    static constexpr int JoinRandomAttempts = 4;

    /// The room's player limit for a requested one.
    static int EffectiveMaxPlayers(int requested) {
        return requested <= 0 || requested > MaxPlayers ? MaxPlayers : requested;
    }
    /// Room names and versions are 1..max bytes of printable ASCII without braces (they are
    /// part of Redis hash tags) or spaces at either end.
    static bool IsValidName(std::string_view name, std::size_t maxBytes);
    static bool IsValidRoomName(std::string_view name) { return IsValidName(name, MaxRoomNameBytes); }
    static bool IsValidVersion(std::string_view v) { return IsValidName(v, MaxVersionBytes); }
    /// A room can be entered while open and not full.
    static bool CanEnter(bool open, int players, int maxPlayers) { return open && players < maxPlayers; }
    /// A room is offered to join-random while open, visible and not full.
    static bool IsListed(bool open, bool visible, int players, int maxPlayers) {
        return visible && CanEnter(open, players, maxPlayers);
    }
    /// The master after `leaving` goes: unchanged unless it was the master, then the lowest
    /// actor number left (0 when nobody is left).
    static int NextMaster(int master, int leaving, const std::vector<int>& remaining);
    /// Whether a room's lobby properties (encoded key → encoded value) hold every expected one.
    static bool MatchesFilter(const std::map<std::string, std::string>& lobby,
                              const std::vector<std::pair<std::string, std::string>>& expected);
};

/// Causes of a disconnect. `ClientRequested` is a disconnect the client asked for; every other
/// cause is a failure.
enum class DisconnectCause {
    None,
    ClientRequested,
    ExceptionOnConnect,       ///< the server could not be reached or refused the connection
    ConnectionLost,           ///< the connection broke (the server went away)
    ServerTimeout,            ///< the server stopped answering in time
    DisconnectByServerLogic,  ///< the server removed this client (its presence lapsed)
    InvalidAddress,           ///< the configured address cannot be used
};
const char* ToString(DisconnectCause cause);

/// Why a join, create or join-random failed.
enum class JoinError {
    None,
    RoomFull,
    RoomClosed,
    RoomNotFound,
    RoomExists,
    NoMatchFound,
    InvalidRequest,
    NotReady,
    ServerError,
};
const char* ToString(JoinError error);

}  // namespace engine::sdk::rooms
