#pragma once

#include <functional>

#include "battle/PhotonPlayerModel.h"
#include "platform/runtime/Component.h"

namespace PhotonPvP {

/// The result screen's reveal of a bot's final score. A bot the player beats shows its saved
/// score at once; a bot that wins climbs from its saved score to the end score in 3 to 5
/// steps, 0.25 to 1 s apart. Each shown score goes to `show`; `settle` runs once the bot's
/// snapshot is final (the result screen settles the match once, whatever calls it).
class BotResultController : public engine::Component {
public:
    using Show = std::function<void(const PhotonPlayerModel& bot)>;
    using Settle = std::function<void()>;

    /// Starts the reveal of `otherPlayer` (the bot's last saved snapshot) towards `endScore`;
    /// a second call once a reveal has started does nothing.
    void WaitShowResult(Show show, Settle settle, const PhotonPlayerModel& otherPlayer, int endScore);
    /// Jumps a started reveal to its end (the app paused or resumed).
    void ForceFinishShowResult();

    int EndScore() const { return endScore; }
    bool IsRevealing() const { return m_revealing; }
    const PhotonPlayerModel& Bot() const { return m_bot; }

    /// The reveal's number of steps (3 to 5) and its whole step toward `endScore`.
    struct Plan {
        int steps = 0;
        int step = 0;
    };
    static Plan MakePlan(int savedScore, int endScore);

private:
    engine::Routine Reveal(Plan plan);
    void Finish();

    Show m_show;
    Settle m_settle;
    PhotonPlayerModel m_bot;
    int endScore = 0;
    bool m_revealing = false;
    engine::RoutineHandle m_routine;
};

}  // namespace PhotonPvP
