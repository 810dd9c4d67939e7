#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine::audio {

class ChannelGroup;

/// One song at a time: load an Ogg from a file or memory, play or pause it, seek and read the
/// position in milliseconds, change its pitch (playback rate: the position advances with it)
/// and its volume. A failed load leaves the channel empty, and every call on an empty channel
/// is harmless (position and length read 0).
class SongChannel {
public:
    /// Plays on `backend`, or on AudioSystem's backend when null.
    explicit SongChannel(std::shared_ptr<AudioBackend> backend = nullptr);
    ~SongChannel();
    SongChannel(const SongChannel&) = delete;
    SongChannel& operator=(const SongChannel&) = delete;

    /// Replaces the current song. The new one starts at 0, paused when `paused`. Pitch and
    /// volume carry over. False (and a log line) when the data is not a playable Ogg.
    bool LoadFile(const std::filesystem::path& path, bool paused, bool loop);
    bool LoadMemory(std::vector<std::uint8_t> bytes, bool paused, bool loop,
                    std::string_view name = "memory");
    void Unload();
    bool IsLoaded() const { return m_voice != nullptr; }

    void SetPaused(bool paused);
    bool IsPaused() const;
    /// Loaded, not paused and not played to its end.
    bool IsPlaying() const;
    /// A song that does not loop has reached its end.
    bool IsFinished() const;

    /// Moves to `ms` (clamped to the length; wrapped for a looping song).
    void SeekMs(std::uint32_t ms);
    /// The position being heard, in whole milliseconds (truncated).
    std::uint32_t PositionMs() const;
    double PositionSeconds() const;
    std::uint32_t LengthMs() const;

    /// Playback rate, 1 = normal. Values outside (0, 16] or not finite are refused with a
    /// warning and the pitch stays as it was.
    void SetPitch(float pitch);
    float Pitch() const { return m_pitch; }
    /// 0..1 and beyond for gain; negative or non-finite values are refused.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }

    /// Joins `group` (null leaves the current one); the group's volume scales this channel's.
    void SetGroup(ChannelGroup* group);

private:
    friend class ChannelGroup;
    bool Adopt(std::shared_ptr<const SoundData> sound, bool paused, bool loop);
    void ApplyVolume();

    std::shared_ptr<AudioBackend> m_backend;
    std::shared_ptr<const SoundData> m_sound;
    std::unique_ptr<Voice> m_voice;
    bool m_loop = false;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;
    ChannelGroup* m_group = nullptr;
};

}  // namespace engine::audio
