/*
 * Turns happenings in the game into analytics events, and passes some of them on to the
 * attribution service as well. The Log methods build a name and parameters and end in Send, which
 * delivers at once when Firebase is ready and otherwise queues the event until FirebaseInitSuccess
 * flushes the queue. Counters, song order numbers and once-only checkpoint marks live in
 * PlayerPrefs, so they carry over between launches. The play type and mode given at song start are
 * kept in the object and reused by the completed, fail and end events, so the start has to be
 * logged first.
 */
#include "monetization/TrackingManager.h"

#include <charconv>
#include <cmath>

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/records/SongDataModel.h"
#include "framework/services/Services.h"
#include "monetization/FirebaseManager.h"
#include "monetization/TrackingEventName.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "profile/ProfileManager.h"

using services::AnalyticsParameter;
using Name = TrackingEventName;
using Param = TrackingEventParameterName;

namespace {

AnalyticsParameter Text(std::string_view name, std::string_view value) {
    return AnalyticsParameter{std::string(name), std::string(value)};
}
AnalyticsParameter Integer(std::string_view name, int64_t value) {
    return AnalyticsParameter{std::string(name), value};
}
AnalyticsParameter Real(std::string_view name, double value) {
    return AnalyticsParameter{std::string(name), value};
}

/// The number with at least `digits` digits (leading zeros), a minus sign in front.
std::string Padded(int64_t value, int digits) {
    // The digits are padded without the sign: with two digits, -5 gives -05, 7 gives 07, and 123
    // stays 123.
    std::string text = TrackingManager::NumberText(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

std::string PriceTypeText(int priceType) {
    // A value with no name in PriceType is sent as its number, so an unknown price type still
    // shows up in the event.
    if (auto name = engine::EnumName(static_cast<PriceType>(priceType)))
        return std::string(*name);
    return TrackingManager::NumberText(priceType);
}

}  // namespace

std::string TrackingManager::NumberText(int64_t value) {
    // to_chars writes no terminating null, so the string is cut at result.ptr. The longest int64_t
    // text has 20 characters, sign included, and fits the buffer.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool TrackingManager::IsInitSuccess() const {
    return FirebaseManager::IsInitSuccess();
}

bool TrackingManager::IsLoadRemoteCompleted() const {
    FirebaseManager* firebase = FirebaseManager::Instance();
    return firebase != nullptr && firebase->IsLoadRemoteCompleted();
}

void TrackingManager::OnEnable() {
    m_firebaseInitToken = EventDispatcherExtension::RegisterListener(
        this, CVEventID::FirebaseInitSuccess, [this](const EventParam&) { OnLogFirebaseQueueEvent(); });
}

void TrackingManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_firebaseInitToken);
}

void TrackingManager::SendNow(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    engine::sdk::analytics::AnalyticsSdk* sdk = FirebaseManager::Sdk();
    if (sdk == nullptr)
        return;
    std::vector<engine::sdk::analytics::Parameter> converted;
    converted.reserve(parameters.size());
    for (const AnalyticsParameter& parameter : parameters) {
        engine::sdk::analytics::Parameter out;
        out.Name = parameter.Name;
        std::visit([&](const auto& value) { out.Value = value; }, parameter.Value);
        converted.push_back(std::move(out));
    }
    sdk->LogEvent(name, converted);
}

void TrackingManager::Send(std::string name, std::vector<AnalyticsParameter> parameters) {
    if (FirebaseManager::IsInitSuccess()) {
        SendNow(name, parameters);
        return;
    }
    // The queue holds at most MAX_QUEUED_EVENTS: one old event leaves before the new one enters,
    // so the latest events survive a long wait.
    if (m_queueActionFirebase.size() >= MAX_QUEUED_EVENTS) {
        m_queueActionFirebase.pop_front();
        ++m_droppedEvents;
        // Warns at the first drop and then once per MAX_QUEUED_EVENTS drops; a line for each drop
        // would flood the log.
        if (m_droppedEvents == 1 || m_droppedEvents % MAX_QUEUED_EVENTS == 0) {
            engine::Log::Warning(LOG_TAG, "analytics is not ready and its queue is full (" +
                                              NumberText(static_cast<int64_t>(MAX_QUEUED_EVENTS)) + " events): " +
                                              NumberText(static_cast<int64_t>(m_droppedEvents)) +
                                              " oldest events dropped so far");
        }
    }
    m_queueActionFirebase.push_back(QueuedEvent{std::move(name), std::move(parameters)});
}

