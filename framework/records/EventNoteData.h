#pragma once

#include <cstdint>

#include "platform/runtime/Record.h"

/// One event of a chart: a tile that reaches the judgement line at StartTime. EndTime only
/// decides between a tap tile and a hold tile; IsDuet makes a pair of tiles side by side.
struct EventNoteData {
    float StartTime = 0.0f;  // seconds from the start of the song audio
    float EndTime = 0.0f;    // seconds
    bool IsDuet = false;
    bool IsBig = false;
    int32_t NoteCount = 0;  // carried in charts, not used by the game
};
ENGINE_RECORD(EventNoteData, StartTime, EndTime, IsDuet, IsBig, NoteCount)
