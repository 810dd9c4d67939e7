#pragma once

#include "platform/runtime/Component.h"

/// Online battle state that crosses scenes, and the calls the play scene makes on the battle
/// stage. The battle flow itself lives with the rest of this folder; the flag is read by
/// scene routing and the play loop.
class BattleManager : public engine::Component {
public:
    /// Set when a battle level is loaded, cleared when the battle result scene starts.
    static inline bool IsBattleOnline = false;
    /// The battle stage of the play scene while one is open, else null.
    static inline BattleManager* Instance = nullptr;

    /// The local player's running score after a scored press.
    virtual void DisplayScore(int /*score*/) {}
    /// The end of the local player's run in a battle.
    virtual void FinshBattleOnline() {}
};
