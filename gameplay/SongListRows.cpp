/*
 * Supplies the shared steps of a song list: insert the daily row, choose each cell's template,
 * fill the cell and reload the view. The row returned by InsertDailySong is meant for
 * CellTemplate's dailyIndex, where -1 matches no real row.
 */
#include "gameplay/SongListRows.h"

#include <algorithm>

#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UISongTextureStore.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "profile/GameManager.h"

namespace songlist {

int InsertDailySong(std::vector<SongDataModel>& songs, int row) {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->UI_EnableSongDaily)
        return -1;
    const SongDataModel* daily = gm->GetSongData(gm->Music_GetRandomDailySong());
    if (daily == nullptr)
        return -1;
    // In a list of 10 songs, row 50 becomes 10 and appends, while a negative row becomes 0.
    const int at = std::clamp(row, 0, static_cast<int>(songs.size()));
    songs.insert(songs.begin() + at, *daily);
    return at;
}

// Returns a reference to one of its arguments, so the caller's strings must outlive the use of the
// result; a temporary would dangle.
const std::string& CellTemplate(int index, int dailyIndex, const std::string& daily,
                                const std::string& current, const std::string& normal) {
    if (index == dailyIndex && !daily.empty())
        return daily;
    return current.empty() ? normal : current;
}

void FillCell(engine::GameObject* cell, const std::vector<SongDataModel>& songs, int index, int count,
              UISongTextureStore* covers, bool canCustomCover) {
    // Checks both count and the vector's size, because the caller's count may differ from the
    // number of songs held.
    if (cell == nullptr || index < 0 || index >= count || index >= static_cast<int>(songs.size()))
        return;
    auto* item = cell->GetComponent<TQ_UISongListItem>();
    if (item == nullptr)
        return;
    const SongDataModel& song = songs[static_cast<size_t>(index)];
    const std::string cover =
        covers != nullptr ? covers->GetSprite(song, index, canCustomCover) : std::string();
    item->SetUp(song, cover, index + 1);
}

void ReloadAt(engine::RecyclingListView* view, float offset) {
    if (view == nullptr)
        return;
    engine::ScrollRect* scroll = view->scrollRect;
    if (scroll != nullptr) {
        // Stopped first so that leftover scroll movement does not carry the list away from the
        // requested offset.
        scroll->StopMovement();
        scroll->SetScrollOffset(offset);
    }
    view->ReloadData();
    // The offset was clamped to the old rows' length; with the new rows it may go further.
    if (scroll != nullptr && scroll->scrollOffset() != offset) {
        scroll->SetScrollOffset(offset);
        // The offset moved after ReloadData had placed the rows, so the visible ones are refreshed
        // for the new position.
        view->RefreshVisible();
    }
}

}  // namespace songlist
