// Song audio (an Ogg Vorbis file, built in or downloaded) as the game loads it from memory:
// SongChannel::LoadMemory on the null output, which opens the stream and reads its layout and
// length, then seeks and positions. (fuzz_ogg_decode decodes the audio itself.)
#include <memory>
#include <vector>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SongChannel.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/OggPages.h"

namespace {

void PlayOnChannel(const std::vector<std::uint8_t>& bytes, bool loop) {
    engine::audio::SongChannel channel(std::make_shared<engine::audio::NullAudioBackend>());
    if (!channel.LoadMemory(bytes, true, loop, "fuzzed song"))
        return;
    const std::uint32_t length = channel.LengthMs();
    for (std::uint32_t ms : {0u, length / 2, length, length + 1000u, 0xffffffffu}) {
        channel.SeekMs(ms);
        const std::uint32_t at = channel.PositionMs();
        fuzz::Check(loop || at <= length, "a song that does not loop stays within its length");
    }
    channel.SetPaused(false);
    channel.IsFinished();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = fuzz::ChecksummedOgg(data, size);
    PlayOnChannel(bytes, false);
    PlayOnChannel(bytes, true);
    return 0;
}
