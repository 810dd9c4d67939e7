/*
 * Answers the yes/no and pick-one questions of the room rules and turns the two enums into text
 * for messages. Each function works on its arguments alone, with no shared state, so the calls can
 * come in any order.
 */
#include "platform/sdk/rooms/RoomRules.h"

#include <algorithm>

namespace engine::sdk::rooms {

bool RoomRules::IsValidName(std::string_view name, std::size_t maxBytes) {
    // The empty test must come first, since front() and back() need at least one character.
    if (name.empty() || name.size() > maxBytes || name.front() == ' ' || name.back() == ' ')
        return false;
    // Bytes of 0x80 and above fail whether char is signed or not: they are either negative or
    // beyond 0x7f.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f && c != '{' && c != '}'; });
}

int RoomRules::NextMaster(int master, int leaving, const std::vector<int>& remaining) {
    if (master != leaving)
        return master;
    // 0 stands for "none found yet", so actor numbers must not be 0. With master 1 leaving and {3,
    // 2} remaining, best goes 0, 3, 2.
    int best = 0;
    for (int actor : remaining)
        if (actor != leaving && (best == 0 || actor < best))
            best = actor;
    return best;
}

bool RoomRules::MatchesFilter(const std::map<std::string, std::string>& lobby,
                              const std::vector<std::pair<std::string, std::string>>& expected) {
    // An empty filter matches any lobby.
    for (const auto& [key, value] : expected) {
        const auto it = lobby.find(key);
        if (it == lobby.end() || it->second != value)
            return false;
    }
    return true;
}

const char* ToString(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientRequested: return "ClientRequested";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
    case DisconnectCause::InvalidAddress: return "InvalidAddress";
    }
    return "?";
}

const char* ToString(JoinError error) {
    switch (error) {
    case JoinError::None: return "None";
    case JoinError::RoomFull: return "RoomFull";
    case JoinError::RoomClosed: return "RoomClosed";
    case JoinError::RoomNotFound: return "RoomNotFound";
    case JoinError::RoomExists: return "RoomExists";
    case JoinError::NoMatchFound: return "NoMatchFound";
    case JoinError::InvalidRequest: return "InvalidRequest";
    case JoinError::NotReady: return "NotReady";
    case JoinError::ServerError: return "ServerError";
    }
    return "?";
}

}  // namespace engine::sdk::rooms
