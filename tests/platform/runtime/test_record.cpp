/*
 * Tests the record layer, which turns structs listed with ENGINE_RECORD into JSON and back and
 * offers their fields through a table. The structs below serve as fixtures, each for a different
 * strain: plain values, nesting and containers, field order, sheer width, and floating-point
 * range. The central rule under test is that a bad value costs only itself: it is refused with one
 * warning that names its path, and the rest of the document loads. Only a document that is not an
 * object fails as a whole. RecordTest collects the warnings, so tests can check both their number
 * and their text.
 */
#include "platform/runtime/Record.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Log.h"

namespace {

// The values are not consecutive and one is negative, so a mix-up of value and position would
// show. Records store the number, not the name.
enum class Mood : int32_t { Calm = 0, Happy = 3, Angry = -2 };

// Every default differs from the zero or empty value of its type, so a test can tell a kept
// default from a field that was merely cleared.
struct Scalars {
    bool flag = true;
    int32_t i32 = 7;
    int64_t i64 = 8;
    uint32_t u32 = 9;
    float f = 1.5f;
    double d = 2.5;
    std::string s = "keep";
    Mood mood = Mood::Happy;

    friend bool operator==(const Scalars&, const Scalars&) = default;
};
// The names are listed in the order of the members. The tests expect the JSON output and the field
// table to follow this order.
ENGINE_RECORD(Scalars, flag, i32, i64, u32, f, d, s, mood)

struct Leaf {
    std::string name;
    int32_t weight = 0;

    friend bool operator==(const Leaf&, const Leaf&) = default;
};
ENGINE_RECORD(Leaf, name, weight)

struct Tree {
    // This default differs from Leaf{}, so a test can see whether a refused root falls back to the
    // field's own default or to an empty Leaf.
    Leaf root{"root", 1};
    std::vector<Leaf> leaves;
    std::map<std::string, int32_t> byName;
    std::map<int, Leaf> byId;
    std::optional<Leaf> maybe;
    std::optional<int32_t> none;
    std::array<float, 3> pos{};
    std::vector<Mood> moods;
    std::vector<std::vector<int32_t>> grid;
    // Free-form JSON inside a typed record; it has to come back with its structure unchanged.
    nlohmann::json extra;

