#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/records/LeaderboardData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

/// What every sort of a leaderboard page leaves: at most `limit` rows, ranked from 1, highest
/// score first, and the own row with `ownScore` (`what` names that score in the failure).
inline void CheckSortedPage(const LeaderboardData& page, int32_t limit, int ownScore, std::string_view what) {
    Check(page.players.size() <= static_cast<std::size_t>(limit), "at most 100 rows after the sort");
    for (std::size_t i = 0; i < page.players.size(); ++i) {
        Check(page.players[i].rank == static_cast<int32_t>(i + 1), "rows ranked from 1");
        if (i > 0)
            Check(page.players[i - 1].score >= page.players[i].score, "highest score first");
    }
    Check(page.currentUser.score == ownScore, what);
}

}  // namespace fuzz
