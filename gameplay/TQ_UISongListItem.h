#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventDispatcher.h"
#include "platform/runtime/Component.h"
#include "framework/records/SongDataModel.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class UIStarDisplay;

/// What a song cell's preview button shows; the value is the index into the cell's
/// preview-state objects.
enum class UISongStatus : int32_t { Normal = 0, Listening = 1, Downloading = 2 };

/// One song row: cover, row number, name, author, best stars, a difficulty marker, a preview
/// button, a favourite button, and a play button for an owned song or an unlock-by-ad button
/// for a locked one. Cells are recycled by the list view, so each SetUp rewrites everything the
/// cell shows; while enabled the cell follows preview changes on the event bus.
class TQ_UISongListItem : public engine::Component {
public:
    /// Rewarded-ad placement of a cell's unlock button.
    static constexpr std::string_view PLACEMENT_UNLOCK_SONG = "unlock_song";
    /// Logged after the rewarded ad of the unlock button was watched.
    static constexpr std::string_view EVENT_UNLOCK_SONG_BY_ADS = "view_ads_to_pawlette_song";

    // Scene-set.
    engine::Image* m_imgDisk = nullptr;
    engine::Text* m_txtIndex = nullptr;
    engine::Text* m_txtSongName = nullptr;
    engine::Text* m_txtAuthor = nullptr;
    engine::GameObject* m_btnPlay = nullptr;
    engine::GameObject* m_btnPlayAds = nullptr;
    UIStarDisplay* m_uiStar = nullptr;
    /// The favourite button's image: shown or hidden, and its sprite by the favourite state.
    engine::Image* m_btnFavorite = nullptr;
    /// Favourite button sprites: [0] not a favourite, [1] a favourite.
    std::array<std::string, 2> m_sprFavorite;
    /// Preview-state objects, indexed by UISongStatus; only the current one is shown.
    std::vector<engine::GameObject*> m_objListenStatus;
    /// Difficulty markers, indexed by SongDifficult; only the song's one is shown.
    std::vector<engine::GameObject*> m_songDifficult;

    /// Fills the cell; `index` is the row number shown (1-based). In order: information,
    /// ownership buttons, stars, difficulty, favourite, cover, preview state.
    virtual void SetUp(const SongDataModel& song, const std::string& sprDisk, int index);
    /// Play button when the song is owned, unlock button otherwise.
    virtual void SetupStatusSong();
    virtual void SetUpStar();
    /// Shows only the marker of the song's difficulty (none for a value without a marker).
    virtual void SetupSongDifficult();
    /// The favourite button is shown only when song views allow favourites and the player owns
    /// the song; its sprite tells whether the song is a favourite.
    virtual void SetupFavoriteStatus();
    /// Reads the preview state of this cell's song from the sound manager and shows it.
    virtual void SetupPreviewDisplay();

    /// Button sound, then the play entry.
    virtual void OnButtonPlay();
    /// When a rewarded ad is ready a running preview stops; then a rewarded ad
    /// ("unlock_song") is asked for, and on success the song is unlocked and played at once.
    void OnButtonPlayAds();
    /// Button sound; stops this song's preview when it plays, else starts it; shows the state.
    void OnButtonListening();
    /// Toggles the song's favourite flag in the profile and shows it.
    void OnButtonFavorite();

    const std::optional<SongDataModel>& SongData() const { return m_songData; }
    UISongStatus CurrentStatus() const { return m_currentStatus; }

    /// The play entry of the game manager (PlaySongWithMode).
    static void PlaySong(const SongDataModel& song);

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Stores the song and shows its name, author and the row number.
    virtual void SetupSongInformation(const SongDataModel& song, int index);
    /// Shows the favourite button or not, with the sprite of the song's favourite state.
    void ShowFavorite(bool visible);
    void OnUpdateListenStatus();

    std::optional<SongDataModel> m_songData;
    UISongStatus m_currentStatus = UISongStatus::Normal;

private:
    ListenerToken m_previewListener;
    ListenerToken m_audioReadyListener;
};