    friend bool operator==(const Tree&, const Tree&) = default;
};
ENGINE_RECORD(Tree, root, leaves, byName, byId, maybe, none, pos, moods, grid, extra)

// Declared out of alphabetical order on purpose.
struct Ordered {
    int32_t zeta = 1;
    std::string alpha = "a";
    bool mid = false;
};
ENGINE_RECORD(Ordered, zeta, alpha, mid)

struct Wide {
    // The fields repeat int32, float, string, so the index modulo 3 tells the type: f118 is a
    // float because 118 % 3 is 1, and f119 is a string.
    int32_t f000 = 0;
    float f001 = 0.0f;
    std::string f002;
    int32_t f003 = 0;
    float f004 = 0.0f;
    std::string f005;
    int32_t f006 = 0;
    float f007 = 0.0f;
    std::string f008;
    int32_t f009 = 0;
    float f010 = 0.0f;
    std::string f011;
    int32_t f012 = 0;
    float f013 = 0.0f;
    std::string f014;
    int32_t f015 = 0;
    float f016 = 0.0f;
    std::string f017;
    int32_t f018 = 0;
    float f019 = 0.0f;
    std::string f020;
    int32_t f021 = 0;
    float f022 = 0.0f;
    std::string f023;
    int32_t f024 = 0;
    float f025 = 0.0f;
    std::string f026;
    int32_t f027 = 0;
    float f028 = 0.0f;
    std::string f029;
    int32_t f030 = 0;
    float f031 = 0.0f;
    std::string f032;
    int32_t f033 = 0;
    float f034 = 0.0f;
    std::string f035;
    int32_t f036 = 0;
    float f037 = 0.0f;
    std::string f038;
    int32_t f039 = 0;
    float f040 = 0.0f;
    std::string f041;
    int32_t f042 = 0;
    float f043 = 0.0f;
    std::string f044;
    int32_t f045 = 0;
    float f046 = 0.0f;
    std::string f047;
    int32_t f048 = 0;
    float f049 = 0.0f;
    std::string f050;
    int32_t f051 = 0;
    float f052 = 0.0f;
    std::string f053;
    int32_t f054 = 0;
    float f055 = 0.0f;
    std::string f056;
    int32_t f057 = 0;
    float f058 = 0.0f;
    std::string f059;
    int32_t f060 = 0;
    float f061 = 0.0f;
    std::string f062;
    int32_t f063 = 0;
    float f064 = 0.0f;
    std::string f065;
    int32_t f066 = 0;
    float f067 = 0.0f;
    std::string f068;
    int32_t f069 = 0;
    float f070 = 0.0f;
    std::string f071;
    int32_t f072 = 0;
    float f073 = 0.0f;
    std::string f074;
    int32_t f075 = 0;
    float f076 = 0.0f;
    std::string f077;
    int32_t f078 = 0;
    float f079 = 0.0f;
    std::string f080;
    int32_t f081 = 0;
    float f082 = 0.0f;
    std::string f083;
    int32_t f084 = 0;
    float f085 = 0.0f;
    std::string f086;
    int32_t f087 = 0;
    float f088 = 0.0f;
    std::string f089;
    int32_t f090 = 0;
    float f091 = 0.0f;
    std::string f092;
    int32_t f093 = 0;
    float f094 = 0.0f;
    std::string f095;
    int32_t f096 = 0;
    float f097 = 0.0f;
    std::string f098;
    int32_t f099 = 0;
    float f100 = 0.0f;
    std::string f101;
    int32_t f102 = 0;
    float f103 = 0.0f;
    std::string f104;
    int32_t f105 = 0;
    float f106 = 0.0f;
    std::string f107;
    int32_t f108 = 0;
    float f109 = 0.0f;
    std::string f110;
    int32_t f111 = 0;
    float f112 = 0.0f;
    std::string f113;
    int32_t f114 = 0;
    float f115 = 0.0f;
    std::string f116;
    int32_t f117 = 0;
    float f118 = 0.0f;
    std::string f119;
};
ENGINE_RECORD(Wide, f000, f001, f002, f003, f004, f005, f006, f007, f008, f009, f010, f011, f012, f013, f014,
              f015, f016, f017, f018, f019, f020, f021, f022, f023, f024, f025, f026, f027, f028, f029, f030,
              f031, f032, f033, f034, f035, f036, f037, f038, f039, f040, f041, f042, f043, f044, f045, f046,
              f047, f048, f049, f050, f051, f052, f053, f054, f055, f056, f057, f058, f059, f060, f061, f062,
              f063, f064, f065, f066, f067, f068, f069, f070, f071, f072, f073, f074, f075, f076, f077, f078,
              f079, f080, f081, f082, f083, f084, f085, f086, f087, f088, f089, f090, f091, f092, f093, f094,
              f095, f096, f097, f098, f099, f100, f101, f102, f103, f104, f105, f106, f107, f108, f109, f110,
              f111, f112, f113, f114, f115, f116, f117, f118, f119)
static_assert(engine::IsRecord<Scalars>);
static_assert(engine::IsRecord<Tree>);
// Being a record belongs to the listed struct itself. A plain value is not one, and neither is a
// vector, even when its elements are records.
static_assert(!engine::IsRecord<int>);
static_assert(!engine::IsRecord<std::string>);
static_assert(!engine::IsRecord<std::vector<Leaf>>);

/// Captures log lines for the life of the fixture and keeps stderr quiet.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // Lines arrive as a string_view, so they are copied into owned strings. The sink captures
        // this fixture and is therefore removed by its id in TearDown, before the fixture is
        // destroyed. Lines of other levels are ignored.
        m_sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning) {
                warnings.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(m_sink);
        engine::Log::SetConsole(true);
    }

    std::vector<std::string> warnings;

