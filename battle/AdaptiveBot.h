#pragma once

namespace PhotonPvP {

/// The player's battle record the bot's outcome is decided from.
struct BotRecord {
    int totalBotMatch = 0;   ///< B: battles against bots
    int countWinBot = 0;     ///< W: of them won
    int totalMatch = 0;      ///< T: every battle, bot battles included
    int countOnlineWin = 0;  ///< O: battles won against people
};

/// One step of the bot's running score.
struct BotScoreStep {
    int score = 0;
    bool leading = false;  ///< shown as leading on the bot's card
};

/// The bot's rules: an outcome that keeps the player's record against bots in line with
/// the record against people, and a score that follows the player's during the run.
class AdaptiveBot {
public:
    /// Whether the player is to beat the bot, from the profile's counters.
    static bool SimulateGame();
    /// The rule itself; `draw` (0 to 1) decides a player without bot battles.
    static bool SimulateGame(const BotRecord& record, float draw);
    /// The bot's next score for local score `localScore` and bot score `botScore`: a bot that
    /// is to win jumps 5 to 19 points past the player half of the time; otherwise it creeps
    /// up by less than the gap, and stays put when the player does not lead.
    static BotScoreStep NextScore(bool playerIsToWin, int localScore, int botScore);
};

}  // namespace PhotonPvP
