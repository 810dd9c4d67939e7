#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdk/analytics/JsonLinesFile.h"
#include "platform/sdk/analytics/RemoteValues.h"

namespace engine::sdk::analytics {

/// The outcome of the SDK's dependency check.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

/// How a fetch-and-activate ended.
enum class FetchStatus { Completed, Cancelled, Faulted };

/// One event parameter: a name with a text, 64-bit integer or double value.
struct Parameter {
    std::string Name;
    std::variant<std::string, int64_t, double> Value;
};

/// What a scripted SDK does (tests): the dependency result and the fetch outcome, each after a
/// delay of real time, and the values a completed fetch activates.
struct Script {
    DependencyStatus Dependency = DependencyStatus::Available;
    double DependencyDelaySeconds = 0.0;
    FetchStatus Fetch = FetchStatus::Completed;
    double FetchDelaySeconds = 0.0;
    RemoteValues Values;
};

/// Where a real run takes its remote values from.
struct RemoteSource {
    enum class Kind { None, File, Http };
    Kind kind = Kind::None;
    /// The file path or the http(s) address.
    std::string location;

    /// Empty text: none; text starting "http://" or "https://": that address; else a file path.
    static RemoteSource Parse(std::string_view text);
};

/// The analytics and remote-configuration SDK. Events and user properties are written as
/// JSON Lines to "analytics.jsonl" in the data folder, one object per line with the time, the
/// event or property name and its ordered parameters. Every callback runs on the main thread,
/// in a frame after the call that asked for it, and never after the SDK is destroyed.
class AnalyticsSdk {
public:
    /// An SDK that plays `script`.
    explicit AnalyticsSdk(Script script);
    /// A real run's SDK: dependencies are always available; a fetch reads `source` (a
    /// completed fetch with no values for `None`, a faulted one when the file or reply cannot
    /// be read as values); an HTTP fetch gives up after `fetchTimeoutSeconds`.
    AnalyticsSdk(RemoteSource source, double fetchTimeoutSeconds);
    ~AnalyticsSdk();
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    /// Checks (and, on a device, would repair) what the SDK needs; `onResult` gets the outcome.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onResult);

    /// Events and user properties are written only while collection is on (it starts off).
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsAnalyticsCollectionEnabled() const { return m_collectionEnabled; }
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {});
    void SetUserProperty(std::string_view name, std::string_view value);
    void SetCurrentScreen(std::string_view screenName);

    /// Fetches the remote values and, when the fetch completes, makes them the values read by
    /// GetValue. A fetch while one is running ends Cancelled.
    void FetchAndActivate(std::function<void(FetchStatus)> onDone);
    /// The activated value under `key`; Source() Static when the source holds no such key.
    ConfigValue GetValue(std::string_view key) const;
    /// Every activated key, in key order.
    std::vector<std::string> GetKeys() const;

    /// The scripted behaviour, changeable between calls (tests).
    Script& script() { return m_script; }
    std::filesystem::path EventsFile() const { return m_events.Path(); }

private:
    void After(double seconds, std::function<void()> action);
    void FinishFetch(FetchStatus status, std::optional<RemoteValues> values);
    void WriteLine(nlohmann::ordered_json line);

    bool m_scripted = false;
    Script m_script;
    RemoteSource m_source;
    double m_fetchTimeoutSeconds = 10.0;
    bool m_collectionEnabled = false;
    bool m_fetching = false;
    std::function<void(FetchStatus)> m_onFetchDone;
    RemoteValues m_active;
    JsonLinesFile m_events{"analytics.jsonl", "[Analytics]"};
    /// Pending callbacks hold a weak copy; once the SDK is gone they do nothing.
    std::shared_ptr<AnalyticsSdk*> m_self;
};

}  // namespace engine::sdk::analytics
