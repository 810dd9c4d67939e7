#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/SoundManager.h"
#include "platform/runtime/Files.h"

namespace cataloguetest {

/// Built-in files of a song of stem `stem` in the assets folder `assets`: a chart that names
/// the stem ({"Stem": "<stem>"}) and a copy of the playable audio `audioSource`.
inline void WriteBuiltInSong(const std::filesystem::path& assets, std::string_view stem,
                             const std::filesystem::path& audioSource) {
    const std::filesystem::path music = assets / "Music";
    std::filesystem::create_directories(music);
    engine::files::WriteFileAtomic(music / (std::string(stem) + ".json"),
                                   R"({"Stem": ")" + std::string(stem) + R"("})");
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
