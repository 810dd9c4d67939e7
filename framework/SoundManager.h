#pragma once

#include <string>
#include <string_view>

#include "framework/SingletonMono.h"

/// The sound manager: owns the loaded song's audio and chart text, and plays the song and the
/// short effects. The song player keeps its position on game time: while playing it advances
/// by the frame time times the pitch.
class SoundManager : public SingletonMono<SoundManager> {
public:
    static constexpr std::string_view BUTTON_SOUND = "event:/Master/button_sound";
    static constexpr std::string_view ERROR_PIANO = "event:/SoundFX/error_piano";
    static constexpr std::string_view HAND_CLAP = "event:/SoundFX/handclap";

    /// The chart text of the song last loaded.
    std::string SongDataString;

    /// Seeks to `time` (plus the output latency) in seconds and plays.
    void PlaySong(float time);
    /// The same as PlaySong, used when a run resumes.
    void ResumeSong(float time);
    /// Position 0, paused.
    void StopSong();
    void SetPauseSong(bool isPause);
    /// The song's playback speed (1 = normal).
    void ChangeSpeed(float pitch);
    /// Takes the output latency from the remote configuration.
    void UpdateMusicLatency();
    /// Song position in seconds.
    float GetCurrentSongTime() const;
    bool IsPlayingSong() const { return m_isPlaying; }
    float CurrentPitch() const { return m_pitch; }
    float MusicLatency() const { return m_musicLatency; }

    /// Fires the effect at `path` once when sound is on or `forceSound`.
    void PlaySound(std::string_view path, bool forceSound = false);
    void PlayButtonSound() { PlaySound(BUTTON_SOUND, false); }
    bool IsSoundOn() const { return m_isSoundOn; }
    /// The path of the last effect fired (empty when none).
    const std::string& LastSoundPlayed() const { return m_lastSound; }
    int SoundsPlayed() const { return m_soundsPlayed; }

protected:
    void Update() override;

private:
    double m_positionMs = 0.0;
    bool m_isPlaying = false;
    float m_pitch = 1.0f;
    float m_musicLatency = 0.0f;
    bool m_isSoundOn = true;
    std::string m_lastSound;
    int m_soundsPlayed = 0;
};
