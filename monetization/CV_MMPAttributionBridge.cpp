/*
 * Turns game reports into events of the attribution SDK. Initialize picks or makes the SDK,
 * registers the conversion listener and starts it; until then reports are refused with false. The
 * event methods put their arguments into name and text pairs and go through Send, while ad revenue
 * has its own SDK call. In the other direction, conversion data arrives as JSON and is handed to
 * CV_MMPManager.
 */
#include "monetization/CV_MMPAttributionBridge.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "monetization/CV_MMPEvent.h"
#include "monetization/CV_MMPManager.h"
#include "monetization/TrackingManager.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/analytics/RemoteValues.h"
#include "platform/sdk/attribution/AttributionSdk.h"
#include "profile/ProfileManager.h"

using AF = CV_MMPEvent::AppsFlyerEvent;
using engine::sdk::attribution::EventValues;

namespace {
std::string Num(int64_t value) {
    return TrackingManager::NumberText(value);
}

/// The values of a currency earn or spend; where the currency came from or went is its placement.
std::vector<std::pair<std::string, std::string>> CurrencyValues(std::string_view currency, int value,
                                                                std::string_view placement, int level) {
    // Earn and spend share this set of value names, so the two events differ by event name alone.
    return {{std::string(AF::CURRENCY), std::string(currency)},
            {std::string(AF::LEVEL), Num(level)},
            {std::string(AF::VALUE), Num(value)},
            {std::string(AF::PLACEMENT), std::string(placement)}};
}

/// A member of the conversion data as text: text as it is, other values as JSON, empty when
/// missing.
std::string MemberText(const nlohmann::json& object, const char* name) {
    // Callers must pass a JSON object, as onConversionDataSuccess checks before calling.
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return {};
    // Text is taken directly because dump() would put quotes around it; a number such as 5 becomes
    // "5".
    return found->is_string() ? found->get<std::string>() : found->dump();
}
}  // namespace

// Appends zeros to the text instead of rounding, so no digit of the price is lost: 12.5 gives
// "12.500".
std::string CV_MMPAttributionBridge::PurchaseRevenueText(double revenue) {
    std::string text = engine::sdk::analytics::FormatDouble(revenue);
    // Infinity, NaN and text with an exponent go out unchanged, since zeros added after an
    // exponent would spoil the number ("1e+20" would become "1e+20.00").
    if (!std::isfinite(revenue) || text.find_first_of("e") != std::string::npos)
        return text;
    // Without a point one must be added with the zeros; with a point, two zeros extend the
    // decimals.
    return text + (text.find('.') == std::string::npos ? ".00" : "00");
}

int CV_MMPAttributionBridge::MediationNetworkCode(CVAdsMediation mediation) {
    switch (mediation) {
        case CVAdsMediation::Admob:
            return 1;
        case CVAdsMediation::IronSource:
            return 2;
        // Applovin lands here, and so does any mediation value added later without a case of its
        // own.
        default:
            return 3;
    }
}

// Returns what the SDK's Start() returns; on false the manager leaves this bridge out of its list.
bool CV_MMPAttributionBridge::Initialize(std::string_view /*appID*/, std::string_view devKey) {
    // An SDK given through UseSdk is used as it is and stays the caller's. Otherwise m_ownSdk
    // keeps the new one alive, and m_sdk is just a view of it.
    if (m_sdk == nullptr) {
        m_ownSdk = std::make_shared<engine::sdk::attribution::AttributionSdk>();
        m_sdk = m_ownSdk.get();
    }
    // The app id is not the SDK's concern on this platform: it is initialised with the key only.
    m_sdk->Init(devKey, "");
    // Read from the manager's configured setup, not passed in, so Configure must run before this.
    m_sdk->SetDebug(CV_MMPManager::Setup().Debug);
    // An SDK that is not owned can outlive this component and still call the listener. The token
    // is captured by value and tested before this is touched.
    engine::LifetimeToken self = Token();
    m_sdk->SetConversionDataListener([this, self](const std::string& data) {
        if (self.IsAlive())
            onConversionDataSuccess(data);
    });
    // Started last, so the key, debug mode and listener are in place before the SDK can deliver
    // conversion data.
    return m_sdk->Start();
}

// Common exit of the event methods. True means the event was handed to the SDK, not that it was
// delivered.
bool CV_MMPAttributionBridge::Send(std::string_view eventName, std::vector<std::pair<std::string, std::string>> values) {
    // The manager logs a false result as a report this bridge did not take.
    if (m_sdk == nullptr || !m_sdk->IsStarted())
        return false;
    EventValues map;
    // A repeated name keeps its last value. The vector was passed by value, so its strings can be
    // moved out.
    for (auto& [name, value] : values)
        map.insert_or_assign(std::move(name), std::move(value));
    m_sdk->SendEvent(eventName, map);
    return true;
}

bool CV_MMPAttributionBridge::LogEvent(std::string_view eventName) {
    return Send(eventName, {});
}

bool CV_MMPAttributionBridge::LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) {
    std::vector<std::pair<std::string, std::string>> values;
    // The list alternates name and value. Testing i + 1 drops a last name without a value and
    // copes with an empty list: {"a", "1", "b"} sends just a = "1".
    for (std::size_t i = 0; i + 1 < parametersString.size(); i += 2)
        values.emplace_back(parametersString[i], parametersString[i + 1]);
    return Send(eventName, std::move(values));
}

