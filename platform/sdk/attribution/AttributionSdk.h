#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdk/analytics/JsonLinesFile.h"

namespace engine::sdk::attribution {

/// Text values of an event, by name.
using EventValues = std::map<std::string, std::string, std::less<>>;

/// One ad-revenue report.
struct AdRevenueData {
    std::string MonetizationNetwork;
    /// The mediation network's code: 1 the mobile-ads SDK, 2 the third mediation, 3 any other.
    int MediationNetwork = 3;
    std::string Currency;
    double Revenue = 0.0;
};

/// The install-attribution SDK. Events and revenue reports are written as JSON Lines to
/// "attribution.jsonl" in the data folder once the SDK is started. The developer key is
/// kept only to tell whether the SDK was initialised with one: it is never logged or written.
/// Conversion data reaches the listener on the main thread.
class AttributionSdk {
public:
    AttributionSdk();
    ~AttributionSdk();
    AttributionSdk(const AttributionSdk&) = delete;
    AttributionSdk& operator=(const AttributionSdk&) = delete;

    void Init(std::string_view devKey, std::string_view appId);
    void SetDebug(bool debug);
    /// Starts the SDK; false (with an information line) when it was not initialised with a
    /// developer key, as in a deployment without attribution.
    bool Start();
    bool IsStarted() const { return m_started; }

    /// Written only once started; before that the event is dropped.
    void SendEvent(std::string_view eventName, const EventValues& values);
    void LogAdRevenue(const AdRevenueData& data, const EventValues& extraValues);

    /// The receiver of conversion data (JSON text); none by default.
    void SetConversionDataListener(std::function<void(const std::string&)> listener);
    /// Hands conversion data to the listener in the next frame (how the SDK reports an
    /// attributed install; tests script it).
    void DeliverConversionData(std::string conversionData);

    std::filesystem::path EventsFile() const { return m_events.Path(); }

private:
    void Write(nlohmann::ordered_json line);

    bool m_hasDevKey = false;
    std::string m_appId;
    bool m_debug = false;
    bool m_started = false;
    std::function<void(const std::string&)> m_conversionListener;
    JsonLinesFile m_events{"attribution.jsonl", "[Attribution]"};
    std::shared_ptr<AttributionSdk*> m_self;
};

}  // namespace engine::sdk::attribution
