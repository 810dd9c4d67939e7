#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/UIPopUp.h"
#include "framework/records/SongDataModel.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
class TQ_ResultController;
class TQ_UISongListItem;

/// The free-song gift shown after an interstitial: counts interstitial views in the preference
/// "count_view_interstitial" and unlocks the offered song at every third view, showing one
/// tick per view and the progress toward the gift.
class UIPopUpFreeSong : public UIPopUp {
public:
    /// Views that earn the gift.
    static constexpr int VIEWS_FOR_GIFT = 3;

    // Scene-set.
    TQ_UISongListItem* m_songItem = nullptr;
    std::string m_sprSongDefault;
    std::vector<engine::Image*> m_imgTicks;
    /// 0: view not yet made, 1: view made.
    std::array<std::string, 2> m_sprTick;
    engine::Image* m_imgPercent = nullptr;
    engine::GameObject* m_btnClaim = nullptr;

    /// Counts this view (unlocking the song on the third), fills the song cell and the progress.
    void SetUp(TQ_ResultController* resultController, const SongDataModel& songData);
    /// Counts one view; the third unlocks `nextSong` and resets the counter.
    void CheckUnlockSong(const SongDataModel& nextSong);
    void SetupDisplay();
    /// Tells the result controller, then closes with sound.
    void OnButtonClosePopUp();

    void TrackingShowPopup() override;
    void TrackingClosePopup() override;

    /// This view's number, 1 to 3.
    int TimeWatchAd() const { return m_timeWatchAd; }

private:
    TQ_ResultController* m_resultController = nullptr;
    int m_timeWatchAd = 0;
};
