// A battle ranking cache file's text, read with the leaderboard popups' acceptance rule and
// sorted by the battle rule (a player without a server record joins the list as one ranked
// below 100): at most 100 rows remain, highest score first, ranked from 1, and the own row
// carries the mode's battle points.
#include <string>

#include "battle/UI_PopUp_BattleRanking.h"
#include "home/UIPopUpLeaderboard.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/LeaderboardPageChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<LeaderboardData> page = UIPopUpLeaderboard::ReadCachedPage(fuzz::Text(data, size), "fuzz");
    if (!page)
        return 0;
    PhotonPvP::UI_PopUp_BattleRanking::SortPage(*page, 17);
    fuzz::CheckSortedPage(*page, PhotonPvP::UI_PopUp_BattleRanking::PAGE_LIMIT, 17,
                          "the own row carries the mode's points");
    return 0;
}
