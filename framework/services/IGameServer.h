#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "framework/records/LeaderboardData.h"
#include "platform/runtime/Cancellation.h"
#include "platform/runtime/Task.h"

namespace services {

/// The game-server client as the game calls it. The default is never set up and never ready,
/// so every server operation ends at its guard: fetches give no page, submissions (-1, -1),
/// fire-and-forget updates do nothing.
class IGameServer {
public:
    virtual ~IGameServer() = default;

    /// Starts the once-only set-up (device sign-in, account fetch) when it has not run.
    virtual void SetupSDK() {}
    /// The client is made and its set-up has finished (successfully or not).
    virtual bool IsInitialized() const { return false; }
    /// An account has been fetched for the session.
    virtual bool HasAccount() const { return false; }
    /// A session is open and the client can make calls (client, session and account present).
    virtual bool IsReady() const { return false; }

    /// The account's user metadata (name -> text); empty while there is no account.
    virtual std::map<std::string, std::string> GetUserMetadata() const { return {}; }
    /// Sends the player's VIP flag (1 or 0) to the account's metadata "is_vip".
    virtual void UpdateVIPStatus(int /*isVIP*/) {}
    /// Sends the avatar and frame ids to the account's metadata.
    virtual void UpdateAvatarAndFrame(int /*avatarID*/, int /*frameID*/) {}
    /// Sends a new display name (the caller has stored it in the profile already).
    virtual void UpdateDisplayName(const std::string& /*displayName*/) {}

    /// One page of a star leaderboard with the player's own row; none on any failure.
    virtual engine::Task<std::optional<LeaderboardData>> GetLeaderboardData(
        std::string /*leaderboardId*/, int32_t /*limit*/, std::string /*cursor*/, int32_t /*defaultScore*/,
        bool /*isLocalLeaderboard*/, engine::CancellationToken /*cancellationToken*/) {
        return engine::Task<std::optional<LeaderboardData>>::FromResult(std::nullopt);
    }
    /// One page of a battle leaderboard (no VIP flags); none on any failure.
    virtual engine::Task<std::optional<LeaderboardData>> GetLeaderboardBattleOnlineData(
        std::string /*leaderboardId*/, int32_t /*limit*/, std::string /*cursor*/, int32_t /*defaultScore*/,
        engine::CancellationToken /*cancellationToken*/) {
        return engine::Task<std::optional<LeaderboardData>>::FromResult(std::nullopt);
    }
    /// Submits a star score; (score, rank), or (-1, -1) on failure.
    virtual engine::Task<std::pair<int32_t, int32_t>> SubmitLeaderboardScore(
        int32_t /*score*/, std::string /*leaderboardId*/, bool /*isLocalLeaderboard*/,
        engine::CancellationToken /*cancellationToken*/) {
        return engine::Task<std::pair<int32_t, int32_t>>::FromResult({-1, -1});
    }
    /// Submits a battle score; (score, rank), or (-1, -1) on failure.
    virtual engine::Task<std::pair<int32_t, int32_t>> SubmitBattleOnlineScore(
        int32_t /*score*/, std::string /*leaderboardId*/, engine::CancellationToken /*cancellationToken*/) {
        return engine::Task<std::pair<int32_t, int32_t>>::FromResult({-1, -1});
    }

    /// Starts the all-time leaderboard submission of the player's star total.
    virtual void SubmitAllTimeScore() {}
};

}  // namespace services
