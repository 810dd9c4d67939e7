#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine::audio {

class OpenALVoice;

/// Plays voices on the default OpenAL Soft device. Each voice streams: a few buffers are
/// decoded ahead and refilled by Update(), which the frame loop calls once per frame.
class OpenALAudioBackend final : public AudioBackend {
public:
    /// Opens the default device and makes its context current; nullptr (with a log line)
    /// when there is no real device (OpenAL's own silent output does not count).
    static std::shared_ptr<OpenALAudioBackend> Open();
    ~OpenALAudioBackend() override;

    std::string_view Name() const override { return "openal"; }
    std::unique_ptr<Voice> CreateVoice(std::shared_ptr<const SoundData> sound, bool loop) override;
    void Update() override;
    const std::string& DeviceName() const { return m_deviceName; }

private:
    friend class OpenALVoice;
    OpenALAudioBackend() = default;

    void* m_device = nullptr;   // ALCdevice*
    void* m_context = nullptr;  // ALCcontext*
    std::string m_deviceName;
    std::vector<OpenALVoice*> m_voices;  // live voices, pumped by Update()
};

}  // namespace engine::audio
