#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Record.h"

/// Kinds of tile; the values are stored as integers in TileData::type and TileData::subType.
enum class TileType : int32_t {
    Empty = 0,
    Normal = 1,
    Tapped = 2,
    Bonus = 3,
    Heart = 4,
    Error = 5,
    LongNoteHead = 6,
    LongNote = 7,
    LongNoteTapped = 8,
    Dual = 9,
    Big = 10,
};

/// A note of a song's score. Declared with the tile record; charts do not fill it.
struct NoteData {
    float timeAppear = 0.0f;
    int32_t nodeID = 0;
    float duration = 0.0f;
    int32_t durationInTick = 0;
    int32_t tickAppear = 0;
    float volume = 0.0f;
    int32_t duetNode = 0;
    int32_t indexId = 0;
    bool isEndLine = false;

    NoteData() = default;
    NoteData(float timeAppear, int32_t nodeID, float duration, int32_t durationInTick, int32_t tickAppear,
             float volume, int32_t duetNode, int32_t indexId, bool isEndLine)
        : timeAppear(timeAppear),
          nodeID(nodeID),
          duration(duration),
          durationInTick(durationInTick),
          tickAppear(tickAppear),
          volume(volume),
          duetNode(duetNode),
          indexId(indexId),
          isEndLine(isEndLine) {}

    /// Field-by-field comparison and ordering, so notes can key an ordered map.
    friend bool operator==(const NoteData&, const NoteData&) = default;
    friend auto operator<=>(const NoteData&, const NoteData&) = default;
};
ENGINE_RECORD(NoteData, timeAppear, nodeID, duration, durationInTick, tickAppear, volume, duetNode, indexId,
              isEndLine)

/// One tile of a run, made from a chart event by the chart parser.
struct TileData {
    std::vector<NoteData> notes;                               // created empty
    int32_t type = static_cast<int32_t>(TileType::Empty);      // Normal (tap) or LongNote (hold)
    int32_t subType = static_cast<int32_t>(TileType::Normal);  // Normal, Dual or Big
    float soundDelay = 0.0f;
    float startTime = 0.0f;  // seconds; when the tile reaches the judgement line
    float duration = 0.0f;   // seconds; the tile's length in time, which sets its height
    int32_t score = 0;       // points of a completed hold, set when the tile is spawned
    int32_t duetNode = 0;
};
ENGINE_RECORD(TileData, notes, type, subType, soundDelay, startTime, duration, score, duetNode)
