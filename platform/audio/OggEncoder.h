#pragma once

#include <cstdint>
#include <vector>

namespace engine::audio {

/// Encodes mono float PCM (-1..1) as Ogg Vorbis with libvorbisenc, variable bit rate.
/// The output depends only on the arguments, so generated files are reproducible.
class OggEncoder {
public:
    /// `quality` is Vorbis's VBR quality, -0.1..1. Empty on an encoder failure.
    static std::vector<std::uint8_t> EncodeMono(const std::vector<float>& samples, int sampleRate,
                                                float quality, int serialNumber = 1);
};

}  // namespace engine::audio
