/*
 * Tests the check for complete Ogg streams by giving it streams that were cut or changed at chosen
 * places. PageStarts finds the page boundaries and Head cuts at them, so the cases include cuts
 * that leave nothing but whole pages as well as cuts inside a page. The check runs on memory
 * first, then on files, one of which does not exist.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/OggCheck.h"
#include "platform/audio/OggEncoder.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::audio::CheckOggFile;
using engine::audio::CheckOggMemory;

/// Where each Ogg page starts, walked from the first page by the header's own sizes.
std::vector<std::size_t> PageStarts(const Bytes& ogg) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at + 27 <= ogg.size() && ogg[at] == 'O' && ogg[at + 1] == 'g' && ogg[at + 2] == 'g' &&
           ogg[at + 3] == 'S') {
        starts.push_back(at);
        // Byte 26 of a page header holds the number of segments, and that many length bytes follow
        // the 27 fixed ones. Their sum is the size of the body: lengths 255 and 10 give a page of
        // 27 + 2 + 265 = 294 bytes.
        const std::size_t segments = ogg[at + 26];
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += ogg[at + 27 + i];
        at += 27 + segments + body;
    }
    // The walk also ends at the first bytes that are not a page header, so reaching the exact size
    // shows that no page was missed.
    EXPECT_EQ(at, ogg.size()) << "the encoder's pages should tile the file";
    return starts;
}

// `size` must not exceed the length of `ogg`, or the range would run past the data.
Bytes Head(const Bytes& ogg, std::size_t size) {
    return Bytes(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(size));
}

/// Forty seconds of noise: large enough that its last page lies beyond the first 128 kB.
Bytes LongNoiseOgg() {
    // A fixed seed repeats the same noise on each run, and noise compresses badly, which keeps the
    // stream large.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> pcm(static_cast<std::size_t>(40 * audiotest::RATE));
    for (float& sample : pcm)
        sample = noise(random);
    return engine::audio::OggEncoder::EncodeMono(pcm, audiotest::RATE, 0.3f);
}

TEST(OggCheck, AWholeStreamPassesAndACutOrDamagedOneDoesNot) {
    const Bytes tone = audiotest::ToneOgg(3.0);
    const Bytes noise = LongNoiseOgg();
    // Twice 128 KiB, so the cut at half the bytes also lies beyond the first 128 KiB.
    ASSERT_GT(noise.size(), 2u * 128 * 1024);
    for (const Bytes* ogg : {&tone, &noise}) {
        SCOPED_TRACE(ogg == &tone ? "three-second tone" : "forty seconds of noise");
        const std::vector<std::size_t> pages = PageStarts(*ogg);
        // With four pages or more, pages[2] exists and is not the last page, so "headers only" and
        // the cut before the last page stay different cases.
        ASSERT_GE(pages.size(), 4u);
        Bytes extraByte = *ogg;
        extraByte.push_back(0);
        Bytes damagedLastPage = *ogg;
        // The XOR changes the byte but not the length, so a check of the size alone would miss it.
        damagedLastPage[damagedLastPage.size() - 3] ^= 0x5A;

        struct Case {
            const char* name;
            Bytes bytes;
            bool ok;
        };
        // Cuts at a page start leave whole, undamaged pages behind. Looking at pages one by one
        // would pass them; the missing end of the stream has to be noticed.
        const std::vector<Case> cases = {
            {"whole", *ogg, true},
            {"cut between the last two pages", Head(*ogg, pages.back()), false},
            {"cut between pages halfway", Head(*ogg, pages[pages.size() / 2]), false},
            {"one byte short", Head(*ogg, ogg->size() - 1), false},
            {"cut inside a page halfway", Head(*ogg, ogg->size() / 2 + 5), false},
            {"headers only", Head(*ogg, pages[2]), false},
            {"a byte more", extraByte, false},
            {"last page damaged", damagedLastPage, false},
        };
        for (const Case& c : cases) {
            engine::audio::OggCheckResult result = CheckOggMemory(c.bytes.data(), c.bytes.size());
            EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error;
            // The error text is empty exactly when the result is ok, so callers may print it for
            // any failure.
            EXPECT_EQ(result.error.empty(), c.ok) << c.name;
        }
    }
    engine::audio::OggCheckResult whole = CheckOggMemory(tone.data(), tone.size());
    EXPECT_EQ(whole.totalFrames, 3 * audiotest::RATE);
    EXPECT_EQ(whole.sampleRate, audiotest::RATE);
    EXPECT_EQ(whole.channels, 1);
}

TEST(OggCheck, FilesAreCheckedLikeMemory) {
    testsupport::HeadlessRuntime runtime;
    const std::filesystem::path folder = runtime.dataDir();
    const Bytes ogg = audiotest::ToneOgg(1.0);
    const std::string text = "<html>not audio</html>";
    audiotest::WriteFile(folder / "whole.ogg", ogg);
    audiotest::WriteFile(folder / "cut.ogg", Head(ogg, PageStarts(ogg).back()));
    audiotest::WriteFile(folder / "text.ogg", Bytes(text.begin(), text.end()));
    audiotest::WriteFile(folder / "empty.ogg", {});

    EXPECT_TRUE(CheckOggFile(folder / "whole.ogg").ok);
    EXPECT_EQ(CheckOggFile(folder / "whole.ogg").totalFrames, audiotest::RATE);
    // The last name was not written above: a file that cannot be opened must give an error text
    // like the damaged ones.
    for (const char* name : {"cut.ogg", "text.ogg", "empty.ogg", "missing.ogg"}) {
        engine::audio::OggCheckResult result = CheckOggFile(folder / name);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.error.empty()) << name;
    }
}

}  // namespace
