/*
 * Checks the bot opponent: who is to win a game and how the bot's score moves during it, how a
 * bot's profile is made, and how its end score is revealed. Where an exact result depends on
 * chance, Draws queues raw random values and DrawFor works out the value needed; other tests fix
 * the seed or check ranges. The reveal tests share a fixture that puts a bot in the static
 * BattleManager::Bot, records the scores shown and counts the settled calls, while stepping the
 * headless runtime moves time on.
 */
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/AdaptiveBot.h"
#include "battle/BattleManager.h"
#include "battle/BotModelData.h"
#include "battle/BotResultController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "tests/support/Headless.h"

namespace {

using namespace PhotonPvP;

/// Feeds the random source the given 32-bit draws, then zeros.
class Draws {
public:
    // The installed lambda holds `this`, so a Draws must stay where it is while the source is in
    // use. A test queues just the draws it cares about, since an empty queue gives 0 instead of
    // failing.
    explicit Draws(std::vector<std::uint32_t> draws) : m_draws(draws.begin(), draws.end()) {
        engine::Random::SetSourceForTesting([this] {
            if (m_draws.empty())
                return std::uint32_t{0};
            const std::uint32_t d = m_draws.front();
            m_draws.pop_front();
            return d;
        });
    }
    // Runs before m_draws is destroyed, so the source never reads a dead queue.
    ~Draws() { engine::Random::ResetSourceForTesting(); }

private:
    std::deque<std::uint32_t> m_draws;
};

/// The draw that makes Random::Range(low, high) give `value`.
std::uint32_t DrawFor(int low, int high, int value) {
    // Aims at the middle of the value's band, so that truncation cannot land on a neighbour.
    // DrawFor(3, 6, 4) has span 3 and offset 1: (2^32 + 2^31) / 3 = 2^31, which scales back to
    // 1.5, truncates to 1 and gives 3 + 1 = 4. `value` must lie from low to high - 1; at high the
    // result would not fit 32 bits.
    const std::uint64_t span = static_cast<std::uint64_t>(high - low);
    const std::uint64_t offset = static_cast<std::uint64_t>(value - low);
    return static_cast<std::uint32_t>(((offset << 32) + (std::uint64_t{1} << 31)) / span);
}

TEST(AdaptiveBotTest, TheOutcomeRuleFollowsThePlayersRecordAgainstPeople) {
    struct Case {
        BotRecord record;
        float draw;
        bool playerWins;
        const char* why;
    };
    // By the reasons given, a record reads: bot battles, bot wins, all battles, wins against
    // people. For {8, 6, 12, 3} both rates are 0.75 (6/8, and 3 of 12 - 8 = 4), but wins minus
    // losses is 6 - 2 = 4 against bots and 3 - 1 = 2 against people, so the player loses.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.33f, true, "first bot battle: a draw at 0.33 wins"},
        {{0, 0, 5, 2}, 0.34f, false, "first bot battle: a draw above 0.33 loses"},
        {{3, 1, 3, 0}, 0.0f, false, "r = 0.333... is above 0.33"},
        {{3, 0, 3, 0}, 1.0f, true, "no online win, r = 0"},
        {{4, 1, 10, 3}, 1.0f, true, "r 0.25 <= 0.5 and -2 <= 0"},
        {{8, 6, 12, 3}, 0.0f, false, "r 0.75 <= 0.75 but margin 4 > 2"},
        {{2, 2, 6, 1}, 0.0f, false, "r 1 above the rate 0.25 against people"},
        {{3, 1, 3, 1}, 0.0f, true, "no battle against people: their rate counts as infinite"},
        {{2'000'000'000, 1'000'000'000, 2'100'000'000, 2'000'000'000}, 0.0f, true, "large counters do not overflow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdaptiveBot::SimulateGame(c.record, c.draw), c.playerWins) << c.why;
}

TEST(AdaptiveBotTest, ABotThatIsToWinJumpsAheadAboutHalfOfItsSteps) {
    engine::Random::InitState(7);
    int jumps = 0;
    const int steps = 2000;
    for (int i = 0; i < steps; ++i) {
        const BotScoreStep step = AdaptiveBot::NextScore(false, 400, 380);
        if (step.leading) {
            ++jumps;
            EXPECT_GE(step.score, 405);
            EXPECT_LE(step.score, 419);
        } else {
            EXPECT_GE(step.score, 380);
            EXPECT_LT(step.score, 400);
        }
    }
    // The seed makes the run repeatable, and the tolerance still accepts 800 to 1200 jumps.
    EXPECT_NEAR(jumps, steps / 2, steps / 10);
}

TEST(AdaptiveBotTest, ABotThatIsToLoseNeverPassesAndStaysPutWhenThePlayerDoesNotLead) {
    engine::Random::InitState(11);
    int local = 0;
    int bot = 0;
    for (int i = 0; i < 500; ++i) {
        local += i % 7;
        const BotScoreStep step = AdaptiveBot::NextScore(true, local, bot);
        EXPECT_FALSE(step.leading);
        EXPECT_GE(step.score, bot);
        // The bot may come within one point of the player but may not fall back either. With the
        // player at 1 and the bot at 0, both bounds are 0 and the bot has to stay.
        EXPECT_LE(step.score, std::max(local - 1, bot));
        bot = step.score;
    }
    // The player level with or behind the bot: no reversed range, the bot keeps its score.
    EXPECT_EQ(AdaptiveBot::NextScore(true, 100, 100).score, 100);
    EXPECT_EQ(AdaptiveBot::NextScore(true, 50, 100).score, 100);
}

TEST(BotModelDataTest, TheBotsPointsStayCloseToThePlayersAndNeverBelowZero) {
    struct Case {
        int total;
        int random;
        int points;
    };
    // Offsets run from -25 to 24, the upper end being exclusive. A sum below zero becomes 0 (10 -
    // 25), and one past the largest int stays at that int.
    const Case cases[] = {{10, -25, 0}, {10, 24, 34}, {0, -1, 0}, {0, 24, 24}, {100, -25, 75}, {100, 24, 124},
                          {2147483647, 24, 2147483647}};
    for (const Case& c : cases) {
        Draws draws({DrawFor(-25, 25, c.random)});
        EXPECT_EQ(BotModelData::RandomScore(c.total), c.points) << c.total << " + " << c.random;
    }
}

TEST(BotModelDataTest, ANewBotHasAGuestNameAndAvatarAndFrameInRange) {
    testsupport::HeadlessRuntime runtime;
    for (int i = 0; i < 50; ++i) {
        const BotModelData bot = BotModelData::Create();
        ASSERT_EQ(bot.NickName.size(), 6u + 32u);
        EXPECT_EQ(bot.NickName.rfind("Guest_", 0), 0u);
        // The search starts at 6 because the prefix holds letters that are not hex digits.
        EXPECT_EQ(bot.NickName.find_first_not_of("0123456789abcdef", 6), std::string::npos);
        EXPECT_GE(bot.AvatarID, 0);
        EXPECT_LE(bot.AvatarID, 13);
        EXPECT_GE(bot.FrameID, 0);
        EXPECT_LE(bot.FrameID, 16);
        EXPECT_GE(bot.TotalPoint, 0);
        EXPECT_FALSE(bot.IsWonBot);
    }
}

class BotRevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        BattleManager::Bot = BotModelData{};
        saved.Name = "Guest_bot";
        saved.Score = 280;
    }
    // BattleManager::Bot is static, so a bot left here would still be set in the next test.
    void TearDown() override { BattleManager::Bot.reset(); }
    void Start(int endScore) {
        controller->WaitShowResult([this](const PhotonPlayerModel& bot) { shown.push_back(bot.Score); },
                                   [this] { ++settled; }, saved, endScore);
    }

