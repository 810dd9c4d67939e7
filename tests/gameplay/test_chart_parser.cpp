/*
 * Pins down how ChartParser turns chart JSON into tiles, which input it accepts with a warning and
 * which it refuses. The tests build or quote a chart, parse it and compare tiles, chart fields or
 * error text. The fixture silences the console and collects log lines through a sink, so a test
 * can also check what was logged and at which level. Floats are compared exactly, because several
 * cases sit one representable value away from a limit.
 */
#include "framework/records/ChartParser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace {

struct Event {
    float start = 0.0f;
    float end = 0.0f;
    bool duet = false;
    bool big = false;
};

// Floats go into the text as their exact double value, so they parse back bit for bit.
std::string ChartText(float durationNote, const std::vector<Event>& events) {
    nlohmann::json chart = {{"SongName", "Test Song"}, {"DurationNote", static_cast<double>(durationNote)}};
    nlohmann::json list = nlohmann::json::array();
    for (const Event& e : events) {
        // The inner braces are key and value pairs, which nlohmann::json turns into one object per
        // event, because each pair starts with a string.
        list.push_back({{"StartTime", static_cast<double>(e.start)},
                        {"EndTime", static_cast<double>(e.end)},
                        {"IsDuet", e.duet},
                        {"IsBig", e.big},
                        {"NoteCount", 1}});
    }
    chart["eventList"] = list;
    return chart.dump();
}

// Expected values for the TileData fields that differ between cases; notes and score are checked
// apart, as empty and 0 throughout.
struct Tile {
    TileType type;
    TileType subType;
    float startTime;
    float duration;
};

/// Captures log lines and keeps stderr quiet.
class ChartParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // The sink captures this and appends to lines, so TearDown must remove it before the
        // fixture is destroyed. The line is copied because a string_view does not own its text.
        m_sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(m_sink);
        engine::Log::SetConsole(true);
    }

    std::vector<std::pair<engine::LogLevel, std::string>> lines;

private:
    int m_sink = 0;
};

constexpr TileType NORMAL = TileType::Normal;
constexpr TileType LONG = TileType::LongNote;
constexpr TileType DUAL = TileType::Dual;
constexpr TileType BIG = TileType::Big;

// With d = 0.5 an event longer than 0.65 s is a hold that keeps its span, and one up to that
// length is a tap of length d. Big overrules the span, so a big event gives no hold; duet doubles
// the tile, and its mark wins over big's.
TEST_F(ChartParserTest, EventsBecomeTiles) {
    struct Case {
        const char* name;
        float d;
        std::vector<Event> events;
        // Expected tiles in output order; a duet event accounts for two of them, so three events
        // can give four tiles.
        std::vector<Tile> tiles;
    };
    // 1.3f * 0.5f rounds to 0x1.4ccccc (0.649999976); one ulp above is 0x1.4cccce.
    // With d = 0.65f the single-precision product is 0x1.b0a3d4p-1 while 1.3 * d in double lies
    // above the next float; with d = 0.3f the float product rounds up past the exact product.
    const std::vector<Case> cases = {
        {"span exactly 1.3 x d stays a tap", 0.5f, {{0.0f, 0x1.4ccccc0p-1f}}, {{NORMAL, NORMAL, 0.0f, 0.5f}}},
        {"one ulp above is a hold of the span",
         0.5f,
         {{0.0f, 0x1.4cccce0p-1f}},
         {{LONG, NORMAL, 0.0f, 0x1.4cccce0p-1f}}},
        {"threshold is the float product, not 1.3 in double",
         0.65f,
         {{0.0f, 0x1.b0a3d6p-1f}},
         {{LONG, NORMAL, 0.0f, 0x1.b0a3d6p-1f}}},
        {"a span equal to the rounded-up float product is a tap",
         0.3f,
         {{0.0f, 0x1.8f5c2ap-2f}},
         {{NORMAL, NORMAL, 0.0f, 0.3f}}},
        {"hold duration is the span in single precision",
         0.5f,
         {{1.1f, 3.3f}},
         {{LONG, NORMAL, 1.1f, 0x1.1999980p+1f}}},
        {"zero and negative spans are taps",
         0.25f,
         {{2.0f, 2.0f}, {5.0f, 1.0f}},
         {{NORMAL, NORMAL, 2.0f, 0.25f}, {NORMAL, NORMAL, 5.0f, 0.25f}}},
        {"big ignores EndTime", 0.5f, {{2.0f, 1e30f, false, true}}, {{NORMAL, BIG, 2.0f, 0.5f}}},
        {"duet tap gives a pair",
         0.5f,
         {{1.0f, 1.0f, true}},
         {{NORMAL, DUAL, 1.0f, 0.5f}, {NORMAL, DUAL, 1.0f, 0.5f}}},
        {"duet hold gives a pair of holds",
         0.5f,
         {{1.0f, 4.0f, true}},
         {{LONG, DUAL, 1.0f, 3.0f}, {LONG, DUAL, 1.0f, 3.0f}}},
        {"big duet gives two plain duals of length d",
         0.5f,
         {{1.0f, 9.0f, true, true}},
         {{NORMAL, DUAL, 1.0f, 0.5f}, {NORMAL, DUAL, 1.0f, 0.5f}}},
        {"events keep list order, not time order",
         0.5f,
         {{3.0f, 3.0f}, {1.0f, 1.0f, true}, {2.0f, 6.0f}},
         {{NORMAL, NORMAL, 3.0f, 0.5f},
          {NORMAL, DUAL, 1.0f, 0.5f},
          {NORMAL, DUAL, 1.0f, 0.5f},
          {LONG, NORMAL, 2.0f, 4.0f}}},
        {"the longest hold whose score fits",
         0.5f,
         {{0.0f, 1073741760.0f}},
         {{LONG, NORMAL, 0.0f, 1073741760.0f}}},
    };
    // The row from 1.1 to 3.3 shows why the table uses hex floats: in single precision the
    // difference rounds to about 2.1999998, not to 2.2. The last row's 1073741760 is the largest
    // float below 2 to the power 30, one step short of the span that the rejection test expects to
    // be refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartParseResult result = ChartParser::Parse(ChartText(c.d, c.events));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.error.empty());
        // Fatal, because the loop below indexes the parsed tiles by the expected size.
        ASSERT_EQ(result.tiles.size(), c.tiles.size());
        for (std::size_t i = 0; i < c.tiles.size(); ++i) {
            SCOPED_TRACE(i);
            const TileData& got = result.tiles[i];
            EXPECT_EQ(got.type, static_cast<int32_t>(c.tiles[i].type));
            EXPECT_EQ(got.subType, static_cast<int32_t>(c.tiles[i].subType));
            EXPECT_EQ(got.startTime, c.tiles[i].startTime);
            EXPECT_EQ(got.duration, c.tiles[i].duration);
            EXPECT_TRUE(got.notes.empty());
            EXPECT_EQ(got.score, 0);
        }
        EXPECT_EQ(result.chart.DurationNote, c.d);
        EXPECT_EQ(result.chart.eventList.size(), c.events.size());
    }
    // A chart that parses must leave no Error line behind; a warning would still pass here.
    for (const auto& [level, line] : lines) {
        EXPECT_NE(level, engine::LogLevel::Error) << line;
    }
}

