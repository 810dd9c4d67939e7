#pragma once

/// Why the last run of the play loop reached GameOver.
enum class GameOverReason : int {
    None = 0,
    /// The lowest unfinished tile sank below the miss line.
    Missed = 1,
    /// A tap at the height of the lowest pressable tile hit no tile.
    WrongTap = 2,
    /// The run was closed from outside (the song's completion, the end of the run).
    Ended = 3,
    /// The battle paused the run.
    Paused = 4,
};
