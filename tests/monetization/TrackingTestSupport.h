#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/services/IAttribution.h"
#include "framework/services/Services.h"
#include "monetization/FirebaseManager.h"
#include "monetization/TrackingManager.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "tests/support/Headless.h"

namespace trackingtest {

/// Attribution that records each report it gets as one line.
class RecordingAttribution : public services::IAttribution {
public:
    void LogCurrencyEarn(std::string_view currency, int value, std::string_view source, int level) override {
        lines.push_back("earn " + std::string(currency) + " " + std::to_string(value) + " " + std::string(source) +
                        " " + std::to_string(level));
    }
    void LogCurrencySpend(std::string_view currency, int value, std::string_view item, int level) override {
        lines.push_back("spend " + std::string(currency) + " " + std::to_string(value) + " " + std::string(item) +
                        " " + std::to_string(level));
    }
    void LogEventLevelStart(int level, const std::vector<std::string>& pairs) override {
        lines.push_back("level_start " + std::to_string(level) + " " + std::to_string(pairs.size()));
    }
    std::vector<std::string> lines;
};

/// One event line of the analytics file: its name and its parameters as (name, value) in order.
struct Event {
    std::string name;
    nlohmann::json parameters;

    /// The parameter called `key` (null when absent).
    nlohmann::json operator[](const std::string& key) const {
        for (const auto& p : parameters)
            if (p["name"] == key)
                return p["value"];
        return nullptr;
    }
    std::vector<std::string> ParameterNames() const {
        std::vector<std::string> names;
        for (const auto& p : parameters)
            names.push_back(p["name"]);
        return names;
    }
};

/// A headless run with a scripted analytics SDK, online, and recorded attribution.
class TrackingFixture : public ::testing::Test {
protected:
    TrackingFixture() {
        engine::Log::SetConsole(false);
        engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::ViaLocalAreaNetwork);
        // No record copy in these tests unless a test asks for it.
        sdk.script().Fetch = engine::sdk::analytics::FetchStatus::Faulted;
        FirebaseManager::UseSdk(&sdk);
    }
    ~TrackingFixture() override {
        FirebaseManager::UseSdk(nullptr);
        engine::net::Reachability::SetForTesting(std::nullopt);
        engine::Log::SetConsole(true);
    }

    TrackingManager& Tracking() { return *TrackingManager::Instance(); }

    /// Starts the analytics start-up and steps until the SDK is ready.
    void MakeReady() {
        FirebaseManager::Instance();
        ASSERT_TRUE(runtime.StepUntil([] { return FirebaseManager::IsInitSuccess(); }, 30));
    }

    /// Every event written so far.
    std::vector<Event> Events() const {
        std::vector<Event> events;
        std::ifstream in(sdk.EventsFile());
        std::string line;
        while (std::getline(in, line)) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j.contains("event"))
                events.push_back(Event{j["event"], j["parameters"]});
        }
        return events;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const Event& e : Events())
            names.push_back(e.name);
        return names;
    }

    testsupport::HeadlessRuntime runtime;
    engine::sdk::analytics::AnalyticsSdk sdk{engine::sdk::analytics::Script{}};
    RecordingAttribution attribution;
    services::ScopedService<services::IAttribution> attributionService{attribution};
};

}  // namespace trackingtest
