#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Time.h"

namespace engine::audio {

namespace {

/// A voice whose position is computed from the engine clock: the frame and the time of the
/// last state change, plus the time since then times pitch.
class NullVoice final : public Voice {
public:
    NullVoice(std::shared_ptr<AudioBackend> backend, std::shared_ptr<const SoundData> sound, bool loop)
        : m_backend(std::move(backend)), m_sound(std::move(sound)), m_loop(loop) {
        m_anchorTime = Time::unscaledTimeAsDouble();
    }

    void SetPaused(bool paused) override {
        Rebase();
        m_paused = paused;
    }
    bool IsPaused() const override { return m_paused; }
    bool IsPlaying() const override { return !m_paused && !IsFinished(); }
    bool IsFinished() const override {
        if (m_loop)
            return false;
        return Current() >= static_cast<double>(m_sound->TotalFrames());
    }
    void SeekFrame(std::int64_t frame) override {
        m_anchorFrame = static_cast<double>(std::clamp<std::int64_t>(frame, 0, m_sound->TotalFrames()));
        m_anchorTime = Time::unscaledTimeAsDouble();
    }
    double PositionFrames() const override { return Current(); }
    void SetPitch(float pitch) override {
        Rebase();
        m_pitch = pitch;
    }
    void SetVolume(float) override {}

private:
    double Current() const {
        double frames = m_anchorFrame;
        if (!m_paused) {
            double elapsed = std::max(0.0, Time::unscaledTimeAsDouble() - m_anchorTime);
            frames += elapsed * static_cast<double>(m_pitch) * m_sound->SampleRate();
        }
        double total = static_cast<double>(m_sound->TotalFrames());
        if (total <= 0.0)
            return 0.0;
        if (m_loop)
            return std::fmod(frames, total);
        return std::min(frames, total);
    }
    void Rebase() {
        m_anchorFrame = Current();
        m_anchorTime = Time::unscaledTimeAsDouble();
    }

    std::shared_ptr<AudioBackend> m_backend;
    std::shared_ptr<const SoundData> m_sound;
    bool m_loop = false;
    bool m_paused = true;
    float m_pitch = 1.0f;
    double m_anchorFrame = 0.0;
    double m_anchorTime = 0.0;
};

}  // namespace

std::unique_ptr<Voice> NullAudioBackend::CreateVoice(std::shared_ptr<const SoundData> sound, bool loop) {
    if (!sound)
        return nullptr;
    // weak_from_this: a backend that is not held by a shared pointer still works, its
    // voices just do not keep it alive.
    return std::make_unique<NullVoice>(weak_from_this().lock(), std::move(sound), loop);
}

}  // namespace engine::audio
