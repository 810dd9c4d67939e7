// Leaderboard popup: sorting a 100-row page with the player's own row for the screen (goal:
// at most 1 ms), for the own row inside the list and for one ranked beyond it that joins it;
// and reading a 100-row cache page back from its text. Each sort works on a fresh copy of the
// page, and the copy is timed with it.
#include <benchmark/benchmark.h>

#include <string>

#include "home/UIPopUpLeaderboard.h"
#include "platform/runtime/Record.h"

namespace {

LeaderboardData MakePage(int ownRank) {
    LeaderboardData page;
    for (int i = 0; i < UIPopUpLeaderboard::PAGE_LIMIT; ++i) {
        UserLeaderboardData row;
        row.userID = "user-" + std::to_string(i);
        row.username = "username_" + std::to_string(i);
        row.displayName = "Player number " + std::to_string(i);
        // Every tenth score repeats the previous one, so the sort meets ties.
        row.score = 100000 - 37 * (i - i % 10 / 9);
        row.countryCode = "FR";
        row.rank = i + 1;
        row.avatarID = i % 9;
        row.frameID = i % 7;
        page.players.push_back(row);
    }
    page.currentUser.userID = ownRank <= 100 ? "user-" + std::to_string(ownRank - 1) : "me";
    page.currentUser.rank = ownRank;
    page.fetchedTime = 1778414400;
    return page;
}

void BM_SortPage(benchmark::State& state) {
    const LeaderboardData page = MakePage(static_cast<int>(state.range(0)));
    // Stars that put the own row in the middle of the list.
    const int stars = page.players[50].score + 1;
    for (auto _ : state) {
        LeaderboardData copy = page;
        UIPopUpLeaderboard::SortPage(copy, stars);
        benchmark::DoNotOptimize(copy.players.data());
    }
}
// 40: the own row is in the list; 150: it joins the list and the 101st row goes.
BENCHMARK(BM_SortPage)->Arg(40)->Arg(150)->Unit(benchmark::kMicrosecond);

void BM_ReadCachedPage(benchmark::State& state) {
    const std::string text = engine::ToJsonText(MakePage(150));
    for (auto _ : state) {
        auto page = UIPopUpLeaderboard::ReadCachedPage(text, "bench");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadCachedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
