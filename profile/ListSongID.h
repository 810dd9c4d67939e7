#pragma once

#include <vector>

#include "platform/runtime/Record.h"

/// The recently played song ids, newest first, as stored in the preference
/// "LAST_SONG_IDS_PLAYED".
struct ListSongID {
    std::vector<int> ListIDs;
};
ENGINE_RECORD(ListSongID, ListIDs)
