/*
 * Builds the sound data the audio tests run on: sine tones made and encoded in memory, so that
 * length, pitch and loudness are known, and a helper that puts bytes on disk for tests that load
 * by path.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/OggEncoder.h"

namespace audiotest {

constexpr int RATE = 44100;

/// A sine tone of exactly `seconds` (rounded to whole frames), encoded as a mono Ogg.
inline std::vector<std::uint8_t> ToneOgg(double seconds, double frequency = 440.0, float amplitude = 0.5f) {
    std::vector<float> pcm(static_cast<std::size_t>(std::llround(seconds * RATE)));
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * frequency * i / RATE));
    }
    return engine::audio::OggEncoder::EncodeMono(pcm, RATE, 0.3f);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // An output stream does not create folders, so the parents must exist before it opens.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace audiotest
