#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Record.h"

/// One row of a leaderboard page.
struct UserLeaderboardData {
    std::string userID;
    std::string username;
    std::string displayName;
    int32_t score = 0;
    /// The account's location: a two-letter country code.
    std::string countryCode;
    int32_t rank = 0;
    int32_t avatarID = 0;
    int32_t frameID = 0;
    bool isVIP = false;
};
ENGINE_RECORD(UserLeaderboardData, userID, username, displayName, score, countryCode, rank, avatarID, frameID,
              isVIP)

/// One fetched leaderboard page with the requesting player's own row. The leaderboard popups
/// keep pages of this shape in their cache files.
struct LeaderboardData {
    std::vector<UserLeaderboardData> players;
    UserLeaderboardData currentUser;
    std::string prevCursor;
    std::string nextCursor;
    /// Unix seconds of the device's clock when the page was built.
    int64_t fetchedTime = 0;
};
ENGINE_RECORD(LeaderboardData, players, currentUser, prevCursor, nextCursor, fetchedTime)
