// A leaderboard cache file's text, read with the popup's acceptance rule. An accepted page is
// what the popup sorts, shows and saves again: writing it and reading it back must give the
// same page, and the sort must leave at most 100 rows, highest score first, ranked from 1.
#include <string>

#include "home/UIPopUpLeaderboard.h"
#include "platform/runtime/Record.h"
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
    const std::string saved = engine::ToJsonText(*page);
    const std::optional<LeaderboardData> reread = UIPopUpLeaderboard::ReadCachedPage(saved, "reread");
    fuzz::Check(reread.has_value() && engine::ToJsonText(*reread) == saved,
                "a saved page reads back the same", saved);

    UIPopUpLeaderboard::SortPage(*page, 42);
    fuzz::CheckSortedPage(*page, UIPopUpLeaderboard::PAGE_LIMIT, 42, "the own row carries the local stars");
    return 0;
}
