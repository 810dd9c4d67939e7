/*
 * Fills one song cell and handles its buttons. SetUp stores the song, and the other setup methods
 * read it back together with the profile and sound manager, so each can be run alone to refresh
 * its part. Bus events lead to SetupPreviewDisplay while the cell is enabled. Play and unlock both
 * end in the static PlaySong, which hands the song to the game manager.
 */
#include "gameplay/TQ_UISongListItem.h"

#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "framework/services/Services.h"
#include "gameplay/SongViewFlags.h"
#include "gameplay/UIStarDisplay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

constexpr std::string_view TAG = "[SongList]";

// Hides all objects when the index matches none: -1, or 5 in a list of three. Empty slots are
// skipped but keep their index.
void ShowOnly(const std::vector<engine::GameObject*>& objects, int shown) {
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] != nullptr)
            objects[i]->SetActive(static_cast<int>(i) == shown);
    }
}

}  // namespace

void TQ_UISongListItem::PlaySong(const SongDataModel& song) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) {
        engine::Log::Warning(TAG, engine::Concat("no game manager; song ", song.ID, " is not played"));
        return;
    }
    gm->PlaySongWithMode(song);
}

void TQ_UISongListItem::OnEnable() {
    // The listeners capture this cell, so each checks the token before using it.
    engine::LifetimeToken alive = Token();
    m_previewListener = EventDispatcherExtension::RegisterListener(this, VelourinEventID::UpdateSongPreview,
                                                                   [this, alive](const EventParam&) {
                                                                       if (alive.IsAlive())
                                                                           SetupPreviewDisplay();
                                                                   });
    m_audioReadyListener = EventDispatcherExtension::RegisterListener(this, CVEventID::LoadSongMP3Success,
                                                                      [this, alive](const EventParam&) {
                                                                          if (alive.IsAlive())
                                                                              OnUpdateListenStatus();
                                                                      });
}

// A disabled cell no longer follows preview changes; its state is read afresh by the next SetUp.
void TQ_UISongListItem::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_previewListener);
    EventDispatcherExtension::RemoveListener(this, m_audioReadyListener);
}

void TQ_UISongListItem::OnUpdateListenStatus() {
    SetupPreviewDisplay();
}

void TQ_UISongListItem::SetUp(const SongDataModel& song, const std::string& sprDisk, int index) {
    // Must come first: it stores m_songData, and the steps below would otherwise show the song
    // this recycled cell held before.
    SetupSongInformation(song, index);
    SetupStatusSong();
    SetUpStar();
    SetupSongDifficult();
    SetupFavoriteStatus();
    if (m_imgDisk != nullptr)
        m_imgDisk->sprite = sprDisk;
    SetupPreviewDisplay();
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
    // Without a profile the song counts as locked, so the ad button shows. One of the two buttons
    // is active at a time.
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

void TQ_UISongListItem::SetupSongDifficult() {
    // The enum value is used directly as the index, so the markers must be in enum order.
    ShowOnly(m_songDifficult, m_songData ? static_cast<int>(m_songData->Difficult) : -1);
}

void TQ_UISongListItem::SetupFavoriteStatus() {
    const ProfileManager* profile = ProfileManager::Instance();
    const bool owned = m_songData && profile != nullptr && profile->IsOwnedSongPremium(*m_songData);
    ShowFavorite(SongViewFlags::IsTabSearchEnable && owned);
}

void TQ_UISongListItem::ShowFavorite(bool visible) {
    if (m_btnFavorite == nullptr)
        return;
    // The whole object is toggled, not just the image. The sprite is still set while hidden, so it
    // is right once shown.
    m_btnFavorite->gameObject()->SetActive(visible);
    const ProfileManager* profile = ProfileManager::Instance();
    const bool favorite = m_songData && profile != nullptr && profile->IsFavoritedSong(m_songData->ID);
    m_btnFavorite->sprite = m_sprFavorite[favorite ? 1 : 0];
}

void TQ_UISongListItem::SetupPreviewDisplay() {
    UISongStatus status = UISongStatus::Normal;
    const SoundManager* sound = SoundManager::Instance();
    if (m_songData && sound != nullptr) {
        const int id = m_songData->ID;
        // Downloading is tested first and wins over a song that is also being previewed. Without a
        // song or sound manager the state stays Normal.
        if (sound->IsDownloadSong(id)) {
            status = UISongStatus::Downloading;
        } else if (sound->IsListeningSong(id) && sound->IsPlayingSong(id)) {
            // A preview stopped from its cell stays the song being previewed; it shows as idle
            // so that the button offers to start it again.
            status = UISongStatus::Listening;
        }
    }
    m_currentStatus = status;
    ShowOnly(m_objListenStatus, static_cast<int>(status));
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
    services::IAds& ads = services::Ads();
    // The preview is stopped only if an ad is ready, so the music goes on when none can play. The
    // ad is requested either way.
    if (ads.HasVideoRewawrded()) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->StopSong();
    }
    // By the time the reward arrives the cell may have been recycled for another song or removed.
    // The callback therefore holds its own copy, and PlaySong is static, so it needs no cell.
    const SongDataModel song = *m_songData;
    ads.ViewRewardedVideo(
        [song] {
            services::Analytics().LogEvent(EVENT_UNLOCK_SONG_BY_ADS);
            if (ProfileManager* profile = ProfileManager::Instance())
                profile->UnlockSongPremium(song);
            PlaySong(song);
        },
        {}, PLACEMENT_UNLOCK_SONG, true);
}

void TQ_UISongListItem::OnButtonListening() {
    if (!m_songData)
        return;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayButtonSound();
        // Asks whether the song is playing now, not merely chosen for preview, so pressing a
        // stopped preview starts it again.
        if (sound->IsPlayingSong(m_songData->ID))
            sound->StopSong();
        else
            sound->LoadSongListeningPawlette(*m_songData, {}, false);
    }
    // Shows the new state at once; a download that ends later is picked up through the audio-ready
    // listener.
    SetupPreviewDisplay();
}

void TQ_UISongListItem::OnButtonFavorite() {
    if (!m_songData)
        return;
    if (ProfileManager* profile = ProfileManager::Instance())
        profile->ChangeSongFavoriteStatus(m_songData->ID);
    // Runs after the toggle because it reads the flag back from the profile to choose the sprite.
    SetupFavoriteStatus();
}