// The three texts give a contradicting number, no value and a string; 1 / 0.4 comes out each time,
// so the field in the file has no say.
TEST_F(ChartParserTest, TilePerSecondIsAlwaysTheInverseOfDurationNote) {
    const char* texts[] = {
        R"({"DurationNote": 0.4, "TilePerSecond": 99, "eventList": [{"StartTime": 1}]})",
        R"({"DurationNote": 0.4, "eventList": [{"StartTime": 1}]})",
        R"({"DurationNote": 0.4, "TilePerSecond": "fast", "eventList": [{"StartTime": 1}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const ChartParseResult result = ChartParser::Parse(text);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.chart.TilePerSecond, 1.0f / 0.4f);
        ASSERT_EQ(result.tiles.size(), 1u);
        EXPECT_EQ(result.tiles[0].duration, 0.4f);
    }
}

// The chart keeps the event as written, including the EndTime that a big tile ignores, and the
// unknown key does not stop the parse.
TEST_F(ChartParserTest, ChartFieldsLoadAsTheyStand) {
    const ChartParseResult result = ChartParser::Parse(
        R"({"SongName": "Ode", "DurationNote": 0.5, "Unknown": [1],
            "eventList": [{"StartTime": 0.5, "EndTime": 0.75, "IsDuet": false, "IsBig": true, "NoteCount": 4}]})");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.chart.SongName, "Ode");
    ASSERT_EQ(result.chart.eventList.size(), 1u);
    const EventNoteData& e = result.chart.eventList[0];
    EXPECT_EQ(e.StartTime, 0.5f);
    EXPECT_EQ(e.EndTime, 0.75f);
    EXPECT_FALSE(e.IsDuet);
    EXPECT_TRUE(e.IsBig);
    EXPECT_EQ(e.NoteCount, 4);
}

// StartTime is a string and stays 0, EndTime is 2, and IsBig is a number and stays false. The span
// of 2 exceeds 0.65, so the event becomes a hold.
TEST_F(ChartParserTest, WrongTypedEventFieldKeepsItsDefaultAndWarns) {
    const ChartParseResult result = ChartParser::Parse(
        R"({"DurationNote": 0.5, "eventList": [{"StartTime": "3", "EndTime": 2, "IsBig": 1}, 7]})");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.tiles.size(), 1u);  // the bare number was skipped
    EXPECT_EQ(result.tiles[0].startTime, 0.0f);
    EXPECT_EQ(result.tiles[0].type, static_cast<int32_t>(TileType::LongNote));  // not big: span 2 is a hold
    EXPECT_EQ(result.tiles[0].duration, 2.0f);

    std::vector<std::string> warnings;
    for (const auto& [level, line] : lines) {
        if (level == engine::LogLevel::Warning) {
            warnings.push_back(line);
        }
    }
    // One warning for each of the two wrong fields and one for the bare 7, in the order they stand
    // in the list. The size check is fatal because the next lines index the vector.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("eventList[0].StartTime\" expected float"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("eventList[0].IsBig\" expected bool"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("eventList[1]\""), std::string::npos) << warnings[2];
}

