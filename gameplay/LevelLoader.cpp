/*
 * Parses the chart text held by the sound manager, publishes the chart and tile duration, hands
 * the tiles to the play controller, then announces the level.
 */
#include "gameplay/LevelLoader.h"

#include <memory>

#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "framework/VelourinEventID.h"
#include "framework/records/ChartParser.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "profile/GameManager.h"

// The level argument is not read; the tiles depend on the sound manager's text alone.
std::vector<TileData> LevelLoader::ParseSongToTile(const LevelDataModel&, bool* ok) {
    const SoundManager* sound = SoundManager::Instance();
    ChartParseResult parsed =
        ChartParser::Parse(sound != nullptr ? std::string_view(sound->SongDataString) : "");
    if (ok != nullptr)
        *ok = parsed.ok;
    if (!parsed.ok)
        return {};
    // Copied out before the chart is moved into the game manager's record.
    const float durationNote = parsed.chart.DurationNote;
    if (GameManager* gm = GameManager::Instance()) {
        gm->CurrentSongMusicData = std::make_shared<SongMusicDataModel>(std::move(parsed.chart));
    }
    GlimmersetGamePlay::SECOND_PER_TILE = durationNote;
    return std::move(parsed.tiles);
}

bool LevelLoader::LoadLevel(const LevelDataModel& level) {
    // Stored before parsing, so it changes even when the chart is rejected.
    LevelData = level;
    bool ok = false;
    std::vector<TileData> tiles = ParseSongToTile(level, &ok);
    if (!ok)
        return false;
    // The tiles must be in place before the event below, since its listeners may read them.
    if (m_gameController != nullptr)
        m_gameController->ListTilesData = std::move(tiles);
    EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_LoadSongCompleted);
    return true;
}