    // Must stay the first member: the controller's initialiser below already creates an object in
    // this runtime.
    testsupport::HeadlessRuntime runtime;
    BotResultController* controller = engine::GameObject::Create("Result")->AddComponent<BotResultController>();
    PhotonPlayerModel saved;
    std::vector<int> shown;
    int settled = 0;
};

TEST_F(BotRevealTest, AWinningBotClimbsInEvenStepsToExactlyTheEndScore) {
    // Four steps, then waits of 0.25 s.
    Draws draws({DrawFor(3, 6, 4)});
    Start(320);
    EXPECT_EQ(shown, std::vector<int>({290}));
    EXPECT_TRUE(controller->IsRevealing());
    runtime.StepSeconds(2.0);
    // The gap of 40 in 4 steps is 10 a step. 290 appears inside Start, before any time passes, and
    // the second 320 is the closing report of the end score.
    EXPECT_EQ(shown, std::vector<int>({290, 300, 310, 320, 320}));
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(controller->Bot().IsFinished);
    // A second call does nothing once the reveal has started.
    Start(999);
    runtime.StepSeconds(2.0);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(controller->Bot().Score, 320);
}

TEST_F(BotRevealTest, AStepThatDoesNotDivideEvenlyStillEndsOnTheEndScore) {
    Draws draws({DrawFor(3, 6, 3)});
    Start(300);  // a gap of 20 in 3 steps of 6
    runtime.StepSeconds(4.0);
    // Three steps reach 280 + 18 = 298, and the closing report then gives the end score itself, so
    // the remainder of 2 is not lost.
    EXPECT_EQ(shown, std::vector<int>({286, 292, 298, 300}));
    EXPECT_EQ(settled, 1);
}

TEST_F(BotRevealTest, ForcingTheEndJumpsToTheEndScoreAndSettlesOnce) {
    Start(330);
    ASSERT_TRUE(controller->IsRevealing());
    controller->ForceFinishShowResult();
    EXPECT_EQ(shown.back(), 330);
    EXPECT_EQ(settled, 1);
    controller->ForceFinishShowResult();
    // Long enough for waits left over from the reveal to run out, so a step that survived the
    // forced end would settle a second time here.
    runtime.StepSeconds(6.0);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(controller->Bot().Score, 330);
}

TEST_F(BotRevealTest, ABotThePlayerBeatsShowsItsSavedScoreAtOnce) {
    // The bot is marked as beaten before Start, so the end score of 320 passed in is not used and
    // the saved 280 stands.
    BattleManager::Bot->IsWonBot = true;
    Start(320);
    EXPECT_EQ(shown, std::vector<int>({280}));
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(controller->Bot().IsFinished);
    EXPECT_FALSE(controller->IsRevealing());
}

}  // namespace
