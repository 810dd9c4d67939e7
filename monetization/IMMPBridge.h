#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/records/CVAdsMediation.h"

/// One receiver of the attribution wrapper's reports (CV_MMPManager fans every report out to
/// its bridges in order). Each operation returns false when the bridge could not take the
/// report; the wrapper logs that and goes on with the next bridge.
class IMMPBridge {
public:
    virtual ~IMMPBridge() = default;

    /// A short name for log lines.
    virtual std::string_view BridgeName() const = 0;

    virtual bool Initialize(std::string_view appID, std::string_view devKey) = 0;
    virtual bool LogEvent(std::string_view eventName) = 0;
    virtual bool LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) = 0;
    virtual bool LogAdRevenue(CVAdsMediation adsMediation, std::string_view monetizationNetwork, double eventRevenue,
                              std::string_view revenueCurrency) = 0;
    virtual bool LogIAPRevenue(std::string_view id, double eventRevenue, std::string_view revenueCurrency, int level,
                               std::string_view source) = 0;
    virtual bool LogEventLevelStart(int levelName, const std::vector<std::string>& parametersString) = 0;
    virtual bool LogEventLevelFail(int levelName, const std::vector<std::string>& parametersString) = 0;
    virtual bool LogEventLevelCompleted(int levelName, const std::vector<std::string>& parametersString) = 0;
    virtual bool LogEventUserJourney(std::string_view eventName, int level) = 0;
    virtual bool LogEventAdsInterstitialShow(int level, std::string_view placement) = 0;
    virtual bool LogEventAdsRewardedShow(int level, std::string_view placement) = 0;
    virtual bool LogCurrencyEarn(std::string_view currency, int value, std::string_view placement, int level) = 0;
    virtual bool LogCurrencySpend(std::string_view currency, int value, std::string_view source, int level) = 0;
    virtual bool LogEventTutorialComplete(std::string_view tutorialID) = 0;
    virtual bool LogEventLevelAchieved(int level, int score) = 0;
};
