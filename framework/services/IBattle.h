#pragma once

namespace engine {
class GameObject;
}
class GlimmersetGamePlay;

namespace services {

/// Online battle state that crosses scenes, and what the play scene tells the battle. The
/// default is never in a battle.
class IBattle {
public:
    virtual ~IBattle() = default;

    /// A battle level is loaded; routing, looping and the play loop read it.
    virtual bool IsBattleOnline() const { return false; }
    /// The play scene opened its battle stage popup: hand it the play controller.
    virtual void SetupBattleStage(engine::GameObject* /*stage*/, GlimmersetGamePlay* /*gamePlay*/) {}
    /// The local player's running score after a scored press.
    virtual void DisplayScore(int /*score*/) {}
    /// The end of the local player's run in a battle.
    virtual void FinshBattleOnline() {}
};

}  // namespace services