private:
    int m_sink = 0;
};

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Every case puts one refused value beside one good value. Loading still returns true, the refused
// field holds its default, the good field is loaded, and a single warning names the document, the
// key and the expected type.
TEST_F(RecordTest, WrongTypeKeepsDefaultLoadsTheRestAndWarnsOnce) {
    struct Case {
        const char* key;
        const char* value;
        const char* expected;  // type named in the warning
    };
    // Many values lie just past a limit: 2147483648 is one above the int32 maximum,
    // 9223372036854775808 one above the int64 maximum, and 4294967296 one above the uint32
    // maximum. Others show that types are not converted: 1 is no bool, "7" is no int, and an
    // enum's name is not accepted for its number.
    const Case cases[] = {
        {"flag", "1", "bool"},
        {"flag", "\"true\"", "bool"},
        {"flag", "null", "bool"},
        {"i32", "\"7\"", "int32"},
        {"i32", "2147483648", "int32"},
        {"i32", "-2147483649", "int32"},
        {"i32", "1.5", "int32"},
        {"i32", "true", "int32"},
        {"i32", "[1]", "int32"},
        {"i64", "9223372036854775808", "int64"},
        {"i64", "1e19", "int64"},
        {"u32", "-1", "uint32"},
        {"u32", "4294967296", "uint32"},
        {"u32", "-1.0", "uint32"},
        {"f", "\"1.0\"", "float"},
        {"f", "null", "float"},
        {"f", "false", "float"},
        {"f", "3.5e38", "float"},
        {"f", "-1e300", "float"},
        {"f", "1e400", "float"},
        {"d", "1e400", "double"},
        {"d", "-1e400", "double"},
        {"d", "{}", "double"},
        {"d", "\"2\"", "double"},
        {"s", "5", "string"},
        {"s", "null", "string"},
        {"s", "[\"a\"]", "string"},
        {"mood", "\"Happy\"", "integer (enum)"},
        {"mood", "2.5", "integer (enum)"},
        {"mood", "4294967296", "integer (enum)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        warnings.clear();
        // Another field in the same document must still load.
        const bool otherIsS = std::string_view(c.key) != "s";
        // For i32 = 1.5 the text is {"i32": 1.5, "s": "loaded"}. When s itself is under test, i32
        // serves as the good field, since the same key twice would defeat the check.
        const std::string text = std::string("{\"") + c.key + "\": " + c.value +
                                 (otherIsS ? ", \"s\": \"loaded\"}" : ", \"i32\": 42}");
        Scalars expected;
        if (otherIsS) {
            expected.s = "loaded";
        } else {
            expected.i32 = 42;
        }
        Scalars out;
        out.i64 = 12345;  // must be replaced by the default, not kept
        ASSERT_TRUE(engine::FromJsonText(text, out, "settings.json"));
        EXPECT_EQ(out, expected);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Contains(warnings[0], "settings.json")) << warnings[0];
        EXPECT_TRUE(Contains(warnings[0], std::string("\"") + c.key + "\"")) << warnings[0];
        EXPECT_TRUE(Contains(warnings[0], std::string("expected ") + c.expected)) << warnings[0];
    }
}