void TrackingManager::OnLogFirebaseQueueEvent() {
    while (!m_queueActionFirebase.empty()) {
        QueuedEvent event = std::move(m_queueActionFirebase.front());
        m_queueActionFirebase.pop_front();
        SendNow(event.name, event.parameters);
    }
    if (m_droppedEvents > 0) {
        engine::Log::Warning(LOG_TAG, NumberText(static_cast<int64_t>(m_droppedEvents)) +
                                          " events were dropped while analytics was not ready");
    }
}

void TrackingManager::LogEvent(std::string_view eventName) {
    Send(std::string(eventName), {});
}

void TrackingManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                               std::string_view parameterValue) {
    Send(std::string(eventName), {Text(parameterName, parameterValue)});
}

void TrackingManager::LogEvent(std::string_view eventName, std::string_view parameterName, double parameterValue) {
    Send(std::string(eventName), {Real(parameterName, parameterValue)});
}

void TrackingManager::LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) {
    Send(std::string(eventName), parameters);
}

void TrackingManager::LogEvent(std::string_view eventName, std::string_view parameterValue) {
    LogEvent(eventName, Param::ID, parameterValue);
}

void TrackingManager::LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) {
    std::vector<AnalyticsParameter> parameters;
    // Names and values alternate. The bound on i + 1 leaves out a last name without a value: a, b,
    // c gives only the pair a and b.
    for (std::size_t i = 0; i + 1 < parametersString.size(); i += 2)
        parameters.push_back(Text(parametersString[i], parametersString[i + 1]));
    Send(std::string(eventName), std::move(parameters));
}

// Returns the count before this call and stores one more, so the first call for a key gives 0 and
// the next 1. At INT32_MAX the stored number stays put and does not overflow.
int TrackingManager::TakeCounter(const std::string& key) {
    const int32_t n = engine::PlayerPrefs::GetInt(key, 0);
    engine::PlayerPrefs::SetInt(key, n == INT32_MAX ? n : n + 1);
    return n;
}

void TrackingManager::LogEventAccumulated(std::string_view eventName, const std::vector<std::string>& eventParams) {
    // An odd list drops the whole event and leaves its counter alone, unlike the string-list
    // LogEvent, which sends the complete pairs.
    if (eventParams.size() % 2 != 0)
        return;
    std::vector<AnalyticsParameter> parameters;
    for (std::size_t i = 0; i + 1 < eventParams.size(); i += 2)
        parameters.push_back(Text(eventParams[i], eventParams[i + 1]));
    parameters.push_back(Text(Param::CONNECTION, GetConnectStatus()));
    parameters.push_back(Integer(Param::ACCUMULATED_COUNT, TakeCounter(std::string(eventName))));
    LogEvent(eventName, parameters);
}

std::string TrackingManager::GetConnectStatus() const {
    return std::string(engine::net::Reachability::Get() == engine::net::NetworkReachability::NotReachable
                           ? TrackingEventParameterValue::OFFLINE
                           : TrackingEventParameterValue::ONLINE);
}

int TrackingManager::GetEventAccumulatedCount(std::string_view eventName) {
    // Reading the count also uses it up: after a result of 4, the next call or the next
    // LogEventAccumulated for this event gets 5.
    return TakeCounter(std::string(eventName));
}

void TrackingManager::LogAdImpression(std::string_view adPlatform, std::string_view adSource,
                                      std::string_view adUnitName, std::string_view adFormat, double revenue,
                                      std::string_view revenueCurrency) {
    const std::vector<AnalyticsParameter> parameters{
        Text(Param::AD_PLATFORM, adPlatform), Text(Param::AD_SOURCE, adSource),
        Text(Param::AD_UNIT_NAME, adUnitName), Text(Param::AD_FORMAT, adFormat),
        Real(Param::VALUE, revenue),          Text(Param::CURRENCY, revenueCurrency)};
    LogEvent(Name::CV_AD_IMPRESSION, parameters);
    // Impressions from other platforms are logged under both names with the same parameters; those
    // of AD_PLATFORM_ADMOB go out only under CV_AD_IMPRESSION.
    if (adPlatform != AD_PLATFORM_ADMOB)
        LogEvent(Name::AD_IMPRESSION, parameters);
}

