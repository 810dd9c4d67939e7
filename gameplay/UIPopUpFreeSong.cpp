/*
 * Counts one interstitial view per SetUp call, unlocks the offered song when the count reaches the
 * gift, and draws the result. The count lives in PlayerPrefs between showings, while m_timeWatchAd
 * keeps this showing's number for the display. CheckUnlockSong therefore has to run before
 * SetupDisplay.
 */
#include "gameplay/UIPopUpFreeSong.h"

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/services/Services.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/TQ_UISongListItem.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

void UIPopUpFreeSong::SetUp(TQ_ResultController* resultController, const SongDataModel& songData) {
    // The controller is stored first because CheckUnlockSong uses it to update the song list. The
    // cell is filled after a possible unlock.
    m_resultController = resultController;
    CheckUnlockSong(songData);
    if (m_songItem != nullptr)
        m_songItem->SetUp(songData, m_sprSongDefault, 0);
    SetupDisplay();
}

void UIPopUpFreeSong::CheckUnlockSong(const SongDataModel& nextSong) {
    const int counted = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::COUNT_VIEW_INTERSTITIAL, 0);
    m_timeWatchAd = counted + 1;
    if (m_timeWatchAd >= VIEWS_FOR_GIFT) {
        if (ProfileManager* profile = ProfileManager::Instance())
            profile->UnlockSongPremium(nextSong);
        if (m_resultController != nullptr)
            m_resultController->UpdateListSong(nextSong);
        // m_timeWatchAd stays at 3 here, so this showing still displays the full gift while the
        // next one starts again at 1.
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::COUNT_VIEW_INTERSTITIAL, 0);
    } else {
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::COUNT_VIEW_INTERSTITIAL, m_timeWatchAd);
    }
    engine::PlayerPrefs::Save();
}

void UIPopUpFreeSong::SetupDisplay() {
    for (size_t i = 0; i < m_imgTicks.size(); ++i) {
        if (m_imgTicks[i] != nullptr)
            m_imgTicks[i]->sprite = static_cast<int>(i) < m_timeWatchAd ? m_sprTick[1] : m_sprTick[0];
    }
    // Views 1, 2 and 3 fill the bar to 0, 0.5 and 1.
    if (m_imgPercent != nullptr)
        m_imgPercent->fillAmount = static_cast<float>(m_timeWatchAd - 1) * 0.5f;
    if (m_btnClaim != nullptr)
        m_btnClaim->SetActive(m_timeWatchAd >= VIEWS_FOR_GIFT);
}

void UIPopUpFreeSong::OnButtonClosePopUp() {
    if (m_resultController != nullptr)
        m_resultController->CloseFreeSong();
    ClosePopUp(true, false);
}

void UIPopUpFreeSong::TrackingShowPopup() {
    services::Analytics().LogEvent("popup_free_song_show");
}

void UIPopUpFreeSong::TrackingClosePopup() {
    services::Analytics().LogEvent("popup_free_song_close");
}
