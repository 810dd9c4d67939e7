#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/EffectInstance.h"

namespace engine::audio {

/// Short sound effects addressed by event path ("event:/SoundFX/error_piano"). A table maps
/// each path to an Ogg file in a sounds folder; sounds are read on first use and kept. One-shots
/// play to their end untracked; instances are handed to the caller to restart and stop.
/// Unknown paths and unreadable files are logged (once per path) and play nothing.
class EffectBank {
public:
    /// Plays on `backend`, or on AudioSystem's backend when null.
    explicit EffectBank(std::shared_ptr<AudioBackend> backend = nullptr);

    /// Reads a table, a JSON object from event path to file name inside `soundsDir`. Entries
    /// that are not strings, or names that are absolute or climb out of the folder, are
    /// skipped with a warning. False when the text is not a JSON object; the table is then
    /// left as it was.
    bool LoadTable(std::string_view json, const std::filesystem::path& soundsDir);
    /// LoadTable of Sounds/effects.json under the assets folder.
    bool LoadDefaultTable();
    /// Adds or replaces one entry.
    void Register(std::string eventPath, std::filesystem::path file);

    bool HasEvent(std::string_view eventPath) const;
    std::optional<std::filesystem::path> FileFor(std::string_view eventPath) const;
    std::vector<std::string> EventPaths() const;

    /// Fires the effect once; false when the path is unknown or its file does not play.
    bool PlayOneShot(std::string_view eventPath, float volume = 1.0f);
    /// A stopped instance of the effect; nullptr when the path is unknown or does not play.
    std::unique_ptr<EffectInstance> CreateInstance(std::string_view eventPath);

    /// Lets go of one-shots that have finished. Also done on every PlayOneShot.
    void Update();
    int ActiveOneShots() const { return static_cast<int>(m_oneShots.size()); }

private:
    std::shared_ptr<const SoundData> SoundFor(std::string_view eventPath);
    std::unique_ptr<Voice> MakeVoice(std::string_view eventPath);
    void WarnOnce(std::string_view eventPath, std::string_view what);

    std::shared_ptr<AudioBackend> m_backend;
    std::map<std::string, std::filesystem::path, std::less<>> m_files;
    std::map<std::string, std::shared_ptr<const SoundData>, std::less<>> m_sounds;
    std::set<std::string, std::less<>> m_reported;
    std::vector<std::unique_ptr<Voice>> m_oneShots;
};

}  // namespace engine::audio
