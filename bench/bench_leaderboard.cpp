// Leaderboard reply: building the page records of a 100-row reply (records, one account per
// row with metadata, the owner's row) from the function's payload text.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "backend/NakamaReplies.h"

namespace {

std::string HundredRowReply() {
    nlohmann::json records = nlohmann::json::array();
    nlohmann::json accounts = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
        // Starting from 100000000000 keeps the last group at twelve digits for every row, so the
        // id has the shape of a UUID: row 7 ends in 100000000007.
        const std::string id = "00000000-0000-4000-8000-" + std::to_string(100000000000 + i);
        // Scores go in as text and ranks as numbers; they run from "5000" at rank 1 down to "4901"
        // at rank 100.
        records.push_back({{"owner_id", id}, {"username", "player" + std::to_string(i)},
                           {"score", std::to_string(5000 - i)}, {"rank", i + 1}});
        // user_id repeats the record's owner_id, which ties the account to its row. The metadata
        // is itself JSON text inside a string, so dump() escapes it; row 13 carries avatar_id "1",
        // frame_id "6" and is_vip "1".
        accounts.push_back({{"user_id", id},
                            {"username", "player" + std::to_string(i)},
                            {"display_name", "Player " + std::to_string(i)},
                            {"location", i % 2 ? "US" : "FR"},
                            {"metadata", R"({"avatar_id":")" + std::to_string(i % 12) + R"(","frame_id":")" +
                                             std::to_string(i % 7) + R"(","is_vip":")" + std::to_string(i % 2) + "\"}"}});
    }
    // The owner's id "me" matches none of the hundred rows, and its rank of 512 lies outside them.
    nlohmann::json reply = {{"records", records},
                            {"accounts", accounts},
                            {"owner_record", {{"owner_id", "me"}, {"score", "42"}, {"rank", 512}}},
                            {"owner_account",
                             {{"username", "me"}, {"display_name", "Me"}, {"location", "US"}, {"metadata", "{}"}}},
                            {"next_cursor", "100"}};
    return reply.dump();
}

void BM_LeaderboardPage100(benchmark::State& state) {
    // Built before the loop, so only reading the text is timed, not composing it.
    const std::string payload = HundredRowReply();
    for (auto _ : state) {
        NakamaClient::PageReadResult page =
            NakamaClient::ReadLeaderboardPage(payload, NakamaClient::PageForm::AllTime, 0);
        if (page.status != NakamaClient::PageReadResult::Status::Ok || page.page.players.size() != 100)
            state.SkipWithError("the reply did not read");
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_LeaderboardPage100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
