#pragma once

#include <string>

#include "platform/runtime/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class TQ_UISongList;
class UISongTextureStore;
class UIStarDisplay;

/// Template paths of the song lists' cells: a normal song row and the daily free song's row.
inline constexpr const char* SONG_CELL_PATH = "Cells/SongItem";
inline constexpr const char* DAILY_SONG_CELL_PATH = "Cells/SongItemDailyFree";

/// The normal cover sprites of the song lists, picked by row.
inline constexpr const char* SONG_COVER_SPRITES[] = {
    "Sprites/Covers/cover_0", "Sprites/Covers/cover_1", "Sprites/Covers/cover_2",
    "Sprites/Covers/cover_3", "Sprites/Covers/cover_4", "Sprites/Covers/cover_5",
};
/// Songs' own covers, picked by a song's background id (1 and up; entry 0 is never picked).
inline constexpr const char* SONG_CUSTOM_COVER_SPRITES[] = {
    "Sprites/Covers/cover_custom_0", "Sprites/Covers/cover_custom_1", "Sprites/Covers/cover_custom_2",
    "Sprites/Covers/cover_custom_3", "Sprites/Covers/cover_custom_4", "Sprites/Covers/cover_custom_5",
};
/// The daily free song's row keeps this cover whatever its song.
inline constexpr const char* DAILY_SONG_COVER_SPRITE = "Sprites/Covers/cover_daily";
/// Favourite button: not a favourite, a favourite.
inline constexpr const char* FAVORITE_SPRITES[] = {"Sprites/Icons/icon_favorite_off",
                                                   "Sprites/Icons/icon_favorite_on"};
/// Preview button states, in UISongStatus order: idle, playing, downloading.
inline constexpr const char* LISTEN_STATUS_SPRITES[] = {"Sprites/Icons/icon_listen",
                                                        "Sprites/Icons/icon_listen_playing",
                                                        "Sprites/Icons/icon_listen_downloading"};
/// Difficulty badges, in SongDifficult order.
inline constexpr const char* DIFFICULTY_BADGE_SPRITES[] = {
    "Sprites/UI/badge_easy", "Sprites/UI/badge_medium", "Sprites/UI/badge_hard", "Sprites/UI/badge_extreme"};
/// The daily row's badge.
inline constexpr const char* DAILY_BADGE_SPRITE = "Sprites/UI/badge_daily";

/// Registers both cell templates (safe to call more than once).
void RegisterSongCellTemplates();

/// Three stars in a row, `size` units each, centred on `position`.
UIStarDisplay* MakeStars(engine::Transform* parent, engine::Vector2 position, float size);

/// A song row: cover with the preview button on it, number, name, author, best stars,
/// difficulty badge, favourite button, play or unlock button.
engine::GameObject* BuildSongCell(engine::Transform* parent);
/// The daily free song's row: the same parts with the daily cover, a "Daily Free" badge, the
/// countdown text and a play button only.
engine::GameObject* BuildDailySongCell(engine::Transform* parent);

/// Adds a cover store holding the normal and the custom covers above.
UISongTextureStore* AddSongCoverStore(engine::GameObject* object);
/// A clipped, scrolling song list at `position` of `size` in `parent`, with both cell templates
/// registered and a cover store; the list is set up by its owner (manual set-up).
TQ_UISongList* BuildSongListView(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                                 engine::Vector2 size);
