#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/records/LeaderboardData.h"

namespace leaderboardpages {

/// A row of `id`, named "user_<id>" and "Player <id>", from "FR".
inline UserLeaderboardData Row(std::string id, int score, int rank = 0) {
    UserLeaderboardData row;
    row.userID = id;
    row.username = "user_" + id;
    row.displayName = "Player " + id;
    row.score = score;
    row.rank = rank;
    row.countryCode = "FR";
    return row;
}

/// A page of `count` rows "p1".. with scores from `top` down by 10, ranked 1.., the own row
/// "me" ranked `myRank` with `myScore`, fetched at `fetchedTime`.
inline LeaderboardData Page(int count, int top, int myRank, int myScore, int64_t fetchedTime) {
    LeaderboardData page;
    for (int i = 0; i < count; ++i)
        page.players.push_back(Row("p" + std::to_string(i + 1), top - 10 * i, i + 1));
    page.currentUser = Row("me", myScore, myRank);
    page.fetchedTime = fetchedTime;
    return page;
}

/// The ids of the page's rows, in order.
inline std::vector<std::string> Ids(const LeaderboardData& page) {
    std::vector<std::string> ids;
    for (const UserLeaderboardData& row : page.players)
        ids.push_back(row.userID);
    return ids;
}

}  // namespace leaderboardpages