TEST_F(RecordTest, AcceptedNumbersConvertToTheFieldType) {
    struct Case {
        const char* text;
        std::function<void(Scalars&)> apply;  // the expected change from the defaults
    };
    // A number written as a float is accepted for an integer field when it is whole and in range,
    // so 1e3 gives 1000. For floating-point fields lost precision is no error: 1e-50 becomes 0 in
    // a float, and 18446744073709551615 is rounded to the nearest double. Only values too large in
    // magnitude are refused.
    const Case cases[] = {
        {R"({"i32": 2147483647})", [](Scalars& s) { s.i32 = 2147483647; }},
        {R"({"i32": -2147483648})", [](Scalars& s) { s.i32 = -2147483647 - 1; }},
        {R"({"i32": 3.0})", [](Scalars& s) { s.i32 = 3; }},
        {R"({"i32": -0.0})", [](Scalars& s) { s.i32 = 0; }},
        {R"({"i32": 1e3})", [](Scalars& s) { s.i32 = 1000; }},
        {R"({"i64": -9223372036854775808})", [](Scalars& s) { s.i64 = std::numeric_limits<int64_t>::min(); }},
        {R"({"i64": 9223372036854775807})", [](Scalars& s) { s.i64 = std::numeric_limits<int64_t>::max(); }},
        {R"({"u32": 4294967295})", [](Scalars& s) { s.u32 = 4294967295u; }},
        {R"({"f": 3})", [](Scalars& s) { s.f = 3.0f; }},
        {R"({"f": 0.1})", [](Scalars& s) { s.f = 0.1f; }},
        {R"({"f": 3.4028234e38})", [](Scalars& s) { s.f = std::numeric_limits<float>::max(); }},
        {R"({"f": 1e-50})", [](Scalars& s) { s.f = 0.0f; }},
        {R"({"d": -1.7e308})", [](Scalars& s) { s.d = -1.7e308; }},
        {R"({"d": 18446744073709551615})", [](Scalars& s) { s.d = 18446744073709551615.0; }},
        {R"({"mood": -2})", [](Scalars& s) { s.mood = Mood::Angry; }},
        {R"({"mood": 0.0})", [](Scalars& s) { s.mood = Mood::Calm; }},
        {R"({"flag": false, "s": ""})",
         [](Scalars& s) {
             s.flag = false;
             s.s = "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scalars expected;
        c.apply(expected);
        // Both document types give the same record.
        Scalars fromPlain;
        ASSERT_TRUE(engine::FromJson(nlohmann::json::parse(c.text), fromPlain));
        EXPECT_EQ(fromPlain, expected);
        Scalars fromOrdered;
        ASSERT_TRUE(engine::FromJson(nlohmann::ordered_json::parse(c.text), fromOrdered));
        EXPECT_EQ(fromOrdered, expected);
    }
    EXPECT_TRUE(warnings.empty());
}

// The record is reset to its defaults before the fields are read, so a key absent from the
// document gives the default and not the earlier content. The inner "s" does not count either,
// because only the top-level keys are matched with this record's fields.
TEST_F(RecordTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Scalars out;
    out.s = "stale";
    ASSERT_TRUE(
        engine::FromJsonText(R"({"unknown": [1, 2], "I32": 1, "d": 9.5, "nested": {"s": "x"}})", out));
    Scalars expected;
    expected.d = 9.5;
    EXPECT_EQ(out, expected);  // keys match case-sensitively; "stale" went back to the default
    EXPECT_TRUE(warnings.empty());
}

// The texts are of two kinds: valid JSON whose top level is not an object, and text that does not
// parse, including a good object followed by extra characters. Both return false with one warning.
// Unlike a refused field, this leaves the earlier content in place: i32 stays -1 and does not go
// back to 7.
TEST_F(RecordTest, DocumentThatIsNotAnObjectFailsAndLeavesTheRecordAlone) {
    const char* texts[] = {"[]",         "[{\"i32\": 1}]",        "5",   "\"text\"", "null", "true", "", "{",
                           "{\"i32\":}", "{\"i32\": 1} trailing", "\xff"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        warnings.clear();
        Scalars out;
        out.i32 = -1;
        EXPECT_FALSE(engine::FromJsonText(text, out, "broken.json"));
        EXPECT_EQ(out.i32, -1);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Contains(warnings[0], "broken.json")) << warnings[0];
    }
    warnings.clear();
    Scalars out;
    out.i32 = -1;
    EXPECT_FALSE(engine::FromJson(nlohmann::json::array({1, 2}), out, "array"));
    EXPECT_FALSE(engine::FromJson(nlohmann::ordered_json(3), out));
    EXPECT_EQ(out.i32, -1);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(Contains(warnings[1], "Scalars")) << warnings[1];  // no context: the record names itself
}

TEST_F(RecordTest, NestedRecordRoundTripsThroughText) {
    Tree tree;
    tree.root = {"trunk", 40};
    // The empty name with weight 0 equals a default Leaf and must still be written and read as an
    // element.
    tree.leaves = {{"a", 1}, {"b", -2}, {"", 0}};
    tree.byName = {{"x", 1}, {"y", 2}};
    tree.byId = {{10, {"ten", 10}}, {-3, {"minus", 3}}};
    tree.maybe = Leaf{"maybe", 5};
    // 1e-7f has no exact binary form, so the text must carry enough digits to restore the same
    // float.
    tree.pos = {1.5f, -2.25f, 1e-7f};
    tree.moods = {Mood::Angry, Mood::Calm, Mood::Happy};
    tree.grid = {{1, 2}, {}, {3}};
    // Given a list of pairs that each start with a string, nlohmann::json builds an object; the
    // inner list becomes an array.
    tree.extra = {{"free", {1, "two", nullptr}}, {"n", 1.25}};

    const std::string text = engine::ToJsonText(tree);
    Tree back;
    back.none = 4;  // null in the text must clear it
    ASSERT_TRUE(engine::FromJsonText(text, back));
    EXPECT_EQ(back, tree) << text;
    EXPECT_TRUE(warnings.empty());

    const nlohmann::ordered_json j = engine::ToJson(tree);
    EXPECT_EQ(j["byId"]["10"]["name"], "ten");  // integer keys become text
    EXPECT_EQ(j["byId"]["-3"]["weight"], 3);
    EXPECT_EQ(j["moods"], nlohmann::ordered_json({-2, 0, 3}));  // enums as their values
    EXPECT_TRUE(j["none"].is_null());
    EXPECT_EQ(j["maybe"]["name"], "maybe");
}

// What happens to a bad value depends on its place. In vectors and maps the element is left out, a
// fixed array keeps the default in that slot, and a record element with one bad field stays with
// that field's default.
TEST_F(RecordTest, BadElementsAreSkippedOneWarningEach) {
    Tree out;
    engine::ReadReport report;
    ASSERT_TRUE(engine::FromJsonText(R"({
        "leaves": [{"name": "a"}, 5, {"name": "b", "weight": "heavy"}],
        "byName": {"one": 1, "two": "2"},
        "byId": {"x": {"name": "bad key"}, "7": {"name": "seven"}, "8": []},
        "pos": [1, "up", 3, 4],
        "moods": [3, "angry"],
        "none": "nope",
        "root": "not an object"
    })",
                                     out, "tree.json", &report));
    // The 5 is dropped and the later element moves up, so leaves[2] of the document is now at
    // index 1. Its weight "heavy" was refused and is 0.
    EXPECT_EQ(out.leaves, (std::vector<Leaf>{{"a", 0}, {"b", 0}}));
    EXPECT_EQ(out.byName, (std::map<std::string, int32_t>{{"one", 1}}));
    EXPECT_EQ(out.byId, (std::map<int, Leaf>{{7, {"seven", 0}}}));
    // The array has three slots. The refused one keeps 0, and the surplus fourth value is ignored
    // without a warning.
    EXPECT_EQ(out.pos, (std::array<float, 3>{1.0f, 0.0f, 3.0f}));
    EXPECT_EQ(out.moods, (std::vector<Mood>{Mood::Happy}));
    EXPECT_FALSE(out.none.has_value());
    EXPECT_EQ(out.root, (Leaf{"root", 1}));  // the field's own default, not Leaf{}
    // Paths use the positions in the document, not in the result. The order follows the record's
    // fields, so root comes first although the text has it last, and the keys of a map come
    // sorted, "8" before "x".
    EXPECT_EQ(report.refused,
              (std::vector<std::string>{"root", "leaves[1]", "leaves[2].weight", "byName[\"two\"]",
                                        "byId[\"8\"]", "byId[\"x\"]", "none", "pos[1]", "moods[1]"}));
    EXPECT_EQ(report.outOfRange, std::vector<std::string>{}) << "every value here has the wrong type";

    const char* expected[] = {
        "\"root\" expected object (Leaf)",
        "\"leaves[1]\" expected object (Leaf), got number 5; element skipped",
        "\"leaves[2].weight\" expected int32, got string \"heavy\"; default kept",
        "\"byName[\"two\"]\" expected int32",
        "has key \"x\"",
        "\"byId[\"8\"]\" expected object (Leaf)",
        "\"none\" expected int32 or null",
        "\"pos[1]\" expected float",
        "\"moods[1]\" expected integer (enum)",
    };
    // The equal counts together with the search below show that there is no warning beyond the
    // listed ones. Their order is not checked.
    EXPECT_EQ(warnings.size(), std::size(expected));
    for (const char* part : expected) {
        bool found = false;
        for (const std::string& line : warnings) {
            found = found || (Contains(line, part) && Contains(line, "tree.json"));
        }
        EXPECT_TRUE(found) << "no warning with: " << part;
    }
}

