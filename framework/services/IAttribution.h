#pragma once

#include <string_view>

namespace services {

/// The install-attribution wrapper as the game calls it. The default drops every report.
class IAttribution {
public:
    virtual ~IAttribution() = default;

    virtual void LogCurrencyEarn(std::string_view /*currencyName*/, int /*value*/,
                                 std::string_view /*source*/, int /*level*/) {}
    virtual void LogCurrencySpend(std::string_view /*currencyName*/, int /*value*/,
                                  std::string_view /*itemName*/, int /*level*/) {}
};

}  // namespace services