bool CV_MMPAttributionBridge::LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork,
                                           double eventRevenue, std::string_view revenueCurrency) {
    // This path bypasses Send, so it needs the same started check.
    if (m_sdk == nullptr || !m_sdk->IsStarted())
        return false;
    engine::sdk::attribution::AdRevenueData data;
    data.MonetizationNetwork = std::string(monetizationNetwork);
    data.MediationNetwork = MediationNetworkCode(adsMediation);
    data.Currency = std::string(revenueCurrency);
    data.Revenue = eventRevenue;
    m_sdk->LogAdRevenue(data, {});
    return true;
}

bool CV_MMPAttributionBridge::LogIAPRevenue(std::string_view id, double eventRevenue, std::string_view revenueCurrency,
                                            int /*level*/, std::string_view source) {
    // The level reported is the profile's current one, not the caller's argument; without a
    // profile it is 0.
    ProfileManager* profile = ProfileManager::Instance();
    const int level = profile != nullptr ? profile->Level() : 0;
    return Send("af_purchase", {{std::string(AF::REVENUE), PurchaseRevenueText(eventRevenue)},
                                {std::string(AF::CONTENT_ID), std::string(id)},
                                {std::string(AF::CURRENCY), std::string(revenueCurrency)},
                                {std::string(AF::LEVEL), Num(level)},
                                {std::string(AF::PLACEMENT), std::string(source)}});
}

bool CV_MMPAttributionBridge::LevelEvent(std::string_view eventName, int level,
                                         const std::vector<std::string>& parametersString) {
    // The level goes in first. Send keeps the last value of a name, so a caller's own "af_level"
    // pair replaces this number.
    std::vector<std::pair<std::string, std::string>> values{{std::string(AF::LEVEL), Num(level)}};
    for (std::size_t i = 0; i + 1 < parametersString.size(); i += 2)
        values.emplace_back(parametersString[i], parametersString[i + 1]);
    return Send(eventName, std::move(values));
}

bool CV_MMPAttributionBridge::LogEventLevelStart(int levelName, const std::vector<std::string>& parametersString) {
    return LevelEvent(AF::LEVEL_START, levelName, parametersString);
}

bool CV_MMPAttributionBridge::LogEventLevelFail(int levelName, const std::vector<std::string>& parametersString) {
    return LevelEvent(AF::LEVEL_FAIL, levelName, parametersString);
}

bool CV_MMPAttributionBridge::LogEventLevelCompleted(int levelName, const std::vector<std::string>& parametersString) {
    return LevelEvent(AF::LEVEL_COMPLETED, levelName, parametersString);
}

bool CV_MMPAttributionBridge::LogEventUserJourney(std::string_view eventName, int level) {
    // Journeys share one fixed event name; the caller's eventName travels as the value of "af_id".
    return Send(AF::USER_JOURNEY, {{std::string(AF::LEVEL), Num(level)}, {std::string(AF::ID), std::string(eventName)}});
}

bool CV_MMPAttributionBridge::LogEventAdsInterstitialShow(int level, std::string_view placement) {
    return Send(AF::ADS_INTERS_SHOW,
                {{std::string(AF::LEVEL), Num(level)}, {std::string(AF::PLACEMENT), std::string(placement)}});
}

bool CV_MMPAttributionBridge::LogEventAdsRewardedShow(int level, std::string_view placement) {
    return Send(AF::ADS_REWARDED_SHOW,
                {{std::string(AF::LEVEL), Num(level)}, {std::string(AF::PLACEMENT), std::string(placement)}});
}

bool CV_MMPAttributionBridge::LogCurrencyEarn(std::string_view currency, int value, std::string_view placement,
                                              int level) {
    return Send(AF::CURRENCY_EARN, CurrencyValues(currency, value, placement, level));
}

bool CV_MMPAttributionBridge::LogCurrencySpend(std::string_view currency, int value, std::string_view source,
                                               int level) {
    return Send(AF::CURRENCY_SPEND, CurrencyValues(currency, value, source, level));
}

bool CV_MMPAttributionBridge::LogEventTutorialComplete(std::string_view tutorialID) {
    return Send("af_tutorial_completion",
                {{"af_success", "true"}, {std::string(AF::TUTORIAL_ID), std::string(tutorialID)}});
}

bool CV_MMPAttributionBridge::LogEventLevelAchieved(int level, int score) {
    return Send("af_level_achieved", {{std::string(AF::LEVEL), Num(level)}, {"af_score", Num(score)}});
}

void CV_MMPAttributionBridge::onConversionDataSuccess(const std::string& conversionData) {
    if (conversionData.empty())
        return;
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing into the SDK's callback.
    nlohmann::json data = nlohmann::json::parse(conversionData, nullptr, false);
    // Valid JSON such as an array or a bare number is refused as well, because MemberText looks
    // members up by name.
    if (data.is_discarded() || !data.is_object()) {
        engine::Log::Warning(LOG_TAG, "conversion data is not a JSON object; ignored");
        return;
    }
    // With no manager the data is dropped. A missing member is passed on as empty text.
    if (CV_MMPManager* manager = CV_MMPManager::Instance())
        manager->InitConversionData(MemberText(data, "media_source"), MemberText(data, "campaign"));
}
