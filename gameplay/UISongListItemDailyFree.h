#pragma once

#include <string>
#include <string_view>

#include "gameplay/TQ_UISongListItem.h"
#include "platform/runtime/DateTime.h"

namespace engine {
class Text;
}  // namespace engine

/// The daily free song's row: like a song row, but its song plays without an ownership check,
/// its favourite button needs no ownership, and it counts down to the end of the local day.
/// The cover and the play button are the template's own and stay as they are.
class UISongListItemDailyFree : public TQ_UISongListItem {
public:
    /// The countdown text; the remaining time is written as hours, minutes and seconds of
    /// two digits each.
    static constexpr std::string_view STRING_COUNTDOWN_FORMAT = "Refresh in: {0:hh\\:mm\\:ss}";
    /// Logged when the daily song is started from its row.
    static constexpr std::string_view EVENT_SONG_START_DAILY_FREE = "song_start_daily_free";

    // Scene-set.
    engine::Text* m_txtTimeCountDown = nullptr;

    /// Information, stars, preview state, difficulty, favourite, then the countdown from now.
    void SetUp(const SongDataModel& song, const std::string& sprDisk, int index) override;
    /// The favourite button is shown whenever song views allow favourites.
    void SetupFavoriteStatus() override;
    /// Button sound, the play entry without an ownership check, then the analytics event.
    void OnButtonPlay() override;

    /// The remaining time = today's local date at 23:59:59 less the local time now.
    void CalculateTimeCount();
    /// Takes one second off the remaining time and shows it (00:00:00 once the day is over).
    void UpdateTimeCountDown();

    engine::DateTime::Duration TimeRemaining() const { return m_timeRemaining; }
    /// The countdown text for a remaining time: negative times show as zero.
    static std::string FormatCountdown(engine::DateTime::Duration remaining);

protected:
    void Update() override;

private:
    engine::DateTime::Duration m_timeRemaining{0};
    float m_countTimeUpdate = 0.0f;
};
