/*
 * Forwards the game's reports to the tracking and attribution managers, and ties those managers to
 * the SDK objects of a run. Each report method hands a small callable to one of two helpers, which
 * looks up the manager afresh and runs the callable before returning, so the forwarding classes
 * keep no state between calls. The two status queries return a value and therefore go to
 * FirebaseManager without a helper. The constructor of AnalyticsServices lends the SDKs to the
 * managers as raw pointers, and its destructor withdraws them before the SDKs are destroyed.
 */
#include "monetization/AnalyticsServices.h"

#include "monetization/CV_MMPManager.h"
#include "monetization/FirebaseManager.h"
#include "monetization/TrackingManager.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/attribution/AttributionSdk.h"

namespace {
template <class F>
void WithTracking(F&& f) {
    // The instance is looked up on every call rather than cached, so no stale pointer can be kept
    // here. When it is null the callable never runs, and the report is neither queued nor sent
    // later.
    if (TrackingManager* tracking = TrackingManager::Instance())
        f(*tracking);
}
// Same pattern for CV_MMPManager. The callable runs before this returns, which is why the lambdas
// below may capture by reference; deferring it would leave their string_view and reference
// arguments dangling.
template <class F>
void WithAttribution(F&& f) {
    if (CV_MMPManager* attribution = CV_MMPManager::Instance())
        f(*attribution);
}
}  // namespace

// Goes through a static function, so unlike the next query it has no instance to test for null.
bool AnalyticsService::IsInitSuccess() const {
    return FirebaseManager::IsInitSuccess();
}
bool AnalyticsService::IsLoadRemoteCompleted() const {
    FirebaseManager* firebase = FirebaseManager::Instance();
    // A missing manager counts as completed, so a caller that waits for the remote values is not
    // held up by an object that does not exist. True therefore does not prove that any values were
    // fetched.
    return firebase == nullptr || firebase->IsLoadRemoteCompleted();
}
void AnalyticsService::LogEvent(std::string_view eventName) {
    WithTracking([&](TrackingManager& t) { t.LogEvent(eventName); });
}
// The value travels without a parameter name here; the overload with three strings is the one that
// carries a name as well.
void AnalyticsService::LogEvent(std::string_view eventName, std::string_view parameterValue) {
    WithTracking([&](TrackingManager& t) { t.LogEvent(eventName, parameterValue); });
}
void AnalyticsService::LogEvent(std::string_view eventName, std::string_view parameterName,
                                std::string_view parameterValue) {
    WithTracking([&](TrackingManager& t) { t.LogEvent(eventName, parameterName, parameterValue); });
}
void AnalyticsService::LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) {
    WithTracking([&](TrackingManager& t) { t.LogEvent(eventName, parametersString); });
}
void AnalyticsService::LogEvent(std::string_view eventName,
                                const std::vector<services::AnalyticsParameter>& parameters) {
    WithTracking([&](TrackingManager& t) { t.LogEvent(eventName, parameters); });
}
void AnalyticsService::LogEventAccumulated(std::string_view eventName, const std::vector<std::string>& eventParams) {
    WithTracking([&](TrackingManager& t) { t.LogEventAccumulated(eventName, eventParams); });
}
// Both arguments are plain ints, so swapping them would still compile; the old count goes first.
void AnalyticsService::LogPassStar(int oldStar, int newStar) {
    WithTracking([&](TrackingManager& t) { t.LogPassStar(oldStar, newStar); });
}
// The amount is 64-bit here but a plain int in AttributionService::LogCurrencyEarn. An amount of
// 3,000,000,000 fits this call, yet exceeds the 2,147,483,647 limit of a 32-bit int there.
void AnalyticsService::LogVirtualCurrencyEarn(std::string_view currencyName, int64_t value, std::string_view source,
                                              int level) {
    WithTracking([&](TrackingManager& t) { t.LogVirtualCurrencyEarn(currencyName, value, source, level); });
}
void AnalyticsService::LogVirtualCurrencySpend(std::string_view currencyName, int64_t value,
                                               std::string_view itemName, int level) {
    WithTracking([&](TrackingManager& t) { t.LogVirtualCurrencySpend(currencyName, value, itemName, level); });
}
void AnalyticsService::SetUserProperty(const std::vector<std::string>& parametersString) {
    WithTracking([&](TrackingManager& t) { t.SetUserProperty(parametersString); });
}
void AnalyticsService::SetCurrentScreen(std::string_view screenName) {
    WithTracking([&](TrackingManager& t) { t.SetCurrentScreen(screenName); });
}
void AnalyticsService::LogAdImpression(std::string_view adPlatform, std::string_view adSource,
                                       std::string_view adUnitName, std::string_view adFormat, double revenue,
                                       std::string_view revenueCurrency) {
    WithTracking([&](TrackingManager& t) {
        t.LogAdImpression(adPlatform, adSource, adUnitName, adFormat, revenue, revenueCurrency);
    });
}
void AnalyticsService::LogSongStart(const SongDataModel& songData) {
    WithTracking([&](TrackingManager& t) { t.LogSongStart(songData); });
}
void AnalyticsService::LogSongStart(const SongDataModel& songData, std::string_view songPlayType,
                                    std::string_view songMode) {
    WithTracking([&](TrackingManager& t) { t.LogSongStart(songData, songPlayType, songMode); });
}
void AnalyticsService::LogSongEnd(const SongDataModel& songData, int songPercent, int lastNoteID,
                                  std::string_view reason) {
    WithTracking([&](TrackingManager& t) { t.LogSongEnd(songData, songPercent, lastNoteID, reason); });
}

