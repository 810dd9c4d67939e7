#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/records/CVAdsMediation.h"

namespace services {

/// The install-attribution wrapper as the game calls it. The default drops every report.
class IAttribution {
public:
    virtual ~IAttribution() = default;

    virtual void LogCurrencyEarn(std::string_view /*currencyName*/, int /*value*/,
                                 std::string_view /*source*/, int /*level*/) {}
    virtual void LogCurrencySpend(std::string_view /*currencyName*/, int /*value*/,
                                  std::string_view /*itemName*/, int /*level*/) {}
    /// An interstitial was shown, with the player's level and the placement.
    virtual void LogEventAdsInterstitialShow(int /*level*/, std::string_view /*source*/) {}
    /// A rewarded ad was shown, with the player's level and the placement.
    virtual void LogEventAdsRewarded(int /*level*/, std::string_view /*source*/) {}
    /// One paid ad impression.
    virtual void LogAdRevenue(CVAdsMediation /*adsMediation*/, std::string_view /*monetizationNetwork*/,
                              double /*eventRevenue*/, std::string_view /*revenueCurrency*/) {}
    /// A level started, failed or completed, with extra name, value pairs.
    virtual void LogEventLevelStart(int /*level*/, const std::vector<std::string>& /*parametersString*/) {}
    virtual void LogEventLevelFail(int /*level*/, const std::vector<std::string>& /*parametersString*/) {}
    virtual void LogEventLevelCompleted(int /*level*/, const std::vector<std::string>& /*parametersString*/) {}
    /// A step of the player's journey, with the player's level.
    virtual void LogEventUserJourney(std::string_view /*eventName*/, int /*level*/) {}
};

}  // namespace services
