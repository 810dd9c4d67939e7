#pragma once

#include <string_view>
#include <vector>

#include "gameplay/LevelDataModel.h"
#include "framework/records/TileData.h"
#include "platform/runtime/Component.h"

class GlimmersetGamePlay;

/// Turns the loaded chart text into the run's tiles when the play scene starts.
class LevelLoader : public engine::Component {
public:
    explicit LevelLoader(GlimmersetGamePlay* gameController = nullptr) : m_gameController(gameController) {}

    /// Stores the level, hands the tiles to the play controller and posts
    /// "TQ_LoadSongCompleted". A chart that cannot be played is logged and nothing is posted;
    /// the result is false then.
    bool LoadLevel(const LevelDataModel& level);
    /// Parses the chart text the song load left (SoundManager::SongDataString): stores the
    /// chart on the game manager, fixes SECOND_PER_TILE and returns the tiles. Empty on a
    /// rejected chart (the stored chart and SECOND_PER_TILE are left as they were).
    std::vector<TileData> ParseSongToTile(const LevelDataModel& songData, bool* ok = nullptr);

    LevelDataModel LevelData;

private:
    GlimmersetGamePlay* m_gameController;
};
