/*
 * Drives one song channel and mirrors its state in SoundLength and IsPlaying. The channel and its
 * group are created on first use, so a load works without an explicit Initialize. Both loads end
 * in AfterLoad, which sets the two fields; the transport methods change them only while a song is
 * loaded. Release drops everything, and a later load builds it again.
 */
#include "framework/FMODHelper.h"

#include "platform/audio/AudioSystem.h"

void FMODHelper::Initialize() {
    if (m_channel)
        return;
    m_channelGroup = std::make_unique<engine::audio::ChannelGroup>("UploaderPlayback");
    m_channel = std::make_unique<engine::audio::SongChannel>(engine::audio::AudioSystem::Backend());
    m_channel->SetGroup(m_channelGroup.get());
}

bool FMODHelper::LoadSound(const std::string& clipPath, bool paused, bool isLoop) {
    Initialize();
    return AfterLoad(m_channel->LoadFile(clipPath, paused, isLoop), paused);
}

bool FMODHelper::LoadSound(const std::vector<std::uint8_t>& bytes, bool paused, bool isLoop) {
    Initialize();
    return AfterLoad(m_channel->LoadMemory(bytes, paused, isLoop, "song bytes"), paused);
}

bool FMODHelper::AfterLoad(bool ok, bool paused) {
    // A failed load writes 0, so IsEndSong does not measure against the previous song's length.
    SoundLength = ok ? m_channel->LengthMs() : 0;
    IsPlaying = ok && !paused;
    return ok;
}

void FMODHelper::PlaySound(std::uint32_t sample) {
    if (!m_channel || !m_channel->IsLoaded())
        return;
    m_channel->SeekMs(sample);
    m_channel->SetPaused(false);
    IsPlaying = true;
}

void FMODHelper::Resume(std::uint32_t sample) {
    PlaySound(sample);
}

void FMODHelper::SetPaused(bool paused) {
    if (!m_channel || !m_channel->IsLoaded())
        return;
    m_channel->SetPaused(paused);
    IsPlaying = !paused;
}

void FMODHelper::Stop() {
    if (!m_channel || !m_channel->IsLoaded())
        return;
    // Rewinds but keeps the song loaded, so PlaySound can start it again without another load.
    m_channel->SeekMs(0);
    m_channel->SetPaused(true);
    IsPlaying = false;
}

// For a 180000 ms song, position 179850 leaves 150 and ends it, while 179800 leaves exactly 200
// and does not.
bool FMODHelper::IsEndSong() {
    std::uint32_t position = m_channel ? m_channel->PositionMs() : 0;
    // The position never passes the length (seeks clamp), so the unsigned difference is safe.
    bool end = SoundLength - position < END_MARGIN_MS;
    if (end && m_channel) {
        m_channel->SetPaused(true);
        IsPlaying = false;
    }
    return end;
}

float FMODHelper::CurrentSongPosition() const {
    return m_channel ? static_cast<float>(m_channel->PositionMs()) : 0.0f;
}

void FMODHelper::ChangeSpeed(float factor) {
    if (m_channel)
        m_channel->SetPitch(factor);
}

void FMODHelper::Release() {
    if (m_channel)
        m_channel->Unload();
    // The channel goes before the group, because it was handed a raw pointer to it.
    m_channel.reset();
    m_channelGroup.reset();
    IsPlaying = false;
    SoundLength = 0;
}
