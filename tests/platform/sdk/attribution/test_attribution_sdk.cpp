/*
 * Checks what the attribution SDK writes and when it writes it. Init hands over the key and the
 * app id, Start opens the way for events, and from then on calls add JSON lines to the events
 * file, which the tests read back. Conversion data runs the other way: it is queued and reaches
 * the listener when the runtime steps a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/attribution/AttributionSdk.h"
#include "tests/support/Headless.h"

namespace {

using namespace engine::sdk::attribution;

// Searched for in the file and in the log, so it has to be a text that nothing else there would
// contain.
constexpr const char* DEV_KEY = "K3yK3yK3yK3yK3yK3yK3yK";

// Gives an empty string when the file cannot be opened.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AttributionSdkTest : public ::testing::Test {
protected:
    // Console logging is process-wide, so it is restored in the destructor.
    AttributionSdkTest() { engine::Log::SetConsole(false); }
    ~AttributionSdkTest() override { engine::Log::SetConsole(true); }
    testsupport::HeadlessRuntime runtime;
};

TEST_F(AttributionSdkTest, WritesEventsAndRevenueOnceStartedAndNeverTheDeveloperKey) {
    testsupport::LogCapture log;
    AttributionSdk sdk;
    // Sent before Start, so it is dropped; the first line of the file is the start record.
    sdk.SendEvent("before_start", {});
    sdk.Init(DEV_KEY, "app.id");
    // Debug is on while the log is searched, so debug output has to keep the key out as well.
    sdk.SetDebug(true);
    ASSERT_TRUE(sdk.Start());
    sdk.SendEvent("af_level_start", {{"af_level", "3"}, {"extra", "x"}});
    // A tiny amount, which must come back as exactly 0.000125 and not rounded to cents.
    sdk.LogAdRevenue(AdRevenueData{"network", 3, "USD", 0.000125}, {});

    const std::string text = ReadAll(sdk.EventsFile());
    EXPECT_EQ(text.find(DEV_KEY), std::string::npos);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(DEV_KEY), std::string::npos) << line;

    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    // One line each for the start, the event and the revenue, in the order of the calls.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["start"]["app_id"], "app.id");
    EXPECT_EQ(lines[1]["event"], "af_level_start");
    EXPECT_EQ(lines[1]["values"]["af_level"], "3");
    EXPECT_EQ(lines[2]["ad_revenue"]["mediation_network"], 3);
    EXPECT_EQ(lines[2]["ad_revenue"]["revenue"], 0.000125);
    EXPECT_EQ(lines[2]["ad_revenue"]["currency"], "USD");
}

TEST_F(AttributionSdkTest, WithoutADeveloperKeyItDoesNotStart) {
    testsupport::LogCapture log;
    AttributionSdk sdk;
    sdk.Init("", "app.id");
    EXPECT_FALSE(sdk.Start());
    EXPECT_TRUE(log.Contains("no developer key"));
    // After a refused start an event is dropped without even creating the file.
    sdk.SendEvent("af_level_start", {});
    EXPECT_FALSE(std::filesystem::exists(sdk.EventsFile()));
}

TEST_F(AttributionSdkTest, ConversionDataReachesTheListenerInTheNextFrame) {
    std::vector<std::string> received;
    {
        AttributionSdk sdk;
        sdk.SetConversionDataListener([&](const std::string& data) { received.push_back(data); });
        // Only queued here: the list stays empty until a frame is stepped.
        sdk.DeliverConversionData(R"({"media_source":"m"})");
        EXPECT_TRUE(received.empty());
        runtime.Step();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], R"({"media_source":"m"})");
        // Still queued when the scope ends, so destroying the SDK has to cancel it. The frame
        // stepped afterwards would otherwise call the listener.
        sdk.DeliverConversionData("late");
    }
    runtime.Step();
    EXPECT_EQ(received.size(), 1u) << "nothing reaches a listener after the SDK is gone";
}

}  // namespace