// The rows go from unreadable text through a bad DurationNote and a bad list to single events out
// of range. 1e39 is beyond the largest float, about 3.4e38, and 1e-45 becomes a float so small
// that its inverse overflows.
TEST_F(ChartParserTest, UnplayableChartsAreRejected) {
    struct Case {
        const char* text;
        const char* reason;  // part of the error
    };
    // EndTime is checked even on a big event, whose tile would not use it, so -1e39 is refused
    // there too.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"DurationNote\": 0.5,", "not valid JSON"},
        {"<html>404</html>", "not valid JSON"},
        {"[{\"StartTime\": 1}]", "expected a JSON object, got array"},
        {"0.5", "expected a JSON object, got number"},
        {R"({"eventList": [{"StartTime": 1}]})", "DurationNote is missing"},
        {R"({"DurationNote": "0.5", "eventList": [{"StartTime": 1}]})", "DurationNote must be"},
        {R"({"DurationNote": 0, "eventList": [{"StartTime": 1}]})", "DurationNote must be"},
        {R"({"DurationNote": -0.5, "eventList": [{"StartTime": 1}]})", "DurationNote must be"},
        {R"({"DurationNote": 1e39, "eventList": [{"StartTime": 1}]})", "DurationNote must be"},
        {R"({"DurationNote": 1e-45, "eventList": [{"StartTime": 1}]})", "too small"},
        // 1 / DurationNote is finite, but the fall speed 4.8 / DurationNote is not.
        {R"({"DurationNote": 1e-38, "eventList": [{"StartTime": 1}]})", "too small"},
        // The fall speed is finite, but its cap at ten times that is not.
        {R"({"DurationNote": 4e-38, "eventList": [{"StartTime": 1}]})", "too small"},
        // Each gap is finite, but the tiles' heights on the play field add up past a float.
        {R"({"DurationNote": 1e-30, "eventList": [{"StartTime": 0}, {"StartTime": 1e9}]})", "units high"},
        {R"({"DurationNote": 1e-30, "eventList": [{"StartTime": 0}, {"StartTime": 1e7}, {"StartTime": 0},
            {"StartTime": 1e7}, {"StartTime": 0}, {"StartTime": 1e7}, {"StartTime": 0}, {"StartTime": 1e7}]})",
         "units high"},
        {R"({"DurationNote": 0.5})", "eventList is missing or empty"},
        {R"({"DurationNote": 0.5, "eventList": []})", "eventList is missing or empty"},
        {R"({"DurationNote": 0.5, "eventList": {"StartTime": 1}})", "eventList is missing or empty"},
        {R"({"DurationNote": 0.5, "eventList": [1, "two"]})", "eventList is missing or empty"},
        {R"({"DurationNote": 0.5, "eventList": [{"StartTime": 1}, {"StartTime": -0.001}]})",
         "event 1 has StartTime"},
        {R"({"DurationNote": 0.5, "eventList": [{"StartTime": 1e39}]})", "event 0 has StartTime"},
        {R"({"DurationNote": 0.5, "eventList": [{"StartTime": 1, "EndTime": 1e39}]})", "event 0 has EndTime"},
        {R"({"DurationNote": 0.5, "eventList": [{"StartTime": 1, "EndTime": -1e39, "IsBig": true}]})",
         "event 0 has EndTime"},
        {R"({"DurationNote": 0.5, "eventList": [{"StartTime": 0, "EndTime": 1073741824}]})",
         "too long to score"},
        {R"({"DurationNote": 0.5, "eventList": [{"StartTime": 0, "EndTime": 3e38, "IsDuet": true}]})",
         "too long to score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the error count below would add up over the cases.
        lines.clear();
        const ChartParseResult result = ChartParser::Parse(c.text);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        // A refused chart hands back no partial data, even when the bad event comes after a good
        // one, as with event 1 at -0.001.
        EXPECT_TRUE(result.tiles.empty());
        EXPECT_TRUE(result.chart.eventList.empty());

        int errors = 0;
        for (const auto& [level, line] : lines) {
            if (level == engine::LogLevel::Error) {
                ++errors;
                // A search with rfind from position 0 can match at the very start alone, so this
                // tests for a prefix.
                EXPECT_EQ(line.rfind("[LevelLoader] ", 0), 0u) << line;
                EXPECT_NE(line.find(result.error), std::string::npos) << line;
            }
        }
        // Exactly one line: a failure that is silent and one that is logged twice both fail here.
        EXPECT_EQ(errors, 1);
    }
}

}  // namespace
