#pragma once

#include <string>
#include <vector>

#include "framework/records/EventNoteData.h"
#include "platform/runtime/Record.h"

/// A song's chart as loaded from its JSON text: the length of one standard tile and the tile
/// events in play order.
struct SongMusicDataModel {
    std::string SongName;
    float DurationNote = 0.0f;   // seconds per standard tile; sets scroll speed and tile height
    float TilePerSecond = 0.0f;  // ignored on input; the loader sets it to 1 / DurationNote
    std::vector<EventNoteData> eventList;
};
ENGINE_RECORD(SongMusicDataModel, SongName, DurationNote, TilePerSecond, eventList)
