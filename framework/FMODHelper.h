#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ChannelGroup.h"
#include "platform/audio/SongChannel.h"

/// The low-level song player: one song on one channel in its own channel group
/// ("UploaderPlayback"), driven by millisecond positions, pause and pitch. Songs are
/// loaded paused and started with PlaySound or Resume. Every call before a song is loaded,
/// or after a failed load, does nothing and reads as an empty song.
class FMODHelper {
public:
    /// Creates the channel group and the channel on the audio system's output.
    void Initialize();

    /// Replaces the current song with the Ogg at `clipPath`; false (logged) when it does not
    /// load, leaving no song. SoundLength and IsPlaying follow the new song.
    bool LoadSound(const std::string& clipPath, bool paused, bool isLoop);
    /// The same from bytes in memory.
    bool LoadSound(const std::vector<std::uint8_t>& bytes, bool paused, bool isLoop);

    /// Moves to `sample` milliseconds and plays.
    void PlaySound(std::uint32_t sample);
    /// The same as PlaySound; used when a run resumes.
    void Resume(std::uint32_t sample);
    void SetPaused(bool paused);
    /// Position 0, paused.
    void Stop();
    /// True when fewer than 200 ms are left (also with no song); the song is paused then.
    bool IsEndSong();
    /// The position in milliseconds.
    float CurrentSongPosition() const;
    /// The playback rate (1 = normal).
    void ChangeSpeed(float factor);
    /// Stops and lets go of the song and the group.
    void Release();
    /// The song's group; null before Initialize and after Release.
    engine::audio::ChannelGroup* GetChannelGroup() { return m_channelGroup.get(); }
    /// The channel playing the song (for the sound manager and tests).
    engine::audio::SongChannel* GetChannel() { return m_channel.get(); }

    /// Length of the loaded song in milliseconds.
    std::uint32_t SoundLength = 0;
    /// Not paused, as last set through this player.
    bool IsPlaying = false;

private:
    static constexpr std::uint32_t END_MARGIN_MS = 200;
    bool AfterLoad(bool ok, bool paused);

    std::unique_ptr<engine::audio::ChannelGroup> m_channelGroup;
    std::unique_ptr<engine::audio::SongChannel> m_channel;
};
