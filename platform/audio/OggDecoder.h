#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine::audio {

/// Streams 16-bit PCM out of an Ogg Vorbis stream held in memory (libvorbisfile). The memory
/// must outlive the decoder. Only the first logical stream's layout is used.
class OggDecoder {
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    /// Opens the stream; false when it is not a seekable Ogg Vorbis stream.
    bool Open(const std::uint8_t* data, std::size_t size);
    bool IsOpen() const { return m_open; }
    void Close();

    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    std::int64_t TotalFrames() const { return m_totalFrames; }

    /// Reads up to `maxFrames` interleaved frames into `out` (room for maxFrames x Channels()
    /// samples). Returns the frames read: 0 at the end of the stream, -1 on a decode error.
    long Read(std::int16_t* out, long maxFrames);
    /// Moves to `frame` (clamped to the stream); false when the seek failed.
    bool SeekFrame(std::int64_t frame);
    std::int64_t TellFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_open = false;
    int m_channels = 0;
    int m_sampleRate = 0;
    std::int64_t m_totalFrames = 0;
};

}  // namespace engine::audio
