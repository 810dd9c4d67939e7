#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "monetization/IMMPBridge.h"
#include "platform/runtime/Component.h"

namespace engine::sdk::attribution {
class AttributionSdk;
}

/// The bridge to the install-attribution SDK. It turns each report into one SDK event with
/// text values (numbers in locale-independent decimal text) and passes the SDK's conversion
/// data to the wrapper.
class CV_MMPAttributionBridge : public engine::Component, public IMMPBridge {
public:
    static constexpr std::string_view LOG_TAG = "[MMPManager][Attribution] ";

    /// The SDK to speak to (not owned); without one the bridge makes its own at Initialize.
    void UseSdk(engine::sdk::attribution::AttributionSdk* sdk) { m_sdk = sdk; }
    engine::sdk::attribution::AttributionSdk* Sdk() const { return m_sdk; }

    std::string_view BridgeName() const override { return "attribution SDK"; }
    bool Initialize(std::string_view appID, std::string_view devKey) override;
    bool LogEvent(std::string_view eventName) override;
    bool LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) override;
    bool LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork, double eventRevenue,
                      std::string_view revenueCurrency) override;
    bool LogIAPRevenue(std::string_view id, double eventRevenue, std::string_view revenueCurrency, int level,
                       std::string_view source) override;
    bool LogEventLevelStart(int levelName, const std::vector<std::string>& parametersString) override;
    bool LogEventLevelFail(int levelName, const std::vector<std::string>& parametersString) override;
    bool LogEventLevelCompleted(int levelName, const std::vector<std::string>& parametersString) override;
    bool LogEventUserJourney(std::string_view eventName, int level) override;
    bool LogEventAdsInterstitialShow(int level, std::string_view placement) override;
    bool LogEventAdsRewardedShow(int level, std::string_view placement) override;
    bool LogCurrencyEarn(std::string_view currency, int value, std::string_view placement, int level) override;
    bool LogCurrencySpend(std::string_view currency, int value, std::string_view source, int level) override;
    bool LogEventTutorialComplete(std::string_view tutorialID) override;
    bool LogEventLevelAchieved(int level, int score) override;

    /// Conversion data from the SDK: a JSON object whose "media_source" and "campaign" go to
    /// the wrapper. Empty text does nothing; text that is not a JSON object is logged.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& /*error*/) {}
    void onAppOpenAttribution(const std::string& /*attributionData*/) {}
    void onAppOpenAttributionFailure(const std::string& /*error*/) {}

    /// The revenue as a purchase report writes it: the shortest text of the number with two
    /// more decimal places (0.99 gives "0.9900", 2 gives "2.00").
    static std::string PurchaseRevenueText(double revenue);
    /// The mediation network's code for the SDK: 1 Admob, 2 IronSource, 3 any other.
    static int MediationNetworkCode(CVAdsMediation mediation);

private:
    bool Send(std::string_view eventName, std::vector<std::pair<std::string, std::string>> values);
    bool LevelEvent(std::string_view eventName, int level, const std::vector<std::string>& parametersString);

    engine::sdk::attribution::AttributionSdk* m_sdk = nullptr;
    std::shared_ptr<engine::sdk::attribution::AttributionSdk> m_ownSdk;
};