void TrackingManager::LogPassStar(int oldStar, int newStar) {
    // newStar is used as the number of stars to log, not as the new total: with oldStar 1 and
    // newStar 2, the events carry 2 and 3. Zero or less logs nothing.
    for (int i = 0; i < newStar; ++i)
        LogEvent(Name::SONG_STAR_PASS, NumberText(static_cast<int64_t>(oldStar) + i + 1));
}

void TrackingManager::LogLevelStart(int levelName) {
    LogEvent(Name::LEVEL_START, Param::LEVEL, NumberText(levelName));
    // The attribution call is made at once, even when the analytics event above has to wait in the
    // queue.
    services::Attribution().LogEventLevelStart(levelName, {});
}

void TrackingManager::LogLevelFail(int levelName) {
    LogEvent(Name::LEVEL_FAIL, Param::LEVEL, NumberText(levelName));
    services::Attribution().LogEventLevelFail(levelName, {});
}

void TrackingManager::LogLevelCompleted(int levelName) {
    LogEvent(Name::LEVEL_COMPLETED, Param::LEVEL, NumberText(levelName));
    services::Attribution().LogEventLevelCompleted(levelName, {});
    // The level number doubles as the checkpoint index, so completing level 7 for the first time
    // also logs checkpoint_07, provided MAX_CHECKPOINT allows it.
    LogCheckpoint(levelName);
}

void TrackingManager::LogCheckpoint(int index) {
    if (index > MAX_CHECKPOINT)
        return;
    // The event name is also the PlayerPrefs key that marks it as logged, so a change to the name
    // or its padding would let old checkpoints log again.
    const std::string name = "checkpoint_" + Padded(index, 2);
    if (engine::PlayerPrefs::GetInt(name, 0) != 0)
        return;
    engine::PlayerPrefs::SetInt(name, 1);
    LogEvent(name);
}

void TrackingManager::LogEventUserJourney(std::string_view eventName, int level) {
    LogEvent(eventName);
    // A level of zero or less asks for the profile's level; without a profile the given value goes
    // through unchanged. Only the attribution call carries the level.
    if (level <= 0) {
        ProfileManager* profile = ProfileManager::Instance();
        level = profile != nullptr ? profile->Level() : level;
    }
    services::Attribution().LogEventUserJourney(eventName, level);
}

void TrackingManager::LogPurchase(std::string_view itemID, double revenue, std::string_view revenueCurrency,
                                  int dayPlayed, int level) {
    LogEvent(Name::CV_PURCHASE,
             std::vector<AnalyticsParameter>{Text(Param::ID, itemID), Real(Param::VALUE, revenue),
                                             Text(Param::CURRENCY, revenueCurrency),
                                             Text(Param::LEVEL, NumberText(level)),
                                             Text(Param::DAY_PLAYED, NumberText(dayPlayed))});
}

void TrackingManager::LogLTVCheckPoint(int day, double checkpoint) {
    // Hundredths are rounded, not cut: 0.29 * 100 is slightly below 29 in binary and would become
    // 28. For day 7 it gives LTV_D7_029, and 1.5 gives LTV_D7_150.
    const double hundredths = std::round(checkpoint * 100.0);
    // Converting a NaN, an infinity or a number beyond the range of int64_t to an integer is
    // undefined, so such values become 0 and the name ends in 000.
    const int64_t whole = std::isfinite(hundredths) && std::fabs(hundredths) < 1e15 ? static_cast<int64_t>(hundredths) : 0;
    const std::string name = "LTV_D" + NumberText(day) + "_" + Padded(whole, 3);
    LogEvent(name);
    if (OnLogLTVCheckpoint)
        OnLogLTVCheckpoint(name);
}

void TrackingManager::LogAdsRewarded(std::string_view placement) {
    LogEvent(std::string(Name::VIEW_ADS_TO) + std::string(placement));
}