// Reaches the attribution manager only. Nothing here passes the report on to TrackingManager, so a
// caller that wants it in both places makes both calls.
void AttributionService::LogCurrencyEarn(std::string_view currencyName, int value, std::string_view source,
                                         int level) {
    WithAttribution([&](CV_MMPManager& m) { m.LogCurrencyEarn(currencyName, value, source, level); });
}
void AttributionService::LogCurrencySpend(std::string_view currencyName, int value, std::string_view itemName,
                                          int level) {
    WithAttribution([&](CV_MMPManager& m) { m.LogCurrencySpend(currencyName, value, itemName, level); });
}
void AttributionService::LogEventAdsInterstitialShow(int level, std::string_view source) {
    WithAttribution([&](CV_MMPManager& m) { m.LogEventAdsInterstitialShow(level, source); });
}
void AttributionService::LogEventAdsRewarded(int level, std::string_view source) {
    WithAttribution([&](CV_MMPManager& m) { m.LogEventAdsRewarded(level, source); });
}
void AttributionService::LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork,
                                      double eventRevenue, std::string_view revenueCurrency) {
    WithAttribution(
        [&](CV_MMPManager& m) { m.LogAdRevenue(adsMediation, monetizationNetwork, eventRevenue, revenueCurrency); });
}
void AttributionService::LogEventLevelStart(int level, const std::vector<std::string>& parametersString) {
    WithAttribution([&](CV_MMPManager& m) { m.LogEventLevelStart(level, parametersString); });
}
void AttributionService::LogEventLevelFail(int level, const std::vector<std::string>& parametersString) {
    WithAttribution([&](CV_MMPManager& m) { m.LogEventLevelFail(level, parametersString); });
}
void AttributionService::LogEventLevelCompleted(int level, const std::vector<std::string>& parametersString) {
    WithAttribution([&](CV_MMPManager& m) { m.LogEventLevelCompleted(level, parametersString); });
}
void AttributionService::LogEventUserJourney(std::string_view eventName, int level) {
    WithAttribution([&](CV_MMPManager& m) { m.LogEventUserJourney(eventName, level); });
}

// The members are built before the body runs, in the order the header declares them: SDKs,
// forwarding objects, then service registrations. The services are thus already in place when the
// body connects the managers.
AnalyticsServices::AnalyticsServices(const AnalyticsSettings& settings)
    : m_analyticsSdk(std::make_unique<engine::sdk::analytics::AnalyticsSdk>(
          engine::sdk::analytics::RemoteSource::Parse(settings.RemoteValues), settings.RemoteFetchTimeoutSeconds)),
      m_attributionSdk(std::make_unique<engine::sdk::attribution::AttributionSdk>()) {
    // The manager gets a bare pointer while ownership stays with m_analyticsSdk, hence the
    // matching reset in the destructor.
    FirebaseManager::UseSdk(m_analyticsSdk.get());
    CV_MMPSetup setup;
    setup.AppID = settings.AttributionAppID;
    setup.DevKey = settings.AttributionDevKey;
    setup.Debug = settings.AttributionDebug;
    // The setup is handed over before the SDK, so the manager already has its identifiers and
    // debug flag when the SDK arrives. The local is moved from and must not be read afterwards.
    CV_MMPManager::Configure(std::move(setup));
    CV_MMPManager::UseSdk(m_attributionSdk.get());
}

// The body of a destructor runs before any member is destroyed, so both managers drop their
// pointers while the SDKs still exist. The registrations go next and the SDKs last, in reverse
// order of declaration.
AnalyticsServices::~AnalyticsServices() {
    FirebaseManager::UseSdk(nullptr);
    CV_MMPManager::UseSdk(nullptr);
    // Replaces the stored setup with a default one, so the values of this run do not carry over to
    // a later one.
    CV_MMPManager::Configure(CV_MMPSetup{});
}
