#pragma once

#include "platform/runtime/Record.h"

/// One entry of the second per-song best table: song id, best score, best stars.
struct SongScoreDataModel {
    int ID = 0;
    int Score = 0;
    int Star = 0;

    bool operator==(const SongScoreDataModel&) const = default;
};
ENGINE_RECORD(SongScoreDataModel, ID, Score, Star)
