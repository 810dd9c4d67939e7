/*
 * Covers remote values from parsing to use, and the analytics SDK that serves them and records
 * events. Parsing and typed reads are tested as plain functions; the SDK tests need a headless
 * runtime, because callbacks arrive while frames are stepped. A fetch makes its values active on
 * completion, and GetValue reads the active set. Events take another path: once collection is
 * enabled they are written as JSON lines to a file in the data folder, which the tests read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Paths.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/analytics/RemoteValues.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using namespace engine::sdk::analytics;

// A file that is absent gives an empty list, because the first getline fails. Callers therefore
// check the number of lines before they index into them.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line));  // throws, failing the test, on a bad line
    return lines;
}

TEST(RemoteValuesTest, ParsesObjectsOfScalarsOnly) {
    // Numbers that do not fit are kept as doubles: 1e999 overflows to infinity, and
    // 18446744073709551615 is above the int64 maximum, so "f" is a double and not an integer.
    std::optional<RemoteValues> values =
        ParseRemoteValues(R"({"a": "text", "b": true, "c": 42, "d": 0.5, "e": 1e999, "f": 18446744073709551615})");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(std::get<std::string>(values->at("a")), "text");
    EXPECT_EQ(std::get<bool>(values->at("b")), true);
    EXPECT_EQ(std::get<int64_t>(values->at("c")), 42);
    EXPECT_EQ(std::get<double>(values->at("d")), 0.5);
    EXPECT_TRUE(std::isinf(std::get<double>(values->at("e"))));
    EXPECT_EQ(std::get<double>(values->at("f")), 18446744073709551615.0);

    // One bad member refuses the whole text, and the reason names the key and the kind of value
    // found. The top level has to be an object.
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"", "not valid JSON"},
        {"{\"a\": ", "not valid JSON"},
        {"[1, 2]", "got array"},
        {"\"x\"", "got string"},
        {R"({"a": {"b": 1}})", "\"a\" is a JSON object"},
        {R"({"a": [1]})", "\"a\" is a JSON array"},
        {R"({"a": null})", "\"a\" is a JSON null"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(ParseRemoteValues(c.text, &error).has_value()) << c.text;
        // A substring is matched, so the rest of the message may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(RemoteValuesTest, TypedReadsConvertOrGiveNoValue) {
    const std::optional<std::string> none;
    // A held value with the expected result of the four typed reads; nullopt means the read gives
    // no value.
    struct Case {
        RemoteValue held;
        std::optional<std::string> text;
        std::optional<bool> flag;
        std::optional<int64_t> integer;
        std::optional<double> real;
    };
    // Booleans come from true, from 0 or 1, and from text in either case, so 7 has none. Integers
    // must be whole and fit 64 bits: 30.0 reads as 30, while 2.5, 1e300 and a text of twenty nines
    // do not. That text still reads as the double 1e20. A held boolean gives no number.
    const Case cases[] = {
        {std::string("hello"), "hello", std::nullopt, std::nullopt, std::nullopt},
        {std::string("TRUE"), "TRUE", true, std::nullopt, std::nullopt},
        {std::string("0"), "0", false, 0, 0.0},
        {std::string("12x"), "12x", std::nullopt, std::nullopt, std::nullopt},
        {std::string("99999999999999999999"), "99999999999999999999", std::nullopt, std::nullopt, 1e20},
        {std::string("2.5"), "2.5", std::nullopt, std::nullopt, 2.5},
        {true, "true", true, std::nullopt, std::nullopt},
        {int64_t{1}, "1", true, 1, 1.0},
        {int64_t{7}, "7", std::nullopt, 7, 7.0},
        {int64_t{3000000000}, "3000000000", std::nullopt, 3000000000, 3e9},
        {0.25, "0.25", std::nullopt, std::nullopt, 0.25},
        {30.0, "30", std::nullopt, 30, 30.0},
        {1e300, "1e+300", std::nullopt, std::nullopt, 1e300},
    };
    for (const Case& c : cases) {
        const ConfigValue value(c.held, ValueSource::Remote);
        // The text form serves as the label; it can be dereferenced because StringValue has a
        // result in all of these cases.
        const std::string label = *ConfigValue(c.held, ValueSource::Remote).StringValue();
        EXPECT_EQ(value.StringValue(), c.text) << label;
        EXPECT_EQ(value.BooleanValue(), c.flag) << label;
        EXPECT_EQ(value.LongValue(), c.integer) << label;
        EXPECT_EQ(value.DoubleValue(), c.real) << label;
    }
    // A default-built value stands for an unknown key: its source is Static and its reads give
    // nothing.
    const ConfigValue missing;
    EXPECT_EQ(missing.Source(), ValueSource::Static);
    EXPECT_FALSE(missing.StringValue().has_value());
    EXPECT_FALSE(missing.LongValue().has_value());
    // Text readers of floating numbers, written independently of the locale.
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(-1.5), "-1.5");
}

class AnalyticsSdkTest : public ::testing::Test {
protected:
    // Console logging is a process-wide switch, so the destructor turns it back on for the tests
    // that follow.
    AnalyticsSdkTest() { engine::Log::SetConsole(false); }
    ~AnalyticsSdkTest() override { engine::Log::SetConsole(true); }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(AnalyticsSdkTest, ScriptedCallbacksComeInALaterFrameAfterTheirDelays) {
    Script script;
    // A status other than success shows that the scripted value itself is passed on.
    script.Dependency = DependencyStatus::UnavailableMissing;
    script.DependencyDelaySeconds = 0.5;
    script.FetchDelaySeconds = 1.0;
    script.Values = {{"Key", int64_t{5}}};
    AnalyticsSdk sdk(script);

    std::optional<DependencyStatus> dependency;
    std::optional<FetchStatus> fetch;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) { dependency = s; });
    sdk.FetchAndActivate([&](FetchStatus s) { fetch = s; });
    EXPECT_FALSE(dependency.has_value());
    EXPECT_FALSE(sdk.GetValue("Key").HasValue()) << "values are active only once the fetch completes";
    // The clock is at 0.4 s here, short of the 0.5 s dependency delay. The next step brings it to
    // 0.6 s, past that delay but short of the fetch's 1.0 s, and the last one to 1.1 s, past both.
    runtime.StepSeconds(0.4);
    EXPECT_FALSE(dependency.has_value());
    runtime.StepSeconds(0.2);
    EXPECT_EQ(dependency, DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(fetch.has_value());
    runtime.StepSeconds(0.5);
    EXPECT_EQ(fetch, FetchStatus::Completed);
    EXPECT_EQ(sdk.GetValue("Key").LongValue(), 5);
    EXPECT_EQ(sdk.GetValue("Key").Source(), ValueSource::Remote);
    // A key the fetch did not bring still gives a value object, marked Static.
    EXPECT_EQ(sdk.GetValue("Other").Source(), ValueSource::Static);
}

TEST_F(AnalyticsSdkTest, FailedFetchesKeepTheActiveValuesAndASecondFetchIsCancelled) {
    Script script;
    script.Values = {{"A", std::string("one")}};
    AnalyticsSdk sdk(script);
    std::vector<FetchStatus> outcomes;
    sdk.FetchAndActivate([&](FetchStatus s) { outcomes.push_back(s); });
    // The first fetch is still pending, so this one ends as Cancelled. The first is not disturbed
    // and reports Completed ahead of it.
    sdk.FetchAndActivate([&](FetchStatus s) { outcomes.push_back(s); });
    runtime.Step(2);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0], FetchStatus::Completed);
    EXPECT_EQ(outcomes[1], FetchStatus::Cancelled);

    for (FetchStatus failed : {FetchStatus::Cancelled, FetchStatus::Faulted}) {
        // The script is changed on a live SDK and applies to its next fetch. The values change
        // with it, so reading "one" afterwards proves that the failed fetch activated nothing.
        sdk.script().Fetch = failed;
        sdk.script().Values = {{"A", std::string("two")}};
        std::optional<FetchStatus> outcome;
        sdk.FetchAndActivate([&](FetchStatus s) { outcome = s; });
        runtime.Step(2);
        EXPECT_EQ(outcome, failed);
        EXPECT_EQ(sdk.GetValue("A").StringValue(), "one");
    }
}

// Both callbacks are still pending when the inner scope destroys the SDK. The flag lives outside
// that scope, so a late call would be seen in the frames that follow.
TEST_F(AnalyticsSdkTest, NoCallbackAfterTheSdkIsGone) {
    bool called = false;
    {
        AnalyticsSdk sdk(Script{});
        sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) { called = true; });
        sdk.FetchAndActivate([&](FetchStatus) { called = true; });
    }
    runtime.Step(3);
    EXPECT_FALSE(called);
}

TEST_F(AnalyticsSdkTest, EventsAndPropertiesAreJsonLinesWithTheirParametersInOrder) {
    AnalyticsSdk sdk(Script{});
    // Logged while collection is still off, so it is dropped and not kept for later; the file ends
    // up with three lines, not four.
    sdk.LogEvent("before_collection");
    sdk.SetAnalyticsCollectionEnabled(true);
    // The newline in the name must be escaped, or the event would break into two lines.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back intact only if it
    // stays an integer throughout.
    sdk.LogEvent("song_end", {{"song_name", std::string("a \"quoted\"\nname")},
                              {"song_progress", int64_t{-3}},
                              {"accumulated_count", int64_t{9007199254740993}},
                              {"value", 0.125},
                              {"alpha", std::string("last")}});
    sdk.LogEvent("game_open");
    sdk.SetUserProperty("level", "12");

    EXPECT_EQ(sdk.EventsFile(), engine::Paths::DataDir() / "analytics.jsonl");
    const std::vector<nlohmann::json> lines = ReadLines(sdk.EventsFile());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "song_end");
    EXPECT_TRUE(lines[0]["time"].is_string());
    // Parameters are an array of name and value pairs. An nlohmann::json object sorts its keys by
    // default and would lose the caller's order, in which "alpha" is last.
    const nlohmann::json& parameters = lines[0]["parameters"];
    ASSERT_EQ(parameters.size(), 5u);
    const char* order[] = {"song_name", "song_progress", "accumulated_count", "value", "alpha"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(parameters[i]["name"], order[i]);
    EXPECT_EQ(parameters[0]["value"], "a \"quoted\"\nname");
    EXPECT_EQ(parameters[1]["value"], -3);
    EXPECT_EQ(parameters[2]["value"].get<int64_t>(), 9007199254740993);
    EXPECT_EQ(parameters[3]["value"], 0.125);
    EXPECT_EQ(lines[1]["event"], "game_open");
    // An event without parameters still has the field, as an empty array.
    EXPECT_TRUE(lines[1]["parameters"].empty());
    // User properties share the file but have their own line shape, with no "event" field.
    EXPECT_EQ(lines[2]["user_property"], "level");
    EXPECT_EQ(lines[2]["value"], "12");
}

TEST_F(AnalyticsSdkTest, AWriteFailureIsLoggedOnceAndNeverStopsTheCaller) {
    // A folder where the file should be: every open fails.
    std::filesystem::create_directories(engine::Paths::DataDir() / "analytics.jsonl");
    testsupport::LogCapture log;
    AnalyticsSdk sdk(Script{});
    sdk.SetAnalyticsCollectionEnabled(true);
    for (int i = 0; i < 3; ++i)
        sdk.LogEvent("game_open");
    // Three failed writes, one error line: a lasting failure must not flood the log.
    EXPECT_EQ(log.Count("cannot write", engine::LogLevel::Error), 1);

    // Once the folder is gone, lines are written again.
    std::filesystem::remove(engine::Paths::DataDir() / "analytics.jsonl");
    sdk.LogEvent("after");
    const std::vector<nlohmann::json> lines = ReadLines(engine::Paths::DataDir() / "analytics.jsonl");
    // The earlier "game_open" events were lost and are not written later; the file holds just the
    // new one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "after");
}

TEST_F(AnalyticsSdkTest, RealSourcesFetchFromAFileOrAnAddress) {
    // The kind follows from the text alone, without touching the file or the network: empty is
    // None, an https address is Http and a plain path is File.
    EXPECT_EQ(RemoteSource::Parse("").kind, RemoteSource::Kind::None);
    EXPECT_EQ(RemoteSource::Parse("https://example.invalid/rc.json").kind, RemoteSource::Kind::Http);
    EXPECT_EQ(RemoteSource::Parse("config/rc.json").kind, RemoteSource::Kind::File);

    // Starts a fetch and pumps frames until its callback has run. Real reads take an unknown
    // number of frames, so a fixed step count would not do. No value is returned if the callback
    // has not come by the time pumping ends.
    auto fetch = [&](AnalyticsSdk& sdk) {
        std::optional<FetchStatus> outcome;
        sdk.FetchAndActivate([&](FetchStatus s) { outcome = s; });
        nettest::PumpUntil(runtime, [&] { return outcome.has_value(); });
        return outcome;
    };

    const std::filesystem::path good = runtime.dataDir() / "rc.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the fetch reads it.
    std::ofstream(good) << R"({"FirstSongID": 3, "URLGame": "https://game"})";
    AnalyticsSdk fromFile(RemoteSource::Parse(good.string()), 5.0);
    EXPECT_EQ(fetch(fromFile), FetchStatus::Completed);
    EXPECT_EQ(fromFile.GetValue("FirstSongID").LongValue(), 3);

    testsupport::LoopbackHttpServer server;
    server.ServeFile("/rc.json", R"({"SongIndex": 2})", "application/json");
    server.ServeFile("/wrong.json", R"({"SongIndex": {"nested": 1}})", "application/json");
    server.ServeStatus("/missing.json", 404, "{}");
    AnalyticsSdk fromHttp(RemoteSource::Parse(server.BaseUrl() + "/rc.json"), 5.0);
    EXPECT_EQ(fetch(fromHttp), FetchStatus::Completed);
    EXPECT_EQ(fromHttp.GetValue("SongIndex").LongValue(), 2);

    // Three ways to fault: no such file, a well-formed reply with a nested object, and an HTTP
    // error status. The text is what the log must contain for that case.
    const struct {
        std::string source;
        const char* logged;
    } faulted[] = {
        {(runtime.dataDir() / "absent.json").string(), "cannot be read"},
        {server.BaseUrl() + "/wrong.json?token=hidden", "is a JSON object"},
        {server.BaseUrl() + "/missing.json", "status 404"},
    };
    for (const auto& c : faulted) {
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        testsupport::LogCapture log;
        AnalyticsSdk sdk(RemoteSource::Parse(c.source), 5.0);
        EXPECT_EQ(fetch(sdk), FetchStatus::Faulted) << c.source;
        EXPECT_TRUE(log.Contains(c.logged, engine::LogLevel::Warning)) << c.source;
        EXPECT_FALSE(log.Contains("hidden")) << "the query of an address is not logged";
        EXPECT_TRUE(sdk.GetKeys().empty());
    }
}

}  // namespace
