#pragma once

/// Online battle state that crosses scenes. The battle flow itself lives with the rest of
/// this folder; the flag is read by scene routing and the play loop.
class BattleManager {
public:
    /// Set when a battle level is loaded, cleared when the battle result scene starts.
    static inline bool IsBattleOnline = false;
};
