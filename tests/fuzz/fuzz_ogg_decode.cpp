// Song audio decoded as the sound device streams it: OggDecoder opened on the file in memory,
// read to the end, sought to the middle and read again, then to either end.
#include <vector>

#include "platform/audio/OggDecoder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/OggPages.h"

namespace {

void Decode(const std::vector<std::uint8_t>& bytes) {
    engine::audio::OggDecoder decoder;
    if (!decoder.Open(bytes.data(), bytes.size()))
        return;
    fuzz::Check(decoder.Channels() >= 1 && decoder.Channels() <= 2 && decoder.SampleRate() > 0,
                "an open stream has a layout the output can play");
    constexpr long CHUNK = 2048;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(CHUNK) * 2);
    for (int pass = 0; pass < 2; ++pass) {
        for (int reads = 0; reads < 256; ++reads) {
            const long got = decoder.Read(pcm.data(), CHUNK);
            fuzz::Check(got >= -1 && got <= CHUNK, "a read fills at most the room given");
            if (got <= 0)
                break;
        }
        decoder.SeekFrame(decoder.TotalFrames() / 2);
    }
    decoder.SeekFrame(decoder.TotalFrames());
    decoder.Read(pcm.data(), CHUNK);
    decoder.SeekFrame(0);
    decoder.Read(pcm.data(), CHUNK);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = fuzz::ChecksummedOgg(data, size);
    Decode(bytes);
    return 0;
}
