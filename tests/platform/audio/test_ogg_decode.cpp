/*
 * Tests the decoder, and the sound object made from the same data, against tones of known length
 * and loudness. DecodeAll reads a stream from start to end, and its samples are the reference for
 * the peak and for seeking. The other tests use bad input: bytes that are not an Ogg, a stream cut
 * in half, and streams whose last page is rewritten to claim a huge length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/OggDecoder.h"
#include "platform/audio/SoundData.h"
#include "tests/fuzz/OggPages.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/Headless.h"

using engine::audio::OggDecoder;
using engine::audio::SoundData;

namespace {

std::vector<std::int16_t> DecodeAll(const std::vector<std::uint8_t>& ogg) {
    OggDecoder decoder;
    EXPECT_TRUE(decoder.Open(ogg.data(), ogg.size()));
    std::vector<std::int16_t> out;
    // The streams here are mono, so frames and samples count the same and a read of 4096 fits the
    // block.
    std::vector<std::int16_t> block(4096);
    long n = 0;
    while ((n = decoder.Read(block.data(), 4096)) > 0)
        out.insert(out.end(), block.begin(), block.begin() + n);
    // The loop ends on zero and on a negative result alike; zero is the one that means a clean
    // end.
    EXPECT_EQ(n, 0);
    return out;
}

}  // namespace

TEST(OggDecode, LengthAndLayoutOfAGeneratedTone) {
    auto ogg = audiotest::ToneOgg(2.0);
    ASSERT_FALSE(ogg.empty());
    auto data = SoundData::FromMemory(ogg, "tone");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Channels(), 1);
    EXPECT_EQ(data->SampleRate(), audiotest::RATE);
    EXPECT_EQ(data->TotalFrames(), 2 * audiotest::RATE);
    EXPECT_EQ(data->LengthMs(), 2000u);

    // Every frame comes back, and it is the tone that went in (peak about 0.5 of full scale).
    auto pcm = DecodeAll(ogg);
    ASSERT_EQ(static_cast<std::int64_t>(pcm.size()), data->TotalFrames());
    int peak = 0;
    for (auto s : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Vorbis is lossy, so the peak may stray: 0.42 to 0.58 of full scale, about 13763 to 19005 as
    // a sample value.
    EXPECT_NEAR(peak / 32768.0, 0.5, 0.08);
}

TEST(OggDecode, SeekLandsOnTheSameSamplesAsReadingThrough) {
    auto ogg = audiotest::ToneOgg(1.5, 523.25);
    auto whole = DecodeAll(ogg);
    OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(ogg.data(), ogg.size()));
    // Goes forward from the start, then back, then to the very first frame, so seeking is tested
    // in both directions on one decoder.
    for (std::int64_t frame : {std::int64_t{44100}, std::int64_t{12345}, std::int64_t{0}}) {
        ASSERT_TRUE(decoder.SeekFrame(frame));
        EXPECT_EQ(decoder.TellFrame(), frame);
        std::vector<std::int16_t> block(256);
        ASSERT_EQ(decoder.Read(block.data(), 256), 256);
        for (int i = 0; i < 256; ++i) {
            // A difference of 2 allows for rounding but not for a wrong position: at 523.25 Hz and
            // half scale the tone moves by up to about 1220 per frame, so landing one frame off
            // would fail.
            ASSERT_NEAR(block[i], whole[static_cast<std::size_t>(frame) + i], 2) << "frame " << frame + i;
        }
    }
    // A seek past the end is clamped there, and reading gives nothing more.
    ASSERT_TRUE(decoder.SeekFrame(10 * audiotest::RATE));
    EXPECT_EQ(decoder.TellFrame(), decoder.TotalFrames());
    std::vector<std::int16_t> block(16);
    EXPECT_EQ(decoder.Read(block.data(), 16), 0);
}

TEST(OggDecode, DataThatIsNotAnOggFailsWithALogLine) {
    auto real = audiotest::ToneOgg(0.5);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"capture pattern only", {'O', 'g', 'g', 'S', 0, 2, 0, 0}},
        {"first page cut", std::vector<std::uint8_t>(real.begin(), real.begin() + 40)},
        {"zeros", std::vector<std::uint8_t>(4096, 0)},
    };
    engine::Log::SetConsole(false);
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged for an earlier one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        EXPECT_EQ(SoundData::FromMemory(c.bytes, c.name), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(std::string("Not a playable Ogg Vorbis sound: ") + c.name,
                                 engine::LogLevel::Warning))
            << c.name;
    }
    testsupport::LogCapture log;
    EXPECT_EQ(SoundData::FromFile("/nonexistent/velourin/none.ogg"), nullptr);
    // A missing file has a message of its own, apart from the one for data that cannot be played.
    EXPECT_TRUE(log.Contains("Sound file not found", engine::LogLevel::Warning));
    engine::Log::SetConsole(true);
}

TEST(OggDecode, AStreamCutShortNeverReadsPastItsData) {
    // Half a file may still open (its headers are whole); whatever it reports must stay
    // within the original and decoding must end cleanly.
    auto real = audiotest::ToneOgg(2.0);
    std::vector<std::uint8_t> half(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(real.size() / 2));
    OggDecoder decoder;
    // Refusing the cut stream is as good as opening it; the limits below apply once it has opened.
    if (!decoder.Open(half.data(), half.size())) {
        SUCCEED() << "refused at open";
        return;
    }
    EXPECT_LE(decoder.TotalFrames(), 2 * audiotest::RATE);
    std::vector<std::int16_t> block(4096);
    std::int64_t total = 0;
    long n = 0;
    // Ends on zero or on a negative result. What counts afterwards is that no more than the
    // original 88200 frames came out.
    while ((n = decoder.Read(block.data(), 4096)) > 0)
        total += n;
    EXPECT_LE(total, 2 * audiotest::RATE);
}

TEST(OggDecode, AStreamClaimingMoreThanMillisecondsCanHoldIsRefused) {
    // The length comes from the last page's granule position; a crafted one (checksums
    // redone) may claim any count of frames.
    struct Case {
        const char* name;
        std::int64_t lastGranule;
        bool opens;
    };
    // The limit lies between the two middle cases: 4294966 s, or 4294966000 ms, still opens, while
    // 4294967 s is refused. In the last case the frame count times 1000 no longer fits a signed
    // 64-bit integer.
    const Case cases[] = {
        {"an hour", 3600LL * audiotest::RATE, true},
        {"just under 2^32 ms", 4294966LL * audiotest::RATE, true},
        {"2^32 ms", 4294967LL * audiotest::RATE, false},
        {"2^56 frames", (1LL << 56) - 1, false},
    };
    const auto real = audiotest::ToneOgg(3.0);  // several pages: the first one sets no length
    std::size_t last = 0;
    // Later matches overwrite earlier ones, which leaves `last` at the start of the final page.
    for (std::size_t i = 0; i + 4 <= real.size(); ++i) {
        if (std::equal(real.begin() + static_cast<std::ptrdiff_t>(i),
                       real.begin() + static_cast<std::ptrdiff_t>(i) + 4, "OggS"))
            last = i;
    }
    engine::Log::SetConsole(false);
    for (const auto& c : cases) {
        auto bytes = real;
        // The granule position is eight bytes at offset 6 of the page, lowest byte first. An hour
        // is 158760000 frames, or 0x9767C40, and is written as 40 7C 76 09 and four zeros.
        for (int b = 0; b < 8; ++b)
            bytes[last + 6 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(c.lastGranule >> (8 * b));
        // The checksum covers the bytes just changed. With the old one the page would count as
        // damaged, and the claimed length would not be tested.
        fuzz::FixPageChecksums(bytes);
        const auto data = SoundData::FromMemory(bytes, c.name);
        EXPECT_EQ(data != nullptr, c.opens) << c.name;
        // Testing `opens` as well keeps the multiplication below away from the last case, where it
        // would overflow.
        if (data != nullptr && c.opens) {
            EXPECT_EQ(data->LengthMs(), static_cast<std::uint32_t>(c.lastGranule * 1000 / audiotest::RATE)) << c.name;
        }
    }
    engine::Log::SetConsole(true);
}
