/*
 * Plays one song through a voice made by the audio backend, and keeps the pitch, volume and group
 * so that they outlast any single song. Both loaders drop the old song first, then share one path
 * that creates the voice and hands it the kept settings. The sound and the voice are set and
 * cleared together, so code that finds a voice may also use the sound.
 */
#include "platform/audio/SongChannel.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/runtime/Log.h"

namespace engine::audio {

SongChannel::SongChannel(std::shared_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {}

// The group was given this raw pointer, so the channel has to leave it before it dies.
SongChannel::~SongChannel() {
    Unload();
    SetGroup(nullptr);
}

bool SongChannel::LoadFile(const std::filesystem::path& path, bool paused, bool loop) {
    Unload();
    return Adopt(SoundData::FromFile(path), paused, loop);
}

bool SongChannel::LoadMemory(std::vector<std::uint8_t> bytes, bool paused, bool loop, std::string_view name) {
    Unload();
    return Adopt(SoundData::FromMemory(std::move(bytes), name), paused, loop);
}

bool SongChannel::Adopt(std::shared_ptr<const SoundData> sound, bool paused, bool loop) {
    if (!sound)
        return false;
    // Looked up at the first load that needs it, then kept for later songs.
    if (!m_backend)
        m_backend = AudioSystem::Backend();
    auto voice = m_backend->CreateVoice(sound, loop);
    if (!voice) {
        Log::Warning("[Audio]", Concat("No voice for song ", sound->Name()));
        return false;
    }
    // Members change only once a voice exists, so a failure leaves the channel empty.
    m_sound = std::move(sound);
    m_voice = std::move(voice);
    m_loop = loop;
    // The new voice knows none of the earlier settings. Unpausing comes last, so nothing is heard
    // at the wrong pitch or volume.
    m_voice->SetPitch(m_pitch);
    ApplyVolume();
    m_voice->SetPaused(paused);
    return true;
}

void SongChannel::Unload() {
    m_voice.reset();
    m_sound.reset();
}

void SongChannel::SetPaused(bool paused) {
    if (m_voice)
        m_voice->SetPaused(paused);
}

bool SongChannel::IsPaused() const {
    return m_voice ? m_voice->IsPaused() : true;
}

bool SongChannel::IsPlaying() const {
    return m_voice && m_voice->IsPlaying();
}

bool SongChannel::IsFinished() const {
    return m_voice && m_voice->IsFinished();
}

void SongChannel::SeekMs(std::uint32_t ms) {
    if (!m_voice)
        return;
    // Rounded up, so that reading the position back gives the same whole millisecond.
    std::int64_t frame = (static_cast<std::int64_t>(ms) * m_sound->SampleRate() + 999) / 1000;
    // Frame 2500 of a looping 1000-frame sound becomes 500. The length test keeps the modulus from
    // dividing by zero.
    if (m_loop && m_sound->TotalFrames() > 0)
        frame %= m_sound->TotalFrames();
    m_voice->SeekFrame(frame);
}

double SongChannel::PositionSeconds() const {
    if (!m_voice || m_sound->SampleRate() <= 0)
        return 0.0;
    return m_voice->PositionFrames() / m_sound->SampleRate();
}

std::uint32_t SongChannel::PositionMs() const {
    // The small addition stops rounding noise from losing a millisecond: 289.9999999 still reads
    // as 290.
    return static_cast<std::uint32_t>(std::floor(PositionSeconds() * 1000.0 + 1e-6));
}

std::uint32_t SongChannel::LengthMs() const {
    return m_sound ? m_sound->LengthMs() : 0;
}

void SongChannel::SetPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0f || pitch > 16.0f) {
        Log::Warning("[Audio]", Concat("Pitch refused: ", pitch));
        return;
    }
    m_pitch = pitch;
    if (m_voice)
        m_voice->SetPitch(pitch);
}

void SongChannel::SetVolume(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning("[Audio]", Concat("Volume refused: ", volume));
        return;
    }
    m_volume = volume;
    ApplyVolume();
}

void SongChannel::SetGroup(ChannelGroup* group) {
    if (m_group == group)
        return;
    // Detach runs while m_group is still the old group; the volume is reapplied last because the
    // group factor changed.
    if (m_group)
        m_group->Detach(this);
    m_group = group;
    if (m_group)
        m_group->Attach(this);
    ApplyVolume();
}

void SongChannel::ApplyVolume() {
    if (m_voice)
        m_voice->SetVolume(m_volume * (m_group ? m_group->Volume() : 1.0f));
}

}  // namespace engine::audio
