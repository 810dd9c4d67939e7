#pragma once

#include <vector>

#include "framework/services/Services.h"

namespace testsupport {

/// A battle service for tests: in a battle while `online` is set; records what the play scene
/// tells it.
class FakeBattle : public services::IBattle {
public:
    bool IsBattleOnline() const override { return online; }
    void SetupBattleStage(engine::GameObject* s, GlimmersetGamePlay* gp) override {
        stage = s;
        gamePlay = gp;
    }
    void DisplayScore(int score) override { scores.push_back(score); }
    void FinshBattleOnline() override { ++finished; }

    bool online = false;
    engine::GameObject* stage = nullptr;
    GlimmersetGamePlay* gamePlay = nullptr;
    std::vector<int> scores;
    int finished = 0;
};

}  // namespace testsupport
