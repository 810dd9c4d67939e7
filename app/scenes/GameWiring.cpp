#include "app/scenes/GameWiring.h"

#include "framework/SoundManager.h"
#include "framework/records/ChartParser.h"
#include "profile/GameManager.h"

void WireGameHooks() {
    SoundManager::Hooks.ValidateChart = [](std::string_view chart, std::string& why) {
        ChartParseResult parsed = ChartParser::Parse(chart);
        why = parsed.error;
        return parsed.ok;
    };
    SoundManager::Hooks.MusicTimeLatency = [] {
        GameManager* gm = GameManager::Instance();
        return gm != nullptr ? gm->RemoteConfigData().MusicTimeLatency : 0.0f;
    };
    SoundManager::Hooks.FindSong = [](int songID) -> std::optional<SongDataModel> {
        GameManager* gm = GameManager::Instance();
        const SongDataModel* song = gm != nullptr ? gm->GetSongData(songID) : nullptr;
        if (song == nullptr)
            return std::nullopt;
        return *song;
    };
}