// Places floating-point numbers directly, in an optional, in a vector and in a map, so the range
// check is tested at each of these depths.
struct Measures {
    double peak = 2.5;
    std::optional<float> gain;
    std::vector<double> samples;
    std::map<std::string, float> byLane;
};
ENGINE_RECORD(Measures, peak, gain, samples, byLane)

TEST_F(RecordTest, NumbersBeyondTheRangeAreRefusedAtAnyDepthAndNeverWrittenBack) {
    // The four refused values differ in how far they overflow. 1e400 and -1e999 exceed a double,
    // so the warning can only call them out of range, while -4e38 and 1e39 fit a double but not a
    // float and are printed as numbers.
    Measures out;
    engine::ReadReport report;
    ASSERT_TRUE(engine::FromJsonText(R"({"peak": 1e400, "gain": -4e38, "samples": [1.5, -1e999, 2],
                                         "byLane": {"a": 1e39, "b": 0.5}})",
                                     out, "measures.json", &report));
    EXPECT_EQ(report.refused, (std::vector<std::string>{"peak", "gain", "samples[1]", "byLane[\"a\"]"}));
    // Every refusal here is a number too large for its field, so both lists are equal. In the test
    // of bad elements outOfRange is empty, which shows that the report separates range from type
    // errors.
    EXPECT_EQ(report.outOfRange, report.refused);
    EXPECT_EQ(out.peak, 2.5);
    EXPECT_FALSE(out.gain.has_value());
    EXPECT_EQ(out.samples, (std::vector<double>{1.5, 2.0}));
    EXPECT_EQ(out.byLane, (std::map<std::string, float>{{"b", 0.5f}}));
    const char* expected[] = {
        "\"peak\" expected double, got number out of range; default kept",
        "\"gain\" expected float or null, got number -4e+38; default kept",
        "\"samples[1]\" expected double, got number out of range; element skipped",
        "\"byLane[\"a\"]\" expected float, got number 1e+39; entry skipped",
    };
    EXPECT_EQ(warnings.size(), std::size(expected));
    for (const char* part : expected) {
        bool found = false;
        for (const std::string& line : warnings) {
            found = found || (Contains(line, part) && Contains(line, "measures.json"));
        }
        EXPECT_TRUE(found) << "no warning with: " << part;
    }
    // What is written back holds the kept values, not nulls in place of infinities.
    EXPECT_EQ(engine::ToJsonText(out), R"({"peak":2.5,"gain":null,"samples":[1.5,2.0],"byLane":{"b":0.5}})");
}

