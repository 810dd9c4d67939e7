/*
 * Fills the daily song's row and counts down to the end of the local day. SetUp takes the
 * remaining time from the clock once; from then on Update adds up frame time and has one second
 * taken off at each tick, without reading the clock again.
 */
#include "gameplay/UISongListItemDailyFree.h"

#include <chrono>
#include <cstdio>

#include "framework/SoundManager.h"
#include "framework/services/Services.h"
#include "gameplay/SongViewFlags.h"
#include "platform/runtime/StringFormat.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"

namespace {
constexpr float SECONDS_PER_TICK = 1.0f;
}  // namespace

void UISongListItemDailyFree::SetUp(const SongDataModel& song, const std::string& /*sprDisk*/, int index) {
    SetupSongInformation(song, index);
    SetUpStar();
    SetupPreviewDisplay();
    SetupSongDifficult();
    SetupFavoriteStatus();
    // The span has to be computed before the first update, which takes a second off it: at
    // 20:00:00 it is 03:59:59, and the row first shows 03:59:58.
    CalculateTimeCount();
    UpdateTimeCountDown();
}

void UISongListItemDailyFree::SetupFavoriteStatus() {
    ShowFavorite(SongViewFlags::IsTabSearchEnable);
}

void UISongListItemDailyFree::OnButtonPlay() {
    // A row without a song does nothing: no sound, no start and no event.
    if (!m_songData)
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    PlaySong(*m_songData);
    services::Analytics().LogEvent(EVENT_SONG_START_DAILY_FREE);
}

void UISongListItemDailyFree::CalculateTimeCount() {
    const engine::DateTime now = engine::DateTime::Now();
    const engine::DateTime endOfDay =
        now.Date() + std::chrono::hours(23) + std::chrono::minutes(59) + std::chrono::seconds(59);
    m_timeRemaining = endOfDay - now;
}

void UISongListItemDailyFree::UpdateTimeCountDown() {
    m_timeRemaining -= std::chrono::seconds(1);
    if (m_txtTimeCountDown != nullptr)
        m_txtTimeCountDown->text = FormatCountdown(m_timeRemaining);
}

std::string UISongListItemDailyFree::FormatCountdown(engine::DateTime::Duration remaining) {
    // Past the end of the day the row waits for its next set-up at zero rather than showing a
    // negative time. Fractions of a second are dropped, as a clock does.
    const long long total =
        remaining.count() > 0 ? std::chrono::duration_cast<std::chrono::seconds>(remaining).count() : 0;
    char text[32];
    // A total of 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so the text is
    // 01:02:05.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600 % 24, total / 60 % 60, total % 60);
    return engine::FormatIndexed(STRING_COUNTDOWN_FORMAT, std::string(text));
}

void UISongListItemDailyFree::Update() {
    m_countTimeUpdate += engine::Time::deltaTime();
    if (m_countTimeUpdate >= SECONDS_PER_TICK) {
        m_countTimeUpdate = 0.0f;
        UpdateTimeCountDown();
    }
}
