#pragma once

#include <map>
#include <string>

namespace services {

/// The game-server client as the game calls it. The default is never ready, so every server
/// operation ends at its guard.
class IGameServer {
public:
    virtual ~IGameServer() = default;

    /// A session is open and the client can make calls.
    virtual bool IsReady() const { return false; }
    /// Starts the all-time leaderboard submission of the player's star total.
    virtual void SubmitAllTimeScore() {}
    /// The account's user metadata (name -> text); empty while there is no account.
    virtual std::map<std::string, std::string> GetUserMetadata() const { return {}; }
    /// Sends the player's VIP flag (1 or 0) to the account's metadata "is_vip".
    virtual void UpdateVIPStatus(int /*isVIP*/) {}
};

}  // namespace services