void TrackingManager::LogVirtualCurrencyEarn(std::string_view currencyName, int64_t value, std::string_view source,
                                             int level) {
    LogEvent(Name::EARN_VIRTUAL_CURRENCY,
             std::vector<AnalyticsParameter>{Text(Param::VIRTUAL_CURRENCY_NAME, currencyName),
                                             Integer(Param::VALUE, value), Text(Param::SOURCE, source),
                                             Integer(Param::LEVEL, level)});
    // The analytics event carries the full 64-bit value, while the attribution call gets a 32-bit
    // one made from the low 32 bits. Amounts within the int32_t range arrive unchanged.
    services::Attribution().LogCurrencyEarn(currencyName, static_cast<int32_t>(static_cast<uint32_t>(value)), source,
                                            level);
}

void TrackingManager::LogVirtualCurrencySpend(std::string_view currencyName, int64_t value,
                                              std::string_view itemName, int level) {
    LogEvent(Name::SPEND_VIRTUAL_CURRENCY,
             std::vector<AnalyticsParameter>{Text(Param::VIRTUAL_CURRENCY_NAME, currencyName),
                                             Integer(Param::VALUE, value), Text(Param::ITEM_NAME, itemName),
                                             Integer(Param::LEVEL, level)});
    services::Attribution().LogCurrencySpend(currencyName, static_cast<int32_t>(static_cast<uint32_t>(value)),
                                             itemName, level);
}

void TrackingManager::SetUserProperty(const std::vector<std::string>& parametersString) {
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->AwaitSetUserProperty(parametersString);
}

void TrackingManager::SetCurrentScreen(std::string_view screenName) {
    if (FirebaseManager* firebase = FirebaseManager::Instance())
        firebase->SetCurrentScreen(screenName);
}

void TrackingManager::LogSongEvent(std::string_view eventName, const SongDataModel& songData) {
    LogEvent(eventName, std::vector<AnalyticsParameter>{Text(Param::SONG_NAME, songData.SongNameDownload),
                                                        Text(Param::SONG_ORDER, GetSongOrder(songData.ID))});
}

// This form leaves the stored play type and mode as they were, and tells attribution and the
// profile about the start. The three-argument form stores both values but calls neither of those
// two.
void TrackingManager::LogSongStart(const SongDataModel& songData) {
    LogSongEvent(Name::SONG_START, songData);
    services::Attribution().LogEventLevelStart(0, {});
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->OnLevelStart();
}

void TrackingManager::LogSongStart(const SongDataModel& songData, std::string_view songPlayType,
                                   std::string_view songMode) {
    // Kept for LogSongCompleted, LogSongFail and LogSongEnd, which take no play type or mode of
    // their own. An empty mode is stored as NORMAL, an empty play type as it is.
    m_songPlayType = std::string(songPlayType);
    m_songMode = songMode.empty() ? std::string(TrackingEventParameterValue::NORMAL) : std::string(songMode);
    // Must come before LogSongInformation: that call numbers the song through GetSongOrder, and
    // LogSongOrder does nothing for a song that already has a number.
    LogSongOrder(songData);
    LogSongInformation(Name::SONG_START, songData.ID, songData.SongNameDownload,
                       static_cast<int>(songData.Price.Type), *m_songPlayType, *m_songMode);
}

// Numbers songs in the order they are first seen here, and reads the stored number from then on.
// The first call for a song writes to PlayerPrefs, so merely building an event's parameters can
// assign a number.
std::string TrackingManager::GetSongOrder(int songID) {
    const std::string key = std::string(CVPlayerPrefsDefine::PLAY_SONG_WITH_ORDER) + NumberText(songID);
    int32_t order = engine::PlayerPrefs::GetInt(key, 0);
    // Zero means not numbered yet. If the highest number so far is 4, this song gets 5, and 5 is
    // stored both as the new highest and under the song's own key.
    if (order == 0) {
        const int32_t max = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::MAX_INDEX_OF_SONG, 0);
        order = max == INT32_MAX ? max : max + 1;
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::MAX_INDEX_OF_SONG, order);
        engine::PlayerPrefs::SetInt(key, order);
    }
    return NumberText(order);
}