TEST_F(RecordTest, OutputFollowsDeclarationOrder) {
    EXPECT_EQ(engine::ToJsonText(Ordered{}), R"({"zeta":1,"alpha":"a","mid":false})");
    Ordered back;
    // The input has the keys in reverse; the output still follows the record.
    ASSERT_TRUE(engine::FromJsonText(R"({"mid": true, "alpha": "b", "zeta": 2})", back));
    EXPECT_EQ(engine::ToJsonText(back), R"({"zeta":2,"alpha":"b","mid":true})");
    // The second argument is the indent width. Without it the text is compact, on one line.
    EXPECT_EQ(engine::ToJsonText(Ordered{}, 1), "{\n \"zeta\": 1,\n \"alpha\": \"a\",\n \"mid\": false\n}");
}

// Writing must succeed even for values JSON cannot express. NaN and infinity become null, and
// invalid UTF-8, on which nlohmann's dump throws by default, must not raise an exception. Such
// values do not survive the round trip: the float comes back as its default 1.5, and only the
// valid start of the string is checked.
TEST_F(RecordTest, UnwritableValuesDoNotThrow) {
    Scalars s;
    s.f = std::numeric_limits<float>::quiet_NaN();
    s.d = std::numeric_limits<double>::infinity();
    s.s = "bad \xff utf-8";
    std::string text;
    ASSERT_NO_THROW(text = engine::ToJsonText(s));
    EXPECT_TRUE(Contains(text, R"("f":null,"d":null)")) << text;
    Scalars back;
    ASSERT_TRUE(engine::FromJsonText(text, back));
    EXPECT_EQ(back.f, Scalars{}.f);  // null is a wrong type for a number: default kept
    EXPECT_TRUE(Contains(back.s, "bad ")) << back.s;
}

