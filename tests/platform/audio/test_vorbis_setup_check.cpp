/*
 * Builds Vorbis setup headers bit by bit and feeds them to FindSetupHeaderFault, whose empty
 * answer means no fault. The small packets pin down which codeword lengths are accepted. The later
 * tests use whole Ogg streams, one broken and others good, to show that the same finding reaches
 * OggDecoder, SoundData and the two Ogg checks. Expected refusals log warnings, so those tests
 * turn console output off first and on again at their end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/OggCheck.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/VorbisSetupCheck.h"
#include "platform/runtime/Files.h"
#include "tests/fuzz/OggPages.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::audio::FindSetupHeaderFault;
using engine::audio::OggDecoder;

// The parent of the assets folder, because the tests read from both tests/ and assets/ beneath it.
const std::filesystem::path SOURCE_ROOT = std::filesystem::path(VELOURIN_SOURCE_ASSETS_DIR).parent_path();

/// A stream whose setup header holds a codebook with an over-full code: libvorbis 1.3.7 opens
/// it, fails to set up its decoder on the first read, and divides by zero on the second.
Bytes BrokenCodebookOgg() {
    auto text = engine::files::ReadFile(SOURCE_ROOT /
                                        "tests/fuzz/corpus/ogg_decode/regressions/libvorbis_residue_divide_by_zero.ogg");
    EXPECT_TRUE(text.has_value());
    Bytes bytes(text->begin(), text->end());
    fuzz::FixPageChecksums(bytes);  // the fuzz target rewrites them the same way
    return bytes;
}

/// Writes bits least significant first, as Vorbis packs them.
class BitWriter {
public:
    // `count` may be at most 32, the width of `value`. Write(1, 1) and then Write(5, 3) put the
    // bits 1, 1, 0, 1 into one byte from the bottom up, which makes it 0x0b.
    void Write(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++m_bit) {
            // A byte is appended when its first bit is due, so the unused high bits of the last
            // byte stay zero.
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << (m_bit % 8));
        }
    }
    // Ends the writer's use: the bytes move out but m_bit keeps its old position.
    Bytes Take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
    // Bits written so far; modulo 8 it is the next free position in the last byte.
    std::size_t m_bit = 0;
};

/// The start of a setup header packet holding one codebook of dimension 1 without a value
/// lookup, its codeword lengths written unordered (0: an unused entry; any 0 makes the list
/// sparse) or, with `ordered`, as runs of equal, rising lengths (`lengths` then must rise by
/// at most one from one run to the next).
Bytes SetupWithBook(const std::vector<int>& lengths, bool ordered = false) {
    BitWriter bits;
    // The hex escape stops at the v, which is no hex digit, so this is a type byte of 5 followed
    // by six letters: 7 bytes.
    for (char c : std::string("\x05vorbis"))
        bits.Write(static_cast<std::uint8_t>(c), 8);
    // Vorbis stores this count less one, hence 0.
    bits.Write(0, 8);  // one codebook
    // The codebook sync pattern. Low bits go first, so byte 8 of the packet is 0x42, followed by
    // 0x43 and 0x56.
    bits.Write(0x564342, 24);
    bits.Write(1, 16);
    bits.Write(static_cast<std::uint32_t>(lengths.size()), 24);
    bits.Write(ordered ? 1 : 0, 1);
    if (ordered) {
        // Lengths are stored less one in 5 bits, which covers 1 to 32.
        bits.Write(static_cast<std::uint32_t>(lengths.front() - 1), 5);
        std::size_t i = 0;
        // The length is implied by the round, so just run sizes are written. For {1, 2, 2} the
        // rounds write a run of 1 and then a run of 2. A length that fell again would never be
        // matched.
        for (int length = lengths.front(); i < lengths.size(); ++length) {
            std::uint32_t run = 0;
            while (i + run < lengths.size() && lengths[i + run] == length)
                ++run;
            // The reader derives the field's width from the entries still left, so it must shrink
            // the same way here: 3 left take 2 bits, 1 left takes 1 bit.
            int width = 0;
            for (auto left = static_cast<std::uint32_t>(lengths.size() - i); left != 0; left >>= 1)
                ++width;
            bits.Write(run, width);
            i += run;
        }
    } else {
        bool sparse = false;
        for (int length : lengths)
            sparse = sparse || length == 0;
        bits.Write(sparse ? 1 : 0, 1);
        for (int length : lengths) {
            // In a sparse list an unused entry is a lone 0 bit. {0, 1, 0, 1, 0} thus takes 3
            // single bits and 2 groups of 6, 15 bits in all.
            if (sparse)
                bits.Write(length != 0 ? 1 : 0, 1);
            if (length != 0)
                bits.Write(static_cast<std::uint32_t>(length - 1), 5);
        }
    }
    // The packet stops after the codebook, so the cases expected to pass also show that the check
    // does not ask for the rest of a setup header.
    bits.Write(0, 4);  // no value lookup
    return bits.Take();
}

}  // namespace

TEST(VorbisSetupCheck, CodebooksWhoseLengthsDoNotFormAWholePrefixCodeAreFound) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
        bool ordered;
        bool fault;
    };
    // A word of length n takes up 1/2^n of the code space, and a whole code adds up to exactly 1.
    // {2, 1, 3, 3} gives 1/4 + 1/2 + 1/8 + 1/8 = 1, {1, 2, 3, 3, 3} gives 9/8 and {1, 2} gives
    // 3/4. The exceptions are a lone 1-bit word, at 1/2, and a book without used entries.
    const Case cases[] = {
        {"two 1-bit words", {1, 1}, false, false},
        {"a whole tree of mixed lengths", {2, 1, 3, 3}, false, false},
        {"an over-full tree", {1, 1, 1}, false, true},
        {"an over-full tree found late", {1, 2, 3, 3, 3}, false, true},
        {"an under-full tree", {1, 2}, false, true},
        {"a single 1-bit word (accepted by libvorbis)", {1}, false, false},
        {"a single 2-bit word", {2}, false, true},
        {"unused entries around a whole tree", {0, 1, 0, 1, 0}, false, false},
        {"unused entries around an under-full tree", {0, 1, 0, 2}, false, true},
        {"no used entry (never decoded from)", {0, 0, 0}, false, false},
        {"ordered lengths, whole", {1, 2, 2}, true, false},
        {"ordered lengths, under-full", {2, 2, 2}, true, true},
        {"ordered lengths, over-full", {1, 1, 2}, true, true},
    };
    for (const Case& c : cases) {
        const Bytes packet = SetupWithBook(c.lengths, c.ordered);
        const std::string fault = FindSetupHeaderFault(packet.data(), packet.size());
        EXPECT_EQ(!fault.empty(), c.fault) << c.name << ": " << fault;
        if (c.fault) {
            EXPECT_NE(fault.find("codebook 0"), std::string::npos) << c.name << ": " << fault;
        }
    }
}

TEST(VorbisSetupCheck, APacketThatIsNotASetupHeaderOrEndsEarlyIsAFault) {
    const Bytes whole = SetupWithBook({1, 1});
    // 7 signature bytes, 1 count byte and 3 sync bytes leave one of the two dimension bytes.
    const Bytes cut(whole.begin(), whole.begin() + 12);  // inside the first codebook's header
    Bytes identification = whole;
    // Type 1 marks a Vorbis identification header; the rest of the packet stays valid.
    identification[0] = 1;
    Bytes unsynced = whole;
    unsynced[8] ^= 0xff;
    for (const Bytes& packet : {cut, identification, unsynced, Bytes{}})
        EXPECT_FALSE(FindSetupHeaderFault(packet.data(), packet.size()).empty()) << packet.size() << " bytes";
}

TEST(VorbisSetupCheck, AStreamWithABrokenCodebookIsRefusedBeforeItIsDecoded) {
    const Bytes broken = BrokenCodebookOgg();
    engine::Log::SetConsole(false);
    {
        testsupport::LogCapture log;
        OggDecoder decoder;
        const bool opened = decoder.Open(broken.data(), broken.size());
        // Not an ASSERT, which would leave the test with console output still off.
        EXPECT_FALSE(opened);
        if (opened) {
            // What the refusal prevents: libvorbis's first read fails, the second one crashes.
            std::vector<std::int16_t> pcm(4096);
            decoder.Read(pcm.data(), 2048);
            decoder.Read(pcm.data(), 2048);
        }
        EXPECT_TRUE(log.Contains("codebook 34 has codeword lengths that do not form a whole prefix code",
                                 engine::LogLevel::Warning));
        EXPECT_EQ(engine::audio::SoundData::FromMemory(broken, "broken codebook"), nullptr);
    }

    // The check of a downloaded file refuses it too, on disk and in memory.
    testsupport::TempDir folder;
    audiotest::WriteFile(folder.path() / "broken.ogg", broken);
    for (const engine::audio::OggCheckResult& result :
         {engine::audio::CheckOggFile(folder.path() / "broken.ogg"),
          engine::audio::CheckOggMemory(broken.data(), broken.size())}) {
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("setup header"), std::string::npos) << result.error;
    }
    engine::Log::SetConsole(true);
}

TEST(VorbisSetupCheck, EveryLinkOfAChainedStreamIsChecked) {
    const Bytes broken = BrokenCodebookOgg();
    const Bytes good = engine::audio::OggEncoder::EncodeMono(std::vector<float>(audiotest::RATE, 0.1f),
                                                             audiotest::RATE, 0.3f, 77);
    struct Case {
        const char* name;
        std::vector<const Bytes*> links;
        const char* fault;  // nullptr: opens
    };
    const Case cases[] = {
        {"good, good", {&good, &good}, nullptr},
        {"good, broken", {&good, &broken}, "link 2 of 2: codebook 34"},
        {"broken, good", {&broken, &good}, "link 1 of 2: codebook 34"},
    };
    engine::Log::SetConsole(false);
    for (const Case& c : cases) {
        Bytes chained;
        // Chained Ogg streams are complete streams laid end to end, so appending the bytes is
        // enough.
        for (const Bytes* link : c.links)
            chained.insert(chained.end(), link->begin(), link->end());
        testsupport::LogCapture log;
        OggDecoder decoder;
        EXPECT_EQ(decoder.Open(chained.data(), chained.size()), c.fault == nullptr) << c.name;
        if (c.fault != nullptr) {
            // Links are counted from 1 in the message, codebooks from 0.
            EXPECT_TRUE(log.Contains(c.fault, engine::LogLevel::Warning)) << c.name;
            const auto checked = engine::audio::CheckOggMemory(chained.data(), chained.size());
            EXPECT_FALSE(checked.ok) << c.name;
            EXPECT_NE(checked.error.find(c.fault), std::string::npos) << c.name << ": " << checked.error;
        }
    }
    engine::Log::SetConsole(true);
}

TEST(VorbisSetupCheck, EveryBuiltInOggStillOpensAndPassesTheDownloadCheck) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCE_ROOT / "assets")) {
        if (entry.path().extension() != ".ogg")
            continue;
        ++checked;
        auto text = engine::files::ReadFile(entry.path());
        ASSERT_TRUE(text.has_value()) << entry.path();
        const Bytes bytes(text->begin(), text->end());
        OggDecoder decoder;
        EXPECT_TRUE(decoder.Open(bytes.data(), bytes.size())) << entry.path();
        const auto result = engine::audio::CheckOggFile(entry.path());
        EXPECT_TRUE(result.ok) << entry.path() << ": " << result.error;
    }
    // Without this the test would pass having checked nothing if no file matched.
    EXPECT_GT(checked, 0) << "no Ogg files under assets/";
}
