#pragma once

/// The stage of a run of the play loop.
enum class GameStage : int {
    None = 0,
    Initialized = 1,
    Playing = 2,
    Listening = 3,
    Continue = 4,
    AutoPlay = 5,
    GameOver = 6,
};