void TrackingManager::LogSongOrder(const SongDataModel& songData) {
    const std::string key = std::string(CVPlayerPrefsDefine::PLAY_SONG_WITH_ORDER) + NumberText(songData.ID);
    if (engine::PlayerPrefs::GetInt(key, 0) != 0)
        return;
    const std::string order = GetSongOrder(songData.ID);
    // Reads back the number GetSongOrder has just stored, as an integer for the comparison. Songs
    // above MAX_SONG_ORDER_EVENT keep their number but log no event, which limits how many event
    // names can arise.
    if (engine::PlayerPrefs::GetInt(key, 0) <= MAX_SONG_ORDER_EVENT) {
        LogEvent(std::string(Name::PLAY_SONG_WITH_ORDER) + "_" + order, Param::SONG_NAME,
                 songData.SongNameDownload);
    }
}

void TrackingManager::LogSongInformation(std::string_view eventName, int songID, std::string_view songName,
                                         int priceType, std::string_view playType, std::string_view mode) {
    // One counter per event and song: the start and the end of song 12 count separately, and so
    // does the start of song 13.
    const std::string counterKey = std::string(eventName) + "_" + NumberText(songID);
    std::vector<AnalyticsParameter> parameters{Text(Param::SONG_NAME, songName),
                                               Text(Param::SONG_MODE, mode),
                                               Text(Param::SONG_UNLOCK_TYPE, PriceTypeText(priceType)),
                                               Text(Param::SONG_PLAY_TYPE, playType),
                                               Text(Param::SONG_ORDER, GetSongOrder(songID)),
                                               Text(Param::CONNECTION, GetConnectStatus())};
    parameters.push_back(Integer(Param::ACCUMULATED_COUNT, TakeCounter(counterKey)));
    LogEvent(eventName, parameters);
}

void TrackingManager::LogSongInformation(std::string_view eventName, int songID, std::string_view songName,
                                         int priceType, std::string_view playType, std::string_view mode,
                                         int songProgress, int lastNote, std::string_view reason) {
    const std::string counterKey = std::string(eventName) + "_" + NumberText(songID);
    std::vector<AnalyticsParameter> parameters{Text(Param::SONG_NAME, songName),
                                               Text(Param::SONG_UNLOCK_TYPE, PriceTypeText(priceType)),
                                               Text(Param::SONG_PLAY_TYPE, playType),
                                               Text(Param::SONG_MODE, mode),
                                               Text(Param::SONG_ORDER, GetSongOrder(songID)),
                                               Integer(Param::SONG_PROGRESS, songProgress),
                                               Integer(Param::SONG_LAST_NOTE, lastNote),
                                               Text(Param::DIE_REASON, reason),
                                               Text(Param::CONNECTION, GetConnectStatus())};
    parameters.push_back(Integer(Param::ACCUMULATED_COUNT, TakeCounter(counterKey)));
    LogEvent(eventName, parameters);
}

void TrackingManager::LogSongCompleted(const SongDataModel& songData) {
    // If the three-argument LogSongStart has not run on this object, play type and mode are sent
    // as empty text.
    LogSongInformation(Name::SONG_COMPLETED, songData.ID, songData.SongNameDownload,
                       static_cast<int>(songData.Price.Type), m_songPlayType.value_or(""), m_songMode.value_or(""));
}

void TrackingManager::LogSongFail(const SongDataModel& songData, int songPercent, int lastNoteID,
                                  std::string_view reason) {
    LogSongInformation(Name::SONG_FAIL, songData.ID, songData.SongNameDownload, static_cast<int>(songData.Price.Type),
                       m_songPlayType.value_or(""), m_songMode.value_or(""), songPercent, lastNoteID, reason);
}

void TrackingManager::LogSongEnd(const SongDataModel& songData, int songPercent, int lastNoteID,
                                 std::string_view reason) {
    // Differs from LogSongFail only in the event name, which also gives it a counter of its own
    // for each song.
    LogSongInformation(Name::SONG_END, songData.ID, songData.SongNameDownload, static_cast<int>(songData.Price.Type),
                       m_songPlayType.value_or(""), m_songMode.value_or(""), songPercent, lastNoteID, reason);
}
