/*
 * Settles a bot battle in two parts: SimulateGame fixes the outcome from the player's record, and
 * NextScore then moves the bot's score one step at a time to suit it. No state is kept between
 * calls, so the caller holds the outcome and both scores.
 */
#include "battle/AdaptiveBot.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/PvPConstant.h"
#include "platform/runtime/Random.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

bool AdaptiveBot::SimulateGame() {
    BotRecord record;
    if (const ProfileManager* profile = ProfileManager::Instance()) {
        record.totalBotMatch = profile->TotalBotMatch();
        record.countWinBot = profile->CountWinBot();
        record.totalMatch = profile->TotalMatch();
        record.countOnlineWin = profile->CountOnlineWin();
    }
    return SimulateGame(record, engine::Random::value());
}

bool AdaptiveBot::SimulateGame(const BotRecord& record, float draw) {
    const double threshold = PvPConstant::RATIO_WIN_BOT;
    const std::int64_t b = record.totalBotMatch;
    const std::int64_t w = record.countWinBot;
    const std::int64_t t = record.totalMatch;
    const std::int64_t o = record.countOnlineWin;
    if (b <= 0)
        return draw <= threshold;
    // b is above zero here, so the division is defined.
    const double r = static_cast<double>(w) / static_cast<double>(b);
    if (t == 0 || o == 0)
        return r <= threshold;
    const std::int64_t h = t - b;
    // With bot battles only, h is 0 and the rate test passes, leaving the decision to the margins.
    const double humanRate = h == 0 ? std::numeric_limits<double>::infinity()
                                    : static_cast<double>(o) / static_cast<double>(h);
    // Both the win rate and the margin of wins over losses must not exceed those against people.
    // With 6 of 10 bot battles won and 1 of 1 against people, the rate passes (0.6 to 1) but the
    // margin fails (2 to 1).
    return r <= humanRate && 2 * w - b <= 2 * o - h;
}

BotScoreStep AdaptiveBot::NextScore(bool playerIsToWin, int localScore, int botScore) {
    if (!playerIsToWin && engine::Random::value() <= PvPConstant::RATIO_BOT_PASS_SCORE) {
        // Summed in 64 bits and capped, so a score near the int limit cannot wrap.
        const std::int64_t jumped = static_cast<std::int64_t>(localScore) + engine::Random::Range(5, 20);
        return {static_cast<int>(std::min<std::int64_t>(jumped, std::numeric_limits<int>::max())), true};
    }
    const std::int64_t gap = static_cast<std::int64_t>(localScore) - botScore;
    if (gap <= 0)
        return {botScore, false};
    const int step = engine::Random::Range(0, static_cast<int>(std::min<std::int64_t>(gap, std::numeric_limits<int>::max())));
    return {botScore + step, false};
}

}  // namespace PhotonPvP
