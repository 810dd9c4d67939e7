/*
 * Writes analytics events to a JSON Lines file and serves remote configuration values taken from a
 * script, a file or an HTTP address. LogEvent, SetUserProperty and SetCurrentScreen each build one
 * object and pass it to WriteLine, which drops it while collection is off. FetchAndActivate picks
 * the source and hands the result to FinishFetch, which swaps in the new values and reports the
 * outcome. GetValue and GetKeys read only what was last activated. Delayed work checks a weak copy
 * of m_self first, so it does nothing once the SDK is destroyed.
 */
#include "platform/sdk/analytics/AnalyticsSdk.h"

#include "platform/net/HttpClient.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TaskScheduler.h"

namespace engine::sdk::analytics {

namespace {

constexpr const char* TAG = "[Analytics]";

nlohmann::ordered_json ParameterJson(const Parameter& parameter) {
    nlohmann::ordered_json entry;
    entry["name"] = parameter.Name;
    // The visitor assigns the held alternative itself, so the JSON type follows the variant: the
    // integer 7 is written as 7, the text "7" as "7" in quotes.
    std::visit([&](const auto& value) { entry["value"] = value; }, parameter.Value);
    return entry;
}

}  // namespace

RemoteSource RemoteSource::Parse(std::string_view text) {
    RemoteSource source;
    if (text.empty())
        return source;
    source.location = std::string(text);
    // The prefix match is case-sensitive; text with neither prefix is taken as a file path and is
    // not checked until a fetch reads it.
    source.kind = text.starts_with("http://") || text.starts_with("https://") ? Kind::Http : Kind::File;
    return source;
}

AnalyticsSdk::AnalyticsSdk(Script script)
    : m_scripted(true), m_script(std::move(script)), m_self(std::make_shared<AnalyticsSdk*>(this)) {}

// A timeout that is zero, negative or NaN fails the comparison and becomes 10 seconds.
AnalyticsSdk::AnalyticsSdk(RemoteSource source, double fetchTimeoutSeconds)
    : m_source(std::move(source)),
      m_fetchTimeoutSeconds(fetchTimeoutSeconds > 0.0 ? fetchTimeoutSeconds : 10.0),
      m_self(std::make_shared<AnalyticsSdk*>(this)) {}

AnalyticsSdk::~AnalyticsSdk() = default;

// Runs `action` after `seconds` of real time unless the SDK is gone by then. The expiry check is
// what lets callers capture a raw `this` in their actions.
void AnalyticsSdk::After(double seconds, std::function<void()> action) {
    std::weak_ptr<AnalyticsSdk*> self = m_self;
    TaskScheduler::AddTimer(TimerClock::RealTime, TaskScheduler::Now(TimerClock::RealTime) + seconds,
                            [self, action = std::move(action)] {
                                if (!self.expired())
                                    action();
                            });
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onResult) {
    // Status and delay are read now, so a later change through script() does not alter a check
    // already pending.
    const DependencyStatus status = m_scripted ? m_script.Dependency : DependencyStatus::Available;
    const double delay = m_scripted ? m_script.DependencyDelaySeconds : 0.0;
    After(delay, [onResult = std::move(onResult), status] {
        if (onResult)
            onResult(status);
    });
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    m_collectionEnabled = enabled;
}

void AnalyticsSdk::WriteLine(nlohmann::ordered_json line) {
    // A line logged while collection is off is dropped, not held back for when it is switched on.
    if (!m_collectionEnabled)
        return;
    m_events.Append(line);
}

void AnalyticsSdk::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    nlohmann::ordered_json line;
    // ordered_json keeps insertion order, so the time comes first in the written line.
    line["time"] = JsonLinesFile::UtcTimestamp();
    line["event"] = std::string(name);
    // Created as an array explicitly so that an event without parameters writes [] instead of
    // null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Parameter& parameter : parameters)
        list.push_back(ParameterJson(parameter));
    line["parameters"] = std::move(list);
    WriteLine(std::move(line));
}

void AnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json line;
    line["time"] = JsonLinesFile::UtcTimestamp();
    line["user_property"] = std::string(name);
    line["value"] = std::string(value);
    WriteLine(std::move(line));
}

void AnalyticsSdk::SetCurrentScreen(std::string_view screenName) {
    nlohmann::ordered_json line;
    line["time"] = JsonLinesFile::UtcTimestamp();
    line["screen"] = std::string(screenName);
    WriteLine(std::move(line));
}

