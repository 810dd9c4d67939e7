#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/SoundData.h"
#include "platform/audio/Voice.h"

namespace engine::audio {

/// Where voices are played: a sound device or the null output. Voices keep their backend
/// alive (they hold a shared pointer to it), so a backend dropped by the audio system goes
/// only when its last voice does.
class AudioBackend : public std::enable_shared_from_this<AudioBackend> {
public:
    virtual ~AudioBackend() = default;

    /// A short name for logs ("openal", "null").
    virtual std::string_view Name() const = 0;
    /// A paused voice at frame 0 of `sound`; nullptr when the backend cannot make one.
    virtual std::unique_ptr<Voice> CreateVoice(std::shared_ptr<const SoundData> sound, bool loop) = 0;
    /// Called once per frame: feeds streaming buffers.
    virtual void Update() = 0;
};

}  // namespace engine::audio
