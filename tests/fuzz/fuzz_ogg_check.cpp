// The whole-file check of a downloaded song (CheckOggFile, on the saved file, as the download
// and the song loader call it) and its twin on memory. Both must agree; a file they pass must
// open in the decoder with the same layout and length, and decode; and the same file one byte
// shorter must fail, as a download cut off would.
#include <string>
#include <vector>

#include "platform/audio/OggCheck.h"
#include "platform/audio/OggDecoder.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/OggPages.h"

namespace {

std::string Describe(const engine::audio::OggCheckResult& result) {
    return std::string(result.ok ? "ok" : "refused: " + result.error) + ", " + std::to_string(result.channels) +
           " channels, " + std::to_string(result.sampleRate) + " Hz, " + std::to_string(result.totalFrames) +
           " frames";
}

bool Same(const engine::audio::OggCheckResult& a, const engine::audio::OggCheckResult& b) {
    return a.ok == b.ok && a.error == b.error && a.channels == b.channels && a.sampleRate == b.sampleRate &&
           a.totalFrames == b.totalFrames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = fuzz::ChecksummedOgg(data, size);
    const std::filesystem::path file = fuzz::TempDir() / "song.ogg";
    fuzz::WriteBytes(file, fuzz::Text(bytes.data(), bytes.size()));

    const engine::audio::OggCheckResult onDisk = engine::audio::CheckOggFile(file);
    const engine::audio::OggCheckResult inMemory = engine::audio::CheckOggMemory(bytes.data(), bytes.size());
    fuzz::Check(Same(onDisk, inMemory), "a file and its bytes are checked alike",
                Describe(onDisk) + "\n" + Describe(inMemory));
    if (!onDisk.ok)
        return 0;
    fuzz::Check(onDisk.channels >= 1 && onDisk.channels <= 2 && onDisk.sampleRate > 0 && onDisk.totalFrames > 0,
                "a whole file has a layout the output can play", Describe(onDisk));

    engine::audio::OggDecoder decoder;
    fuzz::Check(decoder.Open(bytes.data(), bytes.size()), "a whole file opens in the decoder", Describe(onDisk));
    fuzz::Check(decoder.Channels() == onDisk.channels && decoder.SampleRate() == onDisk.sampleRate &&
                    decoder.TotalFrames() == onDisk.totalFrames,
                "the decoder sees the layout and length the check reported", Describe(onDisk));
    std::vector<std::int16_t> pcm(4096);
    fuzz::Check(decoder.Read(pcm.data(), 2048) > 0, "a whole file decodes", Describe(onDisk));

    const engine::audio::OggCheckResult cut = engine::audio::CheckOggMemory(bytes.data(), bytes.size() - 1);
    fuzz::Check(!cut.ok, "a whole file one byte shorter is cut off", Describe(cut));
    return 0;
}
