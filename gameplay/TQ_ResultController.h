#pragma once

#include <optional>
#include <string>
#include <string_view>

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
/// the loading scene. It counts the game for the interstitial rule and shows an interstitial
/// when the rule allows and one is loaded; after one was shown it opens the free-song gift.
class TQ_ResultController : public engine::Component {
public:
    static constexpr std::string_view LOG_TAG = "[GameResult] ";
    static constexpr float TIME_STEP = 0.2f;
    /// Filled with the perfect presses and the tile count.
    static constexpr std::string_view DES_PERFECT = "Perfect: {0}/{1}";
    /// How many next songs the list asks for.
    static constexpr int NEXT_SONG_COUNT = 10;
    static constexpr std::string_view PLACEMENT_RESULT_NEXT = "result_next";
    /// Logged after the rewarded ad of the next-song button was watched.
    static constexpr std::string_view EVENT_UNLOCK_NEXT_SONG_BY_ADS = "view_ads_to_unlock_song";
    /// Seconds between two stars of the reveal.
    static constexpr float STAR_REVEAL_STEP = 0.5f;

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

    /// The current song again through the play load: the sound manager's play load, then the
    /// play scene through the loading scene, then the song start.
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
