#pragma once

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
};

}  // namespace services
