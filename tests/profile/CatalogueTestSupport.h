#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/SoundManager.h"
#include "platform/runtime/Files.h"

namespace cataloguetest {

/// A playable one-tile chart that names its stem, so a test can tell which files were loaded.
inline std::string ChartNaming(std::string_view stem) {
    return R"({"SongName": ")" + std::string(stem) + R"(", "DurationNote": 0.5, "eventList": [{"StartTime": 1, "EndTime": 1.5}]})";
}

/// Built-in files of a song of stem `stem` in the assets folder `assets`: the chart
/// `ChartNaming(stem)` and a copy of the playable audio `audioSource`.
inline void WriteBuiltInSong(const std::filesystem::path& assets, std::string_view stem,
                             const std::filesystem::path& audioSource) {
    const std::filesystem::path music = assets / "Music";
    std::filesystem::create_directories(music);
    engine::files::WriteFileAtomic(music / (std::string(stem) + ".json"), ChartNaming(stem));
    std::filesystem::copy_file(audioSource, music / (std::string(stem) + ".ogg"),
                               std::filesystem::copy_options::overwrite_existing);
}

/// What the sound manager holds after a song load.
struct LoadedSong {
    int songID = -1;
    /// The chart text in the sound manager.
    std::string chart;
    /// The song audio loops (the plain load) rather than ending with the run (the play load).
    bool loops = false;
};

/// The song the sound manager has in its player, or nullopt when it holds none.
inline std::optional<LoadedSong> SoundManagerSong() {
    if (!SoundManager::HasInstance())
        return std::nullopt;
    SoundManager* sound = SoundManager::Instance();
    engine::audio::SongChannel* channel = sound->Player().GetChannel();
    if (sound->CurrentSongLoaded() < 0 || channel == nullptr || !channel->IsLoaded())
        return std::nullopt;
    LoadedSong loaded;
    loaded.songID = sound->CurrentSongLoaded();
    loaded.chart = sound->SongDataString;
    // A seek past the end wraps for a looping song and stops at the end for one that does not.
    const std::uint32_t length = channel->LengthMs();
    channel->SeekMs(length + 50);
    loaded.loops = channel->PositionMs() < length;
    channel->SeekMs(0);
    return loaded;
}

}  // namespace cataloguetest
