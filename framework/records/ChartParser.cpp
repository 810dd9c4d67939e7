#include "framework/records/ChartParser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace {

constexpr std::string_view TAG = "[LevelLoader]";
constexpr float HOLD_THRESHOLD_TILES = 1.3f;  // a span up to this many standard tiles stays a tap
// The play field's world height of a standard tile: the fall speed is this many units per
// DurationNote seconds.
constexpr float TILE_HEIGHT_UNITS = 4.8f;
// The run's speed cap is ten times its starting speed.
constexpr float MAX_SPEED_FACTOR = 10.0f;
// The tallest a tile is drawn, and so the most it adds to the layout when it gives the next
// tile no gap of its own: six standard tiles.
constexpr double MAX_TILE_HEIGHT_UNITS = 6.0 * TILE_HEIGHT_UNITS;
// Positions are single precision and summed tile by tile: the layout keeps well below the
// largest float so that rounding on the way cannot reach infinity.
constexpr double MAX_LAYOUT_UNITS = std::numeric_limits<float>::max() / 2.0;

ChartParseResult Reject(std::string reason) {
    engine::Log::Error(TAG, "chart rejected: " + reason);
    ChartParseResult result;
    result.ok = false;
    result.error = std::move(reason);
    return result;
}

}  // namespace

ChartParseResult ChartParser::Parse(std::string_view text) {
    // Parsed into nlohmann::json (not ordered_json) and read in place: key order does not
    // matter for a chart, and the plain object type parses faster.
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return Reject(engine::Concat("text is not valid JSON (", e.what(), ")"));
    }
    if (!document.is_object()) {
        return Reject(engine::Concat("expected a JSON object, got ", document.type_name()));
    }

    ChartParseResult result;
    engine::ReadReport report;
    engine::FromJson(document, result.chart, "LevelLoader chart", &report);
    if (!report.outOfRange.empty()) {
        // A number the chart cannot hold leaves a tile nowhere: the chart is not playable.
        // "eventList[3].StartTime" reads as "event 3 has StartTime".
        const std::string& where = report.outOfRange.front();
        const std::size_t close = where.find("].");
        if (where.rfind("eventList[", 0) == 0 && close != std::string::npos) {
            return Reject(engine::Concat("event ", where.substr(10, close - 10), " has ", where.substr(close + 2),
                                         " beyond the range of a float"));
        }
        return Reject(engine::Concat(where, " must be a number within the range of a float"));
    }
    SongMusicDataModel& chart = result.chart;

    const float d = chart.DurationNote;
    if (!document.contains("DurationNote")) {
        return Reject("DurationNote is missing");
    }
    if (!std::isfinite(d) || d <= 0.0f) {
        return Reject(engine::Concat("DurationNote must be a positive finite number, got ", d));
    }
    const float tilePerSecond = 1.0f / d;
    // The play loop moves tiles at this speed and caps it at ten times that.
    const float tileSpeed = TILE_HEIGHT_UNITS / d;
    if (!std::isfinite(tilePerSecond) || !std::isfinite(tileSpeed) ||
        !std::isfinite(tileSpeed * MAX_SPEED_FACTOR)) {
        return Reject(engine::Concat("DurationNote ", d, " is too small: tiles would fall at ",
                                     tileSpeed * MAX_SPEED_FACTOR, " units per second"));
    }
    if (chart.eventList.empty()) {
        return Reject("eventList is missing or empty");
    }

    const float holdThreshold = HOLD_THRESHOLD_TILES * d;  // single precision on purpose
    const auto normal = static_cast<int32_t>(TileType::Normal);
    const auto longNote = static_cast<int32_t>(TileType::LongNote);
    const auto dual = static_cast<int32_t>(TileType::Dual);
    const auto big = static_cast<int32_t>(TileType::Big);

    std::vector<TileData>& tiles = result.tiles;
    tiles.reserve(chart.eventList.size() * 2);
    // Seconds by which the start times rise from event to event: the play loop places each
    // tile (start - previous start) x tileSpeed above the one before.
    double rise = 0.0;
    for (std::size_t i = 0; i < chart.eventList.size(); ++i) {
        const EventNoteData& e = chart.eventList[i];
        if (i > 0)
            rise += std::max(0.0, static_cast<double>(e.StartTime) - chart.eventList[i - 1].StartTime);
        if (!std::isfinite(e.StartTime) || e.StartTime < 0.0f) {
            return Reject(engine::Concat("event ", i, " has StartTime ", e.StartTime,
                                         ", expected a finite number >= 0"));
        }
        if (!std::isfinite(e.EndTime)) {
            return Reject(
                engine::Concat("event ", i, " has EndTime ", e.EndTime, ", expected a finite number"));
        }

        TileData t;
        t.startTime = e.StartTime;
        if (e.IsBig) {
            t.type = normal;
            t.subType = big;
            t.duration = d;
        } else {
            const float span = e.EndTime - e.StartTime;
            if (span <= holdThreshold) {
                t.type = normal;
                t.duration = d;
            } else {
                if (!(span < MAX_HOLD_SECONDS)) {
                    return Reject(engine::Concat("event ", i, " is a hold of ", span,
                                                 " s, too long to score (limit ", MAX_HOLD_SECONDS, " s)"));
                }
                t.type = longNote;
                t.duration = span;
            }
        }
        if (e.IsDuet) {
            t.subType = dual;
            TileData u;
            u.type = t.type;
            u.subType = dual;
            u.startTime = t.startTime;
            u.duration = t.duration;
            tiles.push_back(std::move(u));
        }
        tiles.push_back(std::move(t));
    }

    const double layout = rise * tileSpeed + static_cast<double>(tiles.size()) * MAX_TILE_HEIGHT_UNITS;
    if (!(layout < MAX_LAYOUT_UNITS)) {
        return Reject(engine::Concat("the tiles would stand ", layout,
                                     " units high on the play field with DurationNote ", d));
    }

    chart.TilePerSecond = tilePerSecond;
    result.ok = true;
    return result;
}
