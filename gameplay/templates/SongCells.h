#pragma once

#include <string_view>

#include "platform/runtime/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class UIStarDisplay;

/// Template paths of the song lists' cells: a normal song row and the daily free song's row.
inline constexpr const char* SONG_CELL_PATH = "Cells/SongItem";
inline constexpr const char* DAILY_SONG_CELL_PATH = "Cells/SongItemDailyFree";

/// The normal cover sprites of the song lists, picked by row.
inline constexpr const char* SONG_COVER_SPRITES[] = {"Sprites/UI/song_cell"};

/// Registers both cell templates (safe to call more than once).
void RegisterSongCellTemplates();

/// Three stars in a row, `size` units each, centred on `position`.
UIStarDisplay* MakeStars(engine::Transform* parent, engine::Vector2 position, float size);

/// A song row: cover, number, name, author, best stars, play or unlock button.
engine::GameObject* BuildSongCell(engine::Transform* parent);
/// The daily free song's row.
engine::GameObject* BuildDailySongCell(engine::Transform* parent);
