#pragma once

#include <string>
#include <vector>

#include "framework/records/SongDataModel.h"

namespace engine {
class GameObject;
class RecyclingListView;
}  // namespace engine
class UISongTextureStore;

/// What the song lists (result screen, home) share as data sources of a recycling list view.
namespace songlist {

/// Inserts today's daily free song at `row` (at most the list's end) when daily songs are on
/// and the song is in the catalogue. Returns the row it took, or -1 when nothing was inserted.
int InsertDailySong(std::vector<SongDataModel>& songs, int row);

/// The cell template of row `index`: the daily one for the daily row (when there is one),
/// else `current`, else `normal`.
const std::string& CellTemplate(int index, int dailyIndex, const std::string& daily,
                                const std::string& current, const std::string& normal);

/// Fills a song cell with row `index` of `songs` (row number index + 1 and its cover).
/// Rows outside 0 .. count - 1 and cells without a song cell component are left alone.
void FillCell(engine::GameObject* cell, const std::vector<SongDataModel>& songs, int index, int count,
              UISongTextureStore* covers, bool canCustomCover);

/// Reloads the list view with its scroll at `offset` (stopped first; re-applied once the new
/// rows have set the list's length).
void ReloadAt(engine::RecyclingListView* view, float offset);

}  // namespace songlist
