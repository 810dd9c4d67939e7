#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "profile/SongDataModel.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class UIStarDisplay;

/// One song row: name, author, row number, best stars, and a play button for an owned song or
/// an unlock-by-ad button for a locked one.
class TQ_UISongListItem : public engine::Component {
public:
    /// Calls into subsystems wired in from outside. Each may be left unset.
    struct SongCellHooks {
        /// Asks the ads facade for a rewarded ad with a placement; `onSuccess` runs only when the
        /// ad was watched to its end. Unset: no rewarded ad is available, nothing happens.
        std::function<void(std::string_view placement, std::function<void()> onSuccess)> ViewRewardedVideo;
        /// The play entry for a song. Unset: the song becomes the current song and the play
        /// scene loads through the loading scene with the song load as loading action.
        std::function<void(const SongDataModel& song)> PlaySongWithMode;
        /// Logs an analytics event without parameters.
        std::function<void(std::string_view eventName)> LogEvent;
    };
    static inline SongCellHooks Hooks;

    /// Rewarded-ad placement of a cell's unlock button.
    static constexpr std::string_view PLACEMENT_UNLOCK_SONG = "unlock_song";

    // Scene-set.
    engine::Image* m_imgDisk = nullptr;
    engine::Text* m_txtIndex = nullptr;
    engine::Text* m_txtSongName = nullptr;
    engine::Text* m_txtAuthor = nullptr;
    engine::GameObject* m_btnPlay = nullptr;
    engine::GameObject* m_btnPlayAds = nullptr;
    UIStarDisplay* m_uiStar = nullptr;

    /// Fills the cell; `index` is the row number shown (1-based).
    virtual void SetUp(const SongDataModel& song, const std::string& sprDisk, int index);
    /// Play button when the song is owned, unlock button otherwise.
    void SetupStatusSong();
    void SetUpStar();

    /// Button sound, then the play entry.
    void OnButtonPlay();
    /// A rewarded ad ("unlock_song"); on success the song is unlocked and played at once.
    void OnButtonPlayAds();

    const std::optional<SongDataModel>& SongData() const { return m_songData; }

    /// The play entry: the hook when set, else the plain route through the loading scene.
    static void PlaySong(const SongDataModel& song);

protected:
    void SetupSongInformation(const SongDataModel& song, int index);

    std::optional<SongDataModel> m_songData;
};
