#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

/// One Ogg Vorbis sound kept compressed in memory, with the facts read from its header.
/// Each voice that plays it decodes its own copy, so one SoundData serves many voices.
class SoundData {
public:
    /// Checks that `bytes` is an Ogg Vorbis stream with a known length; nullptr and a warning
    /// line naming `name` when it is not.
    static std::shared_ptr<const SoundData> FromMemory(std::vector<std::uint8_t> bytes,
                                                       std::string_view name);
    /// Reads the whole file first; nullptr and a warning when it is missing or not an Ogg.
    static std::shared_ptr<const SoundData> FromFile(const std::filesystem::path& path);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    /// Length in sample frames (one frame = one sample per channel).
    std::int64_t TotalFrames() const { return m_totalFrames; }
    /// Length in whole milliseconds (truncated).
    std::uint32_t LengthMs() const;

private:
    SoundData() = default;

    std::vector<std::uint8_t> m_bytes;
    std::string m_name;
    int m_channels = 0;
    int m_sampleRate = 0;
    std::int64_t m_totalFrames = 0;
};

}  // namespace engine::audio
