/*
 * Records attribution events and ad revenue as JSON lines and passes conversion data to a
 * listener. Init must supply a non-empty key before Start succeeds, and Write drops lines until
 * then. Conversion data takes a separate path through the main-thread queue and does not depend on
 * Start.
 */
#include "platform/sdk/attribution/AttributionSdk.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"

namespace engine::sdk::attribution {

namespace {
constexpr const char* TAG = "[Attribution]";

nlohmann::ordered_json ValuesJson(const EventValues& values) {
    // Starting from an explicit object makes an empty map write {} instead of null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : values)
        object[name] = value;
    return object;
}
}  // namespace

AttributionSdk::AttributionSdk() : m_self(std::make_shared<AttributionSdk*>(this)) {}
AttributionSdk::~AttributionSdk() = default;

void AttributionSdk::Init(std::string_view devKey, std::string_view appId) {
    m_hasDevKey = !devKey.empty();
    m_appId = std::string(appId);
}

void AttributionSdk::SetDebug(bool debug) {
    m_debug = debug;
}

bool AttributionSdk::Start() {
    if (!m_hasDevKey) {
        Log::Info(TAG, "not started: no developer key is configured");
        return false;
    }
    // A repeated Start reports success without writing a second start line.
    if (m_started)
        return true;
    m_started = true;
    nlohmann::ordered_json line;
    line["time"] = JsonLinesFile::UtcTimestamp();
    // The app id and debug flag are captured here, so Init and SetDebug must come first for their
    // values to show in this line.
    line["start"] = nlohmann::ordered_json{{"app_id", m_appId}, {"debug", m_debug}};
    m_events.Append(line);
    if (m_debug)
        Log::Info(TAG, "started");
    return true;
}

void AttributionSdk::Write(nlohmann::ordered_json line) {
    // Earlier lines are discarded, not queued for Start.
    if (!m_started)
        return;
    m_events.Append(line);
}

void AttributionSdk::SendEvent(std::string_view eventName, const EventValues& values) {
    nlohmann::ordered_json line;
    line["time"] = JsonLinesFile::UtcTimestamp();
    line["event"] = std::string(eventName);
    line["values"] = ValuesJson(values);
    Write(std::move(line));
}

void AttributionSdk::LogAdRevenue(const AdRevenueData& data, const EventValues& extraValues) {
    // The report is nested under "ad_revenue", with the extra values one level deeper under
    // "values".
    nlohmann::ordered_json revenue;
    revenue["monetization_network"] = data.MonetizationNetwork;
    revenue["mediation_network"] = data.MediationNetwork;
    revenue["currency"] = data.Currency;
    revenue["revenue"] = data.Revenue;
    revenue["values"] = ValuesJson(extraValues);
    nlohmann::ordered_json line;
    line["time"] = JsonLinesFile::UtcTimestamp();
    line["ad_revenue"] = std::move(revenue);
    Write(std::move(line));
}

// Replaces any earlier listener; an empty function removes it.
void AttributionSdk::SetConversionDataListener(std::function<void(const std::string&)> listener) {
    m_conversionListener = std::move(listener);
}

void AttributionSdk::DeliverConversionData(std::string conversionData) {
    std::weak_ptr<AttributionSdk*> self = m_self;
    MainThreadQueue::Enqueue([self, data = std::move(conversionData)] {
        // The queued task may outlive the SDK, so it reaches the object only through the locked
        // pointer. The listener is looked up at delivery: one set after this call but before the
        // task runs still gets the data, and with none set the data is dropped.
        auto alive = self.lock();
        if (alive && (*alive)->m_conversionListener)
            (*alive)->m_conversionListener(data);
    });
}

}  // namespace engine::sdk::attribution
