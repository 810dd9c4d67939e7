#include "gameplay/TQ_UISongListItem.h"

#include <memory>

#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "gameplay/UIStarDisplay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

void TQ_UISongListItem::PlaySong(const SongDataModel& song) {
    if (Hooks.PlaySongWithMode) {
        Hooks.PlaySongWithMode(song);
        return;
    }
    if (GameManager* gm = GameManager::Instance())
        gm->CurrentSong = std::make_shared<SongDataModel>(song);
    if (CVSceneManager* scenes = CVSceneManager::Instance()) {
        scenes->LoadScene(
            SceneID::CurrentMainGameSceneID(),
            [song] {
                if (SoundManager* sound = SoundManager::Instance())
                    sound->LoadSong(song);
            },
            true);
    }
}

void TQ_UISongListItem::SetUp(const SongDataModel& song, const std::string& sprDisk, int index) {
    SetupSongInformation(song, index);
    SetupStatusSong();
    SetUpStar();
    if (m_imgDisk != nullptr)
        m_imgDisk->sprite = sprDisk;
}

void TQ_UISongListItem::SetupSongInformation(const SongDataModel& song, int index) {
    m_songData = song;
    if (m_txtSongName != nullptr)
        m_txtSongName->text = song.Name;
    if (m_txtAuthor != nullptr)
        m_txtAuthor->text = song.Author;
    if (m_txtIndex != nullptr)
        m_txtIndex->text = std::to_string(index);
}

void TQ_UISongListItem::SetupStatusSong() {
    if (!m_songData)
        return;
    const ProfileManager* profile = ProfileManager::Instance();
    const bool owned = profile != nullptr && profile->IsOwnedSongPremium(*m_songData);
    if (m_btnPlay != nullptr)
        m_btnPlay->SetActive(owned);
    if (m_btnPlayAds != nullptr)
        m_btnPlayAds->SetActive(!owned);
}

void TQ_UISongListItem::SetUpStar() {
    if (m_uiStar != nullptr && m_songData)
        m_uiStar->DisplaySongStar(m_songData->ID);
}

void TQ_UISongListItem::OnButtonPlay() {
    if (!m_songData)
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    PlaySong(*m_songData);
}

void TQ_UISongListItem::OnButtonPlayAds() {
    if (!m_songData)
        return;
    if (!Hooks.ViewRewardedVideo) {
        engine::Log::Info("[SongList] no rewarded ad available; song " + std::to_string(m_songData->ID) +
                          " stays locked");
        return;
    }
    const SongDataModel song = *m_songData;
    Hooks.ViewRewardedVideo(PLACEMENT_UNLOCK_SONG, [song] {
        if (Hooks.LogEvent)
            Hooks.LogEvent("view_ads_to_pawlette_song");
        if (ProfileManager* profile = ProfileManager::Instance())
            profile->UnlockSongPremium(song);
        PlaySong(song);
    });
}