// Fills the record through the field table instead of by name, which also checks that each entry
// sets its own member and that the order holds over all 120 fields.
TEST_F(RecordTest, WideRecordRoundTrips) {
    const auto& fields = engine::Fields<Wide>();
    ASSERT_EQ(fields.size(), 120u);
    Wide wide;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const engine::FieldInfo<Wide>& field = fields[i];
        // Numbers get the index plus one, so field 0 gets 1 and differs from its default of 0. The
        // same int64_t is accepted by int32 and float fields; strings get "v" and the index.
        const bool stored = field.kind == engine::FieldKind::String
                                ? field.set(wide, std::string("v") + std::to_string(i))
                                : field.set(wide, static_cast<int64_t>(i + 1));
        ASSERT_TRUE(stored) << field.name;
    }
    EXPECT_EQ(wide.f000, 1);
    EXPECT_EQ(wide.f118, 119.0f);
    EXPECT_EQ(wide.f119, "v119");

    const nlohmann::ordered_json j = engine::ToJson(wide);
    ASSERT_EQ(j.size(), 120u);
    std::size_t i = 0;
    // The ordered JSON keeps insertion order, so walking it beside the field table compares the
    // two orders name by name.
    for (const auto& item : j.items()) {
        EXPECT_EQ(item.key(), fields[i++].name);
    }
    Wide back;
    ASSERT_TRUE(engine::FromJsonText(j.dump(), back));
    // Wide has no comparison operator, so the two records are compared through their JSON.
    EXPECT_EQ(engine::ToJson(back), j);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RecordTest, FieldTableGetsAndSetsWithConversions) {
    using engine::FieldKind;
    using engine::FieldValue;
    // The table offers fewer kinds than there are C++ types: a uint32 appears as Int64, since its
    // upper half does not fit in an int32, and an enum appears as Int32.
    const std::pair<const char*, FieldKind> kinds[] = {
        {"flag", FieldKind::Bool}, {"i32", FieldKind::Int32},  {"i64", FieldKind::Int64},
        {"u32", FieldKind::Int64}, {"f", FieldKind::Float},    {"d", FieldKind::Double},
        {"s", FieldKind::String},  {"mood", FieldKind::Int32},
    };
    for (const auto& [name, kind] : kinds) {
        const auto* field = engine::FindField<Scalars>(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->kind, kind) << name;
    }
    EXPECT_EQ(engine::FindField<Scalars>("missing"), nullptr);

    struct Case {
        const char* field;
        FieldValue value;
        bool stored;
        FieldValue after;  // what get returns afterwards
    };
    const int64_t big = int64_t{1} << 31;
    // A float field is read back as a double, so 0.1 returns as the double value of 0.1f and not
    // as 0.1. A bool accepts the integer 0 but neither 2 nor 0.0, whereas reading a bool from JSON
    // refuses the number 1. The value big is one above the int32 maximum.
    const Case cases[] = {
        {"i32", int64_t{-5}, true, int64_t{-5}},
        {"i32", big, false, int64_t{7}},
        {"i32", 4.0, true, int64_t{4}},
        {"i32", 4.5, false, int64_t{7}},
        {"i32", std::string("5"), false, int64_t{7}},
        {"i32", true, false, int64_t{7}},
        {"i64", std::numeric_limits<int64_t>::max(), true, std::numeric_limits<int64_t>::max()},
        {"i64", 9.3e18, false, int64_t{8}},
        {"u32", int64_t{-1}, false, int64_t{9}},
        {"u32", int64_t{4294967295}, true, int64_t{4294967295}},
        {"f", 0.1, true, static_cast<double>(0.1f)},
        {"f", 1e39, false, 1.5},
        {"f", int64_t{3}, true, 3.0},
        {"d", int64_t{2}, true, 2.0},
        {"d", 0.1, true, 0.1},
        {"d", std::string("0.1"), false, 2.5},
        {"flag", false, true, false},
        {"flag", int64_t{0}, true, false},
        {"flag", int64_t{2}, false, true},
        {"flag", 0.0, false, true},
        {"s", std::string("new"), true, std::string("new")},
        {"s", int64_t{1}, false, std::string("keep")},
        {"mood", int64_t{-2}, true, int64_t{-2}},
        {"mood", big << 8, false, int64_t{3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new record for each case means that a refused value must leave the default shown in
        // the after column.
        Scalars record;
        const auto* field = engine::FindField<Scalars>(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->set(record, c.value), c.stored);
        EXPECT_EQ(field->get(record), c.after);
    }
    Scalars record;
    ASSERT_TRUE(engine::FindField<Scalars>("mood")->set(record, int64_t{-2}));
    EXPECT_EQ(record.mood, Mood::Angry);
}

TEST_F(RecordTest, FieldTableRefusesOtherKindsAndShowsThemAsJson) {
    Tree tree;
    tree.leaves = {{"a", 1}};
    const auto* leaves = engine::FindField<Tree>("leaves");
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->kind, engine::FieldKind::Other);
    // A field whose kind is Other can be read as compact JSON text but not written, not even from
    // valid JSON such as an empty array. The refused calls leave the vector as it was.
    EXPECT_EQ(leaves->get(tree), engine::FieldValue(std::string(R"([{"name":"a","weight":1}])")));
    EXPECT_FALSE(leaves->set(tree, std::string(R"([])")));
    EXPECT_FALSE(leaves->set(tree, int64_t{0}));
    EXPECT_EQ(tree.leaves.size(), 1u);

    std::vector<std::string_view> names;
    for (const auto& field : engine::Fields<Tree>()) {
        names.push_back(field.name);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"root", "leaves", "byName", "byId", "maybe", "none",
                                                    "pos", "moods", "grid", "extra"}));
}

}  // namespace
