/*
 * Declares the two forwarding services the game reports through and the object that keeps them
 * usable for a run. The forwarding classes have no data of their own, while AnalyticsServices owns
 * the SDKs, the forwarding objects and their registrations. The declaration order of its members
 * matters, because it fixes the order in which they are built and torn down.
 */
#pragma once

#include <memory>

#include "framework/services/IAnalytics.h"
#include "framework/services/IAttribution.h"
#include "framework/services/Services.h"
#include "monetization/AnalyticsSettings.h"

namespace engine::sdk::analytics {
// A forward declaration suffices for the unique_ptr members and the returned references, and it
// spares includers the SDK headers.
class AnalyticsSdk;
}
namespace engine::sdk::attribution {
class AttributionSdk;
}

/// services::Analytics() as the game calls it: every call goes to TrackingManager (made on
/// first use); while the application quits, reports are dropped.
class AnalyticsService : public services::IAnalytics {
public:
    // The two status queries are answered by FirebaseManager, not TrackingManager.
    bool IsInitSuccess() const override;
    bool IsLoadRemoteCompleted() const override;
    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName, std::string_view parameterValue) override;
    void LogEvent(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue) override;
    void LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) override;
    void LogEvent(std::string_view eventName, const std::vector<services::AnalyticsParameter>& parameters) override;
    // A default argument follows the static type of the call, so this empty list applies only to
    // calls made on AnalyticsService itself. Calls through the interface use whatever the
    // interface declares.
    void LogEventAccumulated(std::string_view eventName, const std::vector<std::string>& eventParams = {}) override;
    void LogPassStar(int oldStar, int newStar) override;
    void LogVirtualCurrencyEarn(std::string_view currencyName, int64_t value, std::string_view source,
                                int level) override;
    void LogVirtualCurrencySpend(std::string_view currencyName, int64_t value, std::string_view itemName,
                                 int level) override;
    void SetUserProperty(const std::vector<std::string>& parametersString) override;
    void SetCurrentScreen(std::string_view screenName) override;
    void LogAdImpression(std::string_view adPlatform, std::string_view adSource, std::string_view adUnitName,
                         std::string_view adFormat, double revenue, std::string_view revenueCurrency) override;
    void LogSongStart(const SongDataModel& songData) override;
    void LogSongStart(const SongDataModel& songData, std::string_view songPlayType, std::string_view songMode) override;
    void LogSongEnd(const SongDataModel& songData, int songPercent, int lastNoteID, std::string_view reason) override;
};

/// services::Attribution() as the game calls it: every call goes to CV_MMPManager (made on
/// first use).
class AttributionService : public services::IAttribution {
public:
    void LogCurrencyEarn(std::string_view currencyName, int value, std::string_view source, int level) override;
    void LogCurrencySpend(std::string_view currencyName, int value, std::string_view itemName, int level) override;
    void LogEventAdsInterstitialShow(int level, std::string_view source) override;
    void LogEventAdsRewarded(int level, std::string_view source) override;
    void LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork, double eventRevenue,
                      std::string_view revenueCurrency) override;
    void LogEventLevelStart(int level, const std::vector<std::string>& parametersString) override;
    void LogEventLevelFail(int level, const std::vector<std::string>& parametersString) override;
    void LogEventLevelCompleted(int level, const std::vector<std::string>& parametersString) override;
    void LogEventUserJourney(std::string_view eventName, int level) override;
};

/// The analytics, remote-configuration and attribution of a run: the two SDKs made from the
/// settings, handed to FirebaseManager and CV_MMPManager, and both services installed for
/// the object's lifetime.
class AnalyticsServices {
public:
    explicit AnalyticsServices(const AnalyticsSettings& settings);
    // Defined in the source file, where the SDK types are complete; unique_ptr needs that to
    // delete them.
    ~AnalyticsServices();
    // A copy would share the managers' single SDK pointers, and the first destructor to run would
    // clear them for both.
    AnalyticsServices(const AnalyticsServices&) = delete;
    AnalyticsServices& operator=(const AnalyticsServices&) = delete;

    // The reference is valid only as long as this object lives.
    engine::sdk::analytics::AnalyticsSdk& AnalyticsSdk() { return *m_analyticsSdk; }
    engine::sdk::attribution::AttributionSdk& AttributionSdk() { return *m_attributionSdk; }

private:
    // The SDKs come first so that they are destroyed last, after the registrations and the
    // forwarding objects.
    std::unique_ptr<engine::sdk::analytics::AnalyticsSdk> m_analyticsSdk;
    std::unique_ptr<engine::sdk::attribution::AttributionSdk> m_attributionSdk;
    AnalyticsService m_analytics;
    AttributionService m_attribution;
    // Each registration is built from the forwarding object above it, so it must stay below that
    // object: built after it and removed before it is destroyed.
    services::ScopedService<services::IAnalytics> m_analyticsService{m_analytics};
    services::ScopedService<services::IAttribution> m_attributionService{m_attribution};
};
