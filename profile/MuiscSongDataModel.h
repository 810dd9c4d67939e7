#pragma once

#include "platform/runtime/Record.h"

/// Best result of one song: best score and best stars.
struct MuiscSongDataModel {
    int SongID = 0;
    int HighScore = 0;
    int HighStar = 0;

    bool operator==(const MuiscSongDataModel&) const = default;
};
ENGINE_RECORD(MuiscSongDataModel, SongID, HighScore, HighStar)
