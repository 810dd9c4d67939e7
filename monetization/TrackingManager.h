#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/SingletonMono.h"
#include "framework/services/IAnalytics.h"

/// The one door to analytics. Every report becomes one event with ordered parameters, sent to
/// the analytics SDK at once when FirebaseManager::IsInitSuccess(), else kept in a queue that
/// event 22 (FirebaseInitSuccess) drains in order. The queue holds at most MAX_QUEUED_EVENTS:
/// beyond that the oldest event is dropped and the drops are counted in the log. Values worked
/// out here (connection status, counters, song orders) are fixed when the report is made.
/// Per-device counters and song orders live in the preferences store.
class TrackingManager : public SingletonMono<TrackingManager>, public services::IAnalytics {
public:
    static constexpr std::string_view LOG_TAG = "[Tracking]";
    static constexpr std::string_view USER_MEDIA_SOURCE = "media_source";
    static constexpr std::string_view USER_CAMPAIGN = "campaign";
    static constexpr std::string_view AD_PLATFORM_ADMOB = "Admob";
    /// Events kept while the SDK is not ready; a run that never gets it ready stays bounded.
    static constexpr std::size_t MAX_QUEUED_EVENTS = 1000;
    /// The highest checkpoint index that is logged.
    static constexpr int MAX_CHECKPOINT = 20;
    /// First-play orders above this are stored but not sent.
    static constexpr int MAX_SONG_ORDER_EVENT = 50;

    /// Called with each lifetime-value checkpoint event name when set.
    std::function<void(const std::string&)> OnLogLTVCheckpoint;

    // Readiness, from the analytics start-up.
    bool IsInitSuccess() const override;
    bool IsLoadRemoteCompleted() const override;

    // Sending core.
    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName, std::string_view parameterName,
                  std::string_view parameterValue) override;
    void LogEvent(std::string_view eventName, std::string_view parameterName, double parameterValue);
    void LogEvent(std::string_view eventName, const std::vector<services::AnalyticsParameter>& parameters) override;

    // Built on the core.
    void LogEvent(std::string_view eventName, std::string_view parameterValue) override;
    void LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) override;
    void LogEventAccumulated(std::string_view eventName, const std::vector<std::string>& eventParams = {}) override;
    /// "offline" when the device reports no network, else "online".
    std::string GetConnectStatus() const;
    /// The counter under the event name (0 when absent); stores it plus 1.
    int GetEventAccumulatedCount(std::string_view eventName);
    void LogAdImpression(std::string_view adPlatform, std::string_view adSource, std::string_view adUnitName,
                         std::string_view adFormat, double revenue, std::string_view revenueCurrency) override;
    void LogPassStar(int oldStar, int newStar) override;
    void LogLevelStart(int levelName);
    void LogLevelFail(int levelName);
    void LogLevelCompleted(int levelName);
    /// "checkpoint_NN" once per device; nothing above MAX_CHECKPOINT.
    void LogCheckpoint(int index);
    void LogEventUserJourney(std::string_view eventName, int level);
    void LogPurchase(std::string_view itemID, double revenue, std::string_view revenueCurrency, int dayPlayed,
                     int level);
    /// "LTV_D<day>_<checkpoint × 100, three digits at least>".
    void LogLTVCheckPoint(int day, double checkpoint);
    void LogAdsRewarded(std::string_view placement);
    void LogVirtualCurrencyEarn(std::string_view currencyName, int64_t value, std::string_view source,
                                int level) override;
    void LogVirtualCurrencySpend(std::string_view currencyName, int64_t value, std::string_view itemName,
                                 int level) override;
    void SetUserProperty(const std::vector<std::string>& parametersString) override;
    void SetCurrentScreen(std::string_view screenName) override;

    // Songs.
    void LogSongStart(const SongDataModel& songData) override;
    void LogSongStart(const SongDataModel& songData, std::string_view songPlayType, std::string_view songMode) override;
    void LogSongEvent(std::string_view eventName, const SongDataModel& songData);
    /// Gives the song its first-play order when it has none and sends "y_play_song_with_order_N"
    /// for orders up to MAX_SONG_ORDER_EVENT.
    void LogSongOrder(const SongDataModel& songData);
    /// The song's first-play order as text, given now when it had none.
    std::string GetSongOrder(int songID);
    void LogSongInformation(std::string_view eventName, int songID, std::string_view songName, int priceType,
                            std::string_view playType, std::string_view mode);
    void LogSongInformation(std::string_view eventName, int songID, std::string_view songName, int priceType,
                            std::string_view playType, std::string_view mode, int songProgress, int lastNote,
                            std::string_view reason);
    void LogSongCompleted(const SongDataModel& songData);
    void LogSongFail(const SongDataModel& songData, int songPercent, int lastNoteID, std::string_view reason);
    void LogSongEnd(const SongDataModel& songData, int songPercent, int lastNoteID, std::string_view reason) override;

    /// Sends every queued event in order (event 22).
    void OnLogFirebaseQueueEvent();
    std::size_t QueuedCount() const { return m_queueActionFirebase.size(); }
    std::size_t DroppedCount() const { return m_droppedEvents; }
    const std::optional<std::string>& SongPlayType() const { return m_songPlayType; }
    const std::optional<std::string>& SongMode() const { return m_songMode; }

    /// Decimal text of a number, independent of the locale.
    static std::string NumberText(int64_t value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct QueuedEvent {
        std::string name;
        std::vector<services::AnalyticsParameter> parameters;
    };
    void Send(std::string name, std::vector<services::AnalyticsParameter> parameters);
    void SendNow(const std::string& name, const std::vector<services::AnalyticsParameter>& parameters);
    /// n stored under `key` (0 when absent), which then holds n + 1.
    static int TakeCounter(const std::string& key);

    std::deque<QueuedEvent> m_queueActionFirebase;
    std::size_t m_droppedEvents = 0;
    std::optional<std::string> m_songPlayType;
    std::optional<std::string> m_songMode;
    ListenerToken m_firebaseInitToken;
};
