#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/records/SongMusicDataModel.h"
#include "framework/records/TileData.h"

/// The outcome of parsing one chart. When `ok` is false, `error` says why (the same text was
/// logged) and `chart` and `tiles` are empty.
struct ChartParseResult {
    bool ok = false;
    std::string error;
    SongMusicDataModel chart;
    std::vector<TileData> tiles;
};

/// Turns a chart's JSON text into its record and the run's tile list. Pure: it reads and
/// writes no global state; the level loader stores the results where the game reads them.
///
/// Each event gives one tile, two for a duet (the partner first). A big event is a tap tile;
/// otherwise a span (EndTime - StartTime) longer than 1.3 standard tiles makes a hold tile of
/// that length, and anything else a tap tile of one standard length. TilePerSecond is set to
/// 1 / DurationNote whatever the chart says.
///
/// Charts that would break the play loop are rejected: text that is not a JSON object, a
/// DurationNote that is missing, not a positive finite number or so small that the fall speed
/// the play loop derives from it (4.8 units per DurationNote, capped at ten times that)
/// overflows, a missing or empty event list, a StartTime that is negative, not finite or so
/// late that its height on the play field overflows, an EndTime that is not finite, and a hold
/// too long for its score to fit in an int32.
class ChartParser {
public:
    /// Holds must be shorter than this many seconds: a hold scores round(2 x duration), and
    /// 2 x 2^30 no longer fits in an int32 (every float at or above 2^30 is a whole number).
    static constexpr float MAX_HOLD_SECONDS = 1073741824.0f;

    static ChartParseResult Parse(std::string_view text);
};
