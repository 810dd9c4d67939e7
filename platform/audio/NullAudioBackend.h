#pragma once

#include "platform/audio/AudioBackend.h"

namespace engine::audio {

/// The output used without a sound device (CI, headless runs, VELOURIN_AUDIO=null): nothing
/// is heard, but every voice keeps the clock a real one would. While playing, a voice's
/// position advances with the engine's unscaled frame time times its pitch, so a test that
/// steps frames moves songs exactly as far as the frames say.
class NullAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "null"; }
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<const SoundData> sound, bool loop) override;
    void Update() override {}
};

}  // namespace engine::audio
