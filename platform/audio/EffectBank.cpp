/*
 * Turns an event path into a playing voice in steps: the table gives a file, the file is read into
 * a cached sound, and the backend makes a voice from it. PlayOneShot keeps that voice here until
 * it finishes, while CreateInstance hands it to the caller inside an EffectInstance. Loading a
 * table passes each accepted entry through Register, which also discards what was cached for its
 * path. A step that fails ends the chain with null or false.
 */
#include "platform/audio/EffectBank.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace engine::audio {

namespace {

/// A plain file name or a relative path that stays inside its folder.
bool IsSafeRelative(const std::filesystem::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name())
        return false;
    // Compares whole path components: "ui/../tap.ogg" is refused, while "tap..ogg" passes.
    for (const auto& part : name) {
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

EffectBank::EffectBank(std::shared_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {}

bool EffectBank::LoadTable(std::string_view json, const std::filesystem::path& soundsDir) {
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    nlohmann::json table = nlohmann::json::parse(json, nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        Log::Warning("[Audio]", "Effect table is not a JSON object; keeping the current table");
        return false;
    }
    // Merges into the current table: paths absent from this JSON keep their files, and a bad entry
    // is skipped without undoing earlier ones.
    for (const auto& [path, value] : table.items()) {
        if (!value.is_string()) {
            Log::Warning("[Audio]", Concat("Effect table entry is not a file name: ", path));
            continue;
        }
        std::filesystem::path file = value.get<std::string>();
        if (!IsSafeRelative(file)) {
            Log::Warning("[Audio]", Concat("Effect file outside the sounds folder refused: ", path, " -> ",
                                           file.string()));
            continue;
        }
        Register(path, soundsDir / file);
    }
    return true;
}

bool EffectBank::LoadDefaultTable() {
    std::filesystem::path dir = Paths::AssetsDir() / "Sounds";
    auto text = files::ReadFile(dir / "effects.json");
    if (!text) {
        Log::Warning("[Audio]", Concat("No effect table at ", (dir / "effects.json").string()));
        return false;
    }
    return LoadTable(*text, dir);
}

void EffectBank::Register(std::string eventPath, std::filesystem::path file) {
    // The cached sound must go, or SoundFor would keep returning the old file's audio. Clearing
    // the report lets a new failure be logged. Both come before eventPath is moved from.
    m_sounds.erase(eventPath);
    m_reported.erase(eventPath);
    m_files[std::move(eventPath)] = std::move(file);
}

bool EffectBank::HasEvent(std::string_view eventPath) const {
    return m_files.find(eventPath) != m_files.end();
}

std::optional<std::filesystem::path> EffectBank::FileFor(std::string_view eventPath) const {
    auto it = m_files.find(eventPath);
    if (it == m_files.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> EffectBank::EventPaths() const {
    std::vector<std::string> out;
    for (const auto& [path, file] : m_files)
        out.push_back(path);
    return out;
}

void EffectBank::WarnOnce(std::string_view eventPath, std::string_view what) {
    // True only for a path not yet in the set, so the two kinds of failure share one report per
    // path.
    if (m_reported.insert(std::string(eventPath)).second) {
        Log::Warning("[Audio]", Concat(what, ": ", eventPath));
    }
}

std::shared_ptr<const SoundData> EffectBank::SoundFor(std::string_view eventPath) {
    auto cached = m_sounds.find(eventPath);
    if (cached != m_sounds.end())
        return cached->second;
    auto file = m_files.find(eventPath);
    if (file == m_files.end()) {
        WarnOnce(eventPath, "Unknown sound event");
        return nullptr;
    }
    // A failed read is not cached, so each later call tries the file again, though only the first
    // failure is logged.
    auto sound = SoundData::FromFile(file->second);
    if (!sound) {
        WarnOnce(eventPath, "Sound event has no playable file");
        return nullptr;
    }
    m_sounds.emplace(std::string(eventPath), sound);
    return sound;
}

std::unique_ptr<Voice> EffectBank::MakeVoice(std::string_view eventPath) {
    auto sound = SoundFor(eventPath);
    if (!sound)
        return nullptr;
    // Chosen at the first voice and then kept, so a later AudioSystem::SetBackend does not move
    // this bank to another output.
    if (!m_backend)
        m_backend = AudioSystem::Backend();
    return m_backend->CreateVoice(std::move(sound), false);
}

bool EffectBank::PlayOneShot(std::string_view eventPath, float volume) {
    Update();
    auto voice = MakeVoice(eventPath);
    if (!voice)
        return false;
    // The voice arrives paused, so the volume is in place before playback begins.
    voice->SetVolume(volume);
    voice->SetPaused(false);
    m_oneShots.push_back(std::move(voice));
    return true;
}

std::unique_ptr<EffectInstance> EffectBank::CreateInstance(std::string_view eventPath) {
    auto voice = MakeVoice(eventPath);
    if (!voice)
        return nullptr;
    return std::make_unique<EffectInstance>(std::string(eventPath), std::move(voice));
}

void EffectBank::Update() {
    m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                    [](const std::unique_ptr<Voice>& v) { return v->IsFinished(); }),
                     m_oneShots.end());
}

}  // namespace engine::audio
