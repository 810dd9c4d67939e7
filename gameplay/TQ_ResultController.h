#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "framework/records/SongDataModel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class TQ_UISongList;
class UIStarDisplay;

/// The result scene after a single-play run: shows the song, score, perfect count and share
/// of tiles pressed, reveals the stars, stores stars and best score when they beat the saved
/// ones, offers the next songs in a song list, and routes replay, next song and home through
/// the loading scene. After an interstitial that was shown it opens the free-song gift.
class TQ_ResultController : public engine::Component {
public:
    static constexpr std::string_view LOG_TAG = "[GameResult] ";
    static constexpr float TIME_STEP = 0.2f;
    /// Filled with the perfect presses and the tile count.
    static constexpr std::string_view DES_PERFECT = "Perfect: {0}/{1}";
    /// How many next songs the list asks for.
    static constexpr int NEXT_SONG_COUNT = 10;
    static constexpr std::string_view PLACEMENT_RESULT_NEXT = "result_next";
    /// Seconds between two stars of the reveal.
    static constexpr float STAR_REVEAL_STEP = 0.5f;

    /// Calls into subsystems that do not exist yet (ads, analytics, leaderboard). Each may be
    /// left unset; unset hooks do nothing.
    struct ResultHooks {
        /// Shows an interstitial when the timing rule allows one and one is loaded; returns
        /// whether it was shown. When it returns true it calls `onClosed` once the ad closes.
        /// Unset: no interstitial is shown.
        std::function<bool(std::function<void()> onClosed)> ShowInterstitial;
        /// Shows the banner.
        std::function<void()> ShowBanner;
        /// Logs an analytics event with text parameter pairs.
        std::function<void(std::string_view eventName,
                           const std::vector<std::pair<std::string, std::string>>& parameters)>
            LogEvent;
    };
    static inline ResultHooks Hooks;

    // Scene-set.
    TQ_UISongList* m_songList = nullptr;
    /// Template path of the gift popup; empty: no gift.
    std::string m_popupFreeSong;
    engine::Text* m_txtSongName = nullptr;
    engine::Text* m_txtScore = nullptr;
    engine::Text* m_txtPerfect = nullptr;
    engine::Text* m_txtPercent = nullptr;
    engine::GameObject* m_btnNext = nullptr;
    engine::GameObject* m_btnNextAds = nullptr;
    UIStarDisplay* m_uiStar = nullptr;

    void OnButtonReplay();
    void OnButtonNextSong();
    void OnButtonHome();
    /// From the gift popup after it unlocked a song: re-draws the list and the next button.
    void UpdateListSong(const SongDataModel& songData);
    /// From the gift popup when it closes: nothing to do.
    void CloseFreeSong() {}

    const std::optional<SongDataModel>& NextSong() const { return m_nextSong; }
    const std::optional<SongDataModel>& NextSongAds() const { return m_nextSongAds; }
    bool IsWaitInterstitialAds() const { return m_isWaitInterstitialAds; }

protected:
    void Start() override;

private:
    /// Returns true when the run set a new best of three stars.
    bool SaveResult();
    void SetupListSong();
    void SetupNextButton();
    void ShowInterstitial();
    void OnAfterInterstitial();
    void OpenFreeSong();
    engine::Routine StarReveal(int stars);

    std::optional<SongDataModel> m_nextSong;
    std::optional<SongDataModel> m_nextSongAds;
    bool m_isWaitInterstitialAds = false;
    bool m_wasShowAds = false;
    bool m_isShowingFreeSong = false;
};
