#pragma once

#include <memory>
#include <string>

#include "platform/audio/Voice.h"

namespace engine::audio {

/// A tracked effect: one voice of one event that can be started again and stopped.
class EffectInstance {
public:
    EffectInstance(std::string eventPath, std::unique_ptr<Voice> voice)
        : m_eventPath(std::move(eventPath)), m_voice(std::move(voice)) {}

    /// Plays from the beginning (also when it is already playing).
    void Start();
    /// Stops at once and rewinds.
    void Stop();
    bool IsPlaying() const { return m_voice->IsPlaying(); }
    void SetVolume(float volume) { m_voice->SetVolume(volume); }
    const std::string& EventPath() const { return m_eventPath; }

private:
    std::string m_eventPath;
    std::unique_ptr<Voice> m_voice;
};

}  // namespace engine::audio
