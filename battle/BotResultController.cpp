/*
 * Shows a bot's result either at once or as a timed climb, depending on the IsWonBot flag of the
 * current bot. The climb runs as a routine that works on the m_bot snapshot, and both its natural
 * end and a forced end go through Finish. The m_revealing flag lets Finish act once per reveal.
 */
#include "battle/BotResultController.h"

#include <cstdint>

#include "battle/BattleManager.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Routine.h"

namespace PhotonPvP {

BotResultController::Plan BotResultController::MakePlan(int savedScore, int endScore) {
    Plan plan;
    plan.steps = engine::Random::Range(3, 6);
    const std::int64_t gap = static_cast<std::int64_t>(endScore) - savedScore;
    // Division drops the remainder: from 100 to 1001 in 4 steps the step is 225, the climb reaches
    // 1000, and Finish sets the exact 1001.
    plan.step = static_cast<int>(gap / plan.steps);
    return plan;
}

void BotResultController::WaitShowResult(Show show, Settle settle, const PhotonPlayerModel& otherPlayer,
                                         int finalScore) {
    const bool playerIsToWin = BattleManager::Bot && BattleManager::Bot->IsWonBot;
    if (playerIsToWin) {
        m_bot = otherPlayer;
        m_bot.IsFinished = true;
        if (show)
            show(m_bot);
        if (settle)
            settle();
        return;
    }
    if (endScore > 0 || m_revealing)
        return;
    m_show = std::move(show);
    m_settle = std::move(settle);
    m_bot = otherPlayer;
    endScore = finalScore;
    m_revealing = true;
    m_routine = StartRoutine(Reveal(MakePlan(m_bot.Score, endScore)));
}

engine::Routine BotResultController::Reveal(Plan plan) {
    for (int i = 0; i < plan.steps; ++i) {
        m_bot.Score += plan.step;
        if (m_show)
            m_show(m_bot);
        co_await engine::WaitForSeconds(engine::Random::Range(0.25f, 1.0f));
    }
    m_routine = {};
    Finish();
}

void BotResultController::ForceFinishShowResult() {
    if (!m_revealing)
        return;
    // Stopped before Finish, or the routine would wake later and add further steps to the final
    // score.
    if (m_routine)
        StopRoutine(m_routine);
    m_routine = {};
    Finish();
}

void BotResultController::Finish() {
    if (!m_revealing)
        return;
    m_revealing = false;
    m_bot.IsFinished = true;
    m_bot.Score = endScore;
    if (m_show)
        m_show(m_bot);
    if (m_settle)
        m_settle();
}

}  // namespace PhotonPvP
