/*
 * Turns Ogg Vorbis bytes into a shared, read-only sound. A short-lived decoder checks the bytes
 * and supplies channels, rate and length; after that only the compressed bytes are kept.
 */
#include "platform/audio/SoundData.h"

#include "platform/audio/OggDecoder.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"

namespace engine::audio {

std::shared_ptr<const SoundData> SoundData::FromMemory(std::vector<std::uint8_t> bytes,
                                                       std::string_view name) {
    OggDecoder probe;
    if (!probe.Open(bytes.data(), bytes.size())) {
        Log::Warning("[Audio]",
                     Concat("Not a playable Ogg Vorbis sound: ", name, " (", bytes.size(), " bytes)"));
        return nullptr;
    }
    std::shared_ptr<SoundData> data(new SoundData());
    data->m_channels = probe.Channels();
    data->m_sampleRate = probe.SampleRate();
    data->m_totalFrames = probe.TotalFrames();
    // The probe was opened on this buffer, so it is closed before the buffer moves to its new
    // owner.
    probe.Close();
    data->m_bytes = std::move(bytes);
    data->m_name = std::string(name);
    return data;
}

std::shared_ptr<const SoundData> SoundData::FromFile(const std::filesystem::path& path) {
    auto text = files::ReadFile(path);
    if (!text) {
        Log::Warning("[Audio]", Concat("Sound file not found: ", path.string()));
        return nullptr;
    }
    return FromMemory(std::vector<std::uint8_t>(text->begin(), text->end()), path.string());
}

std::uint32_t SoundData::LengthMs() const {
    if (m_sampleRate <= 0)
        return 0;
    // Multiplying first, in 64 bits, keeps the fraction: 66150 frames at 44100 Hz give 1500 ms,
    // where dividing first would give 1000.
    return static_cast<std::uint32_t>(m_totalFrames * 1000 / m_sampleRate);
}

}  // namespace engine::audio
