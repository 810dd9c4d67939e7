// A chart's JSON text (assets/Music/*.json, or a downloaded song) through the parser the level
// loader calls. Beyond not crashing: a rejected chart comes back empty with a reason, and an
// accepted one gives only tiles the play loop can run (finite times, a positive length, a hold
// short enough for its score to fit an int32).
#include <cmath>

#include "framework/records/ChartParser.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ChartParseResult result = ChartParser::Parse(fuzz::Text(data, size));
    if (!result.ok) {
        fuzz::Check(!result.error.empty() && result.tiles.empty() && result.chart.eventList.empty(),
                    "a rejected chart is empty and says why");
        return 0;
    }
    const std::size_t events = result.chart.eventList.size();
    fuzz::Check(events > 0 && result.tiles.size() >= events && result.tiles.size() <= 2 * events,
                "one tile per event, two for a duet");
    fuzz::Check(std::isfinite(result.chart.TilePerSecond) && result.chart.TilePerSecond > 0.0f,
                "TilePerSecond is positive and finite");
    for (const TileData& tile : result.tiles) {
        fuzz::Check(std::isfinite(tile.startTime) && tile.startTime >= 0.0f, "tile start is finite, >= 0");
        fuzz::Check(std::isfinite(tile.duration) && tile.duration > 0.0f, "tile length is positive, finite");
        const bool hold = tile.type == static_cast<int32_t>(TileType::LongNote);
        fuzz::Check(hold || tile.type == static_cast<int32_t>(TileType::Normal), "a tap or a hold");
        if (hold) {
            const double score = std::round(2.0 * static_cast<double>(tile.duration));
            fuzz::Check(score <= 2147483647.0, "a hold's score fits an int32");
        }
    }
    return 0;
}
