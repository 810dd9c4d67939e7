#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct SongDataModel;

namespace services {

/// One analytics parameter: a name with a text, 64-bit integer or double value.
struct AnalyticsParameter {
    std::string Name;
    std::variant<std::string, int64_t, double> Value;
};

/// The analytics facade as the game calls it. The default drops every report.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;

    /// The analytics SDK is ready (events go out at once, not queued).
    virtual bool IsInitSuccess() const { return false; }
    /// Start-up may stop waiting for remote configuration (the built-in copy stays in use
    /// when nothing was fetched).
    virtual bool IsLoadRemoteCompleted() const { return true; }

    /// The event without parameters.
    virtual void LogEvent(std::string_view /*eventName*/) {}
    /// The event with one text parameter named "id".
    virtual void LogEvent(std::string_view /*eventName*/, std::string_view /*parameterValue*/) {}
    /// The event with one text parameter.
    virtual void LogEvent(std::string_view /*eventName*/, std::string_view /*parameterName*/,
                          std::string_view /*parameterValue*/) {}
    /// Entries taken as name, value, name, value, ...: one text parameter per pair.
    virtual void LogEvent(std::string_view /*eventName*/,
                          const std::vector<std::string>& /*parametersString*/) {}
    /// The event with the given ordered parameters.
    virtual void LogEvent(std::string_view /*eventName*/,
                          const std::vector<AnalyticsParameter>& /*parameters*/) {}
    /// An event counted per device, with name, value pairs.
    virtual void LogEventAccumulated(std::string_view /*eventName*/,
                                     const std::vector<std::string>& /*eventParams*/ = {}) {}

    /// One "song_star_pass" per newly gained star.
    virtual void LogPassStar(int /*oldStar*/, int /*newStar*/) {}
    virtual void LogVirtualCurrencyEarn(std::string_view /*currencyName*/, int64_t /*value*/,
                                        std::string_view /*source*/, int /*level*/) {}
    virtual void LogVirtualCurrencySpend(std::string_view /*currencyName*/, int64_t /*value*/,
                                         std::string_view /*itemName*/, int /*level*/) {}
    /// Name, value pairs of user properties.
    virtual void SetUserProperty(const std::vector<std::string>& /*parametersString*/) {}
    virtual void SetCurrentScreen(std::string_view /*screenName*/) {}
    /// One paid ad impression: the mediation's name as platform, the network, the unit, the
    /// format, the revenue and its currency.
    virtual void LogAdImpression(std::string_view /*adPlatform*/, std::string_view /*adSource*/,
                                 std::string_view /*adUnitName*/, std::string_view /*adFormat*/, double /*revenue*/,
                                 std::string_view /*revenueCurrency*/) {}

    /// Song start, short form.
    virtual void LogSongStart(const SongDataModel& /*songData*/) {}
    /// Song start, long form: the play type and mode are kept for the song's later events.
    virtual void LogSongStart(const SongDataModel& /*songData*/, std::string_view /*songPlayType*/,
                              std::string_view /*songMode*/) {}
    /// The end of a run: the song percentage reached, the tiles consumed and a reason.
    virtual void LogSongEnd(const SongDataModel& /*songData*/, int /*songPercent*/, int /*lastNoteID*/,
                            std::string_view /*reason*/) {}
};

}  // namespace services