// Ends the running fetch: activates the values if it completed, then tells the caller.
void AnalyticsSdk::FinishFetch(FetchStatus status, std::optional<RemoteValues> values) {
    m_fetching = false;
    // Activation replaces the whole map, so keys missing from the new set disappear. The status is
    // tested as well because a scripted fetch passes its values along even when it ends Faulted or
    // Cancelled; the earlier values then stay active.
    if (status == FetchStatus::Completed && values)
        m_active = std::move(*values);
    // The callback is moved out and the member cleared before the call, because the callback may
    // start another fetch. Clearing afterwards would wipe the callback that the new fetch had just
    // stored.
    auto done = std::move(m_onFetchDone);
    m_onFetchDone = nullptr;
    if (done)
        done(status);
}

void AnalyticsSdk::FetchAndActivate(std::function<void(FetchStatus)> onDone) {
    // Only the second request is cancelled; the running fetch keeps its own callback and goes on.
    if (m_fetching) {
        After(0.0, [onDone = std::move(onDone)] {
            if (onDone)
                onDone(FetchStatus::Cancelled);
        });
        return;
    }
    m_fetching = true;
    m_onFetchDone = std::move(onDone);
    if (m_scripted) {
        // Outcome and values are copied at the request, so editing the script during the delay
        // affects only later fetches.
        const FetchStatus status = m_script.Fetch;
        RemoteValues values = m_script.Values;
        After(m_script.FetchDelaySeconds,
              [this, status, values = std::move(values)]() mutable { FinishFetch(status, std::move(values)); });
        return;
    }
    switch (m_source.kind) {
        case RemoteSource::Kind::None:
            // With no source the fetch still completes, with an empty map, so every GetValue
            // afterwards reports Static.
            After(0.0, [this] { FinishFetch(FetchStatus::Completed, RemoteValues{}); });
            return;
        case RemoteSource::Kind::File: {
            std::string text;
            std::string why;
            std::optional<RemoteValues> values;
            // The file is read and parsed during this call; only the outcome is deferred through
            // After.
            if (!files::ReadFile(m_source.location, text, why)) {
                Log::Warning(TAG, "remote values file " + m_source.location + " cannot be read (" + why +
                                      "); the fetch failed");
            } else if (values = ParseRemoteValues(text, &why); !values) {
                Log::Warning(TAG, "remote values file " + m_source.location + ": " + why + "; the fetch failed");
            }
            // `values` is still empty after either a read or a parse failure, so this one test
            // covers both.
            const FetchStatus status = values ? FetchStatus::Completed : FetchStatus::Faulted;
            After(0.0, [this, status, values = std::move(values)]() mutable { FinishFetch(status, std::move(values)); });
            return;
        }
        case RemoteSource::Kind::Http: {
            net::HttpRequest request;
            request.Url = m_source.location;
            // Seconds become whole milliseconds: 2.5 gives 2500.
            request.TimeoutMs = static_cast<long>(m_fetchTimeoutSeconds * 1000.0);
            std::weak_ptr<AnalyticsSdk*> self = m_self;
            // Only the address without its query reaches the log: a query may carry a token.
            const std::string address = m_source.location.substr(0, m_source.location.find('?'));
            // The reply does not pass through After, so the handler carries its own weak copy and
            // must test it before touching `this`.
            net::HttpClient::Instance().Send(std::move(request), [self, this, address](const net::HttpResponse& reply) {
                if (self.expired())
                    return;
                if (!reply.IsSuccess()) {
                    Log::Warning(TAG, "remote values from " + address + ": " + std::string(net::ToString(reply.Result)) +
                                          (reply.Status != 0 ? " (status " + std::to_string(reply.Status) + ")" : "") +
                                          "; the fetch failed");
                    FinishFetch(FetchStatus::Faulted, std::nullopt);
                    return;
                }
                std::string why;
                std::optional<RemoteValues> values = ParseRemoteValues(reply.Body, &why);
                if (!values) {
                    Log::Warning(TAG, "remote values from " + address + ": " + why + "; the fetch failed");
                    FinishFetch(FetchStatus::Faulted, std::nullopt);
                    return;
                }
                FinishFetch(FetchStatus::Completed, std::move(values));
            });
            return;
        }
    }
}

ConfigValue AnalyticsSdk::GetValue(std::string_view key) const {
    // The map's std::less<> comparator allows lookup by string_view without building a
    // std::string.
    const auto found = m_active.find(key);
    // A default ConfigValue has source Static, so each of its typed reads gives nullopt.
    if (found == m_active.end())
        return {};
    return ConfigValue(found->second, ValueSource::Remote);
}

std::vector<std::string> AnalyticsSdk::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_active.size());
    for (const auto& entry : m_active)
        keys.push_back(entry.first);
    return keys;
}

}  // namespace engine::sdk::analytics
