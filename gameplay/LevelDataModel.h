#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/records/TileData.h"
#include "framework/records/SongDataModel.h"

/// Note lists of a song (declared for the level record; nothing fills them).
struct SongData {
    std::vector<NoteData> listView;
    std::vector<NoteData> listPlayBack;
    std::map<int, std::vector<NoteData>> dictNote;
    uint32_t BaseBPM = 0;
    float MaxBPM = 0.0f;
};

/// The level being played: the song it comes from.
struct LevelDataModel {
    SongDataModel songInfor;
    ::SongData SongData;
    float BPM = 0.0f;
    float baseBeat = 0.0f;
};
