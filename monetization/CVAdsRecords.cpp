/*
 * Builds log text for ad errors and paid impressions, and turns an ad view's placement into the
 * mediation SDK's own type.
 */
#include <charconv>
#include <cstdio>

#include "monetization/CVAdsSettings.h"

std::string CVAdError::ToString() const {
    return "ID: " + AdID + "\n Error by: " + Message;
}

namespace {
/// General-format decimal text of a double, independent of the locale: the shortest text
/// that reads back to the same value.
std::string GeneralNumber(double value) {
    // Larger than the shortest text of any double, so the "0" below is only a fallback.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    if (ec != std::errc{})
        return "0";
    // to_chars writes no terminating zero, so end marks where the text stops.
    return std::string(buffer, end);
}
}  // namespace

std::string CVAdImpressionData::ToString() const {
    // A value without a name prints as Unknown.
    std::string mediation(engine::EnumName(Mediation).value_or("Unknown"));
    return "[AdInfo Mediation " + mediation + ", ID: " + UnitName + ", networkName: " + NetworkName +
           ", placement: " + Placement + ", revenue: " + GeneralNumber(Revenue) + "]";
}

engine::sdk::mediation::AdViewConfiguration CVAdViewConfiguration::ToMaxAdViewConfiguration() const {
    using engine::sdk::mediation::AdViewConfiguration;
    // A configuration built from a point still has Position at TopLeft, so the flag must be tested
    // first.
    if (UseCoordinates)
        return AdViewConfiguration::AtPoint(XCoordinate, YCoordinate);
    return AdViewConfiguration::At(Position);
}
