#include "framework/SoundManager.h"

#include "platform/runtime/Time.h"

namespace {
// Start positions are whole milliseconds, truncated.
double ToMilliseconds(float latency, float time) {
    double ms = (static_cast<double>(latency) + static_cast<double>(time)) * 1000.0;
    if (ms < 0.0)
        ms = 0.0;
    return static_cast<double>(static_cast<unsigned long long>(ms));
}
}  // namespace

void SoundManager::PlaySong(float time) {
    m_positionMs = ToMilliseconds(m_musicLatency, time);
    m_isPlaying = true;
}

void SoundManager::ResumeSong(float time) {
    PlaySong(time);
}

void SoundManager::StopSong() {
    m_positionMs = 0.0;
    m_isPlaying = false;
}

void SoundManager::SetPauseSong(bool isPause) {
    m_isPlaying = !isPause;
}

void SoundManager::ChangeSpeed(float pitch) {
    m_pitch = pitch;
}

void SoundManager::UpdateMusicLatency() {
    m_musicLatency = 0.0f;
}

float SoundManager::GetCurrentSongTime() const {
    return static_cast<float>(m_positionMs / 1000.0);
}

void SoundManager::PlaySound(std::string_view path, bool forceSound) {
    if (!m_isSoundOn && !forceSound)
        return;
    m_lastSound = std::string(path);
    ++m_soundsPlayed;
}

void SoundManager::Update() {
    if (m_isPlaying)
        m_positionMs += static_cast<double>(engine::Time::deltaTime()) * 1000.0 * m_pitch;
}
