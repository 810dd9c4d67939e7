/*
 * Walks the codebooks of a Vorbis setup header bit by bit and returns the first fault as text, or
 * an empty string. For an opened stream it reads each link's header pages again, rebuilds the
 * packets with libogg and passes the third one to that walk. Codeword lengths are judged by
 * simulating how the code tree fills up. What follows the codebooks in the packet is not examined.
 */
#include "platform/audio/VorbisSetupCheck.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/runtime/Log.h"

namespace engine::audio {

namespace {

/// Reads the packet's bits least significant first, as Vorbis packs them.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_bits(size * 8) {}

    /// False once a read went past the end; every later read gives 0.
    bool Ok() const { return m_ok; }

    // A read that does not fit fails as a whole and stays failed, so callers may read several
    // fields and test Ok() afterwards. A count of 0 gives 0. With the byte 0x05, Read(1) gives 1
    // and a following Read(3) gives 2.
    std::uint32_t Read(int count) {
        if (!m_ok || m_pos + static_cast<std::size_t>(count) > m_bits) {
            m_ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_pos)
            value |= static_cast<std::uint32_t>((m_data[m_pos >> 3] >> (m_pos & 7)) & 1u) << i;
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_bits;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// The number of bits needed to write v: 0 gives 0, 7 gives 3, 8 gives 4.
int ILog(std::uint32_t v) {
    int bits = 0;
    for (; v != 0; v >>= 1)
        ++bits;
    return bits;
}

/// The number of values per dimension of a lattice (map type 1) book: the greatest v with
/// v^dim <= entries, found the way libvorbis finds it.
long Maptype1QuantVals(long entries, long dim) {
    if (entries < 1)
        return 0;
    // The floating-point root is only a first guess and may be off by one; the integer loop below
    // settles it. For 81 entries and 4 dimensions a guess of 2 gives 16 and 81, and since 81 is
    // not above 81 it moves up to 3.
    long vals = static_cast<long>(std::floor(std::pow(static_cast<float>(entries), 1.f / static_cast<float>(dim))));
    if (vals < 1)
        vals = 1;
    while (true) {
        long acc = 1;
        long acc1 = 1;
        long i = 0;
        for (; i < dim; ++i) {
            // Stops before acc * vals would exceed entries, so acc cannot overflow. Leaving early
            // (i < dim) means vals is too big.
            if (entries / vals < acc)
                break;
            acc *= vals;
            // The upper product sticks at LONG_MAX instead of overflowing, which still compares as
            // greater than entries.
            if (LONG_MAX / (vals + 1) < acc1)
                acc1 = LONG_MAX;
            else
                acc1 *= vals + 1;
        }
        if (i >= dim && acc <= entries && acc1 > entries)
            return vals;
        if (i < dim || acc > entries)
            --vals;
        else
            ++vals;
        if (vals < 1)
            return 0;
    }
}

/// Whether codeword lengths (0: unused entry) build a prefix code the way libvorbis builds its
/// decode table from them: no word may fall below one already taken (over-full tree), and no
/// branch may be left open (under-full tree) unless the book has a single 1-bit word.
bool LengthsFormPrefixCode(const std::vector<std::uint8_t>& lengths) {
    // marker[n] is the next free codeword of length n. Lengths run from 1 to 32, hence 33 slots
    // with slot 0 left over.
    std::array<std::uint32_t, 33> marker{};
    long count = 0;
    for (std::uint8_t length : lengths) {
        if (length == 0)
            continue;
        std::uint32_t entry = marker[length];
        // A next free word that needs more than `length` bits means the tree is already full: with
        // lengths 1, 1, 1 the third word would be 2, which does not fit in one bit. Length 32 is
        // left out because shifting a 32-bit value by 32 is undefined.
        if (length < 32 && (entry >> length) != 0)
            return false;
        ++count;
        // Moves the free word on at this length and at the shorter ones above it. An odd marker
        // means both halves of a branch are now taken, so the next word comes from the parent's
        // marker, which had already moved on when the first half was taken.
        for (int j = length; j > 0; --j) {
            if ((marker[static_cast<std::size_t>(j)] & 1u) != 0) {
                if (j == 1)
                    ++marker[1];
                else
                    marker[static_cast<std::size_t>(j)] = marker[static_cast<std::size_t>(j) - 1] << 1;
                break;
            }
            ++marker[static_cast<std::size_t>(j)];
        }
        // Longer free words that lay beneath the word just taken must move past it. The walk stops
        // at the first length whose free word hangs from another branch.
        for (std::size_t j = length + 1u; j < marker.size(); ++j) {
            if ((marker[j] >> 1) != entry)
                break;
            entry = marker[j];
            marker[j] = marker[j - 1] << 1;
        }
    }
    // After a single 1-bit word marker[2] is 2; a single word of any other length does not leave
    // it so.
    if (count == 1 && marker[2] == 2)
        return true;
    // In a full tree each marker has its low i bits clear. Lengths 1, 2, 2 end with marker[1] = 2
    // and marker[2] = 4 and pass; lengths 1, 2 leave marker[2] = 3, an open branch, and fail.
    // Starting at 1 keeps the shift below 32.
    for (std::size_t i = 1; i < marker.size(); ++i)
        if ((marker[i] & (0xffffffffu >> (32 - i))) != 0)
            return false;
    return true;
}

}  // namespace

std::string FindSetupHeaderFault(const std::uint8_t* packet, std::size_t size) {
    static constexpr std::uint8_t SIGNATURE[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    if (packet == nullptr || size < sizeof SIGNATURE || std::memcmp(packet, SIGNATURE, sizeof SIGNATURE) != 0)
        return "the third header is not a Vorbis setup header";
    BitReader bits(packet + sizeof SIGNATURE, size - sizeof SIGNATURE);
    // The count is stored less one, so there is at least one book.
    const unsigned books = bits.Read(8) + 1;
    for (unsigned book = 0; book < books && bits.Ok(); ++book) {
        if (bits.Read(24) != 0x564342)
            return Concat("codebook ", book, " has no codebook sync pattern");
        const long dim = bits.Read(16);
        const long entries = bits.Read(24);
        // Also bounds the work below: entries * dim stays under 2^24, so neither the length table
        // nor the value count can grow out of hand.
        if (ILog(static_cast<std::uint32_t>(dim)) + ILog(static_cast<std::uint32_t>(entries)) > 24)
            return Concat("codebook ", book, " is too large");
        std::vector<std::uint8_t> lengths(static_cast<std::size_t>(entries), 0);
        if (bits.Read(1) == 0) {
            // A sparse book puts a flag bit before each entry; a clear flag leaves that length at
            // 0, meaning unused. Other books have no flags, so no bit may be read for one.
            const bool sparse = bits.Read(1) != 0;
            for (long i = 0; i < entries && bits.Ok(); ++i)
                if (!sparse || bits.Read(1) != 0)
                    lengths[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits.Read(5) + 1);
        } else {
            // The ordered form stores runs: how many entries have this length, then how many have
            // the next longer one. The run field narrows as entries fill up: with 4 left it is 3
            // bits wide.
            long length = bits.Read(5) + 1;
            for (long i = 0; i < entries && bits.Ok();) {
                const long count = bits.Read(ILog(static_cast<std::uint32_t>(entries - i)));
                // The last test refuses more words than a length can have: at length 2, a count of
                // 4 gives 3 >> 1 = 1 and passes, 5 gives 4 >> 1 = 2 and fails. A count of 0 is
                // allowed and only moves on to the next length.
                if (length > 32 || count > entries - i || (count > 0 && ((count - 1) >> (length - 1)) > 1))
                    return Concat("codebook ", book, " has impossible codeword lengths");
                for (long j = 0; j < count; ++j, ++i)
                    lengths[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length);
                ++length;
            }
        }
        const std::uint32_t maptype = bits.Read(4);
        if (maptype == 1 || maptype == 2) {
            bits.Read(32);  // minimum value
            bits.Read(32);  // delta
            const int quantBits = static_cast<int>(bits.Read(4)) + 1;
            bits.Read(1);  // sequence flag
            // Type 1 shares one list of values between the dimensions, while type 2 stores one for
            // each entry and dimension. They are read only to reach the next book at the right
            // bit.
            const long quantVals = maptype == 1 ? (dim == 0 ? 0 : Maptype1QuantVals(entries, dim)) : entries * dim;
            for (long i = 0; i < quantVals && bits.Ok(); ++i)
                bits.Read(quantBits);
        } else if (maptype != 0) {
            return Concat("codebook ", book, " has an unknown lookup type ", maptype);
        }
        // Reads past the end give zeros, so the lengths are not judged once the packet has run
        // out.
        if (!bits.Ok())
            break;
        const bool used = std::any_of(lengths.begin(), lengths.end(), [](std::uint8_t l) { return l != 0; });
        if (used && !LengthsFormPrefixCode(lengths))
            return Concat("codebook ", book, " has codeword lengths that do not form a whole prefix code");
    }
    if (!bits.Ok())
        return "the setup header ends inside its codebooks";
    return {};
}

std::string FindStreamSetupFault(const OggVorbis_File& file, const ByteReader& read) {
    constexpr std::size_t CHUNK = 64 * 1024;
    const int links = file.links;
    if (links < 1 || file.offsets == nullptr || file.dataoffsets == nullptr || file.serialnos == nullptr)
        return "the stream has no links";
    for (int link = 0; link < links; ++link) {
        const std::int64_t begin = file.offsets[link];
        const std::int64_t end = file.dataoffsets[link];
        ogg_sync_state sync;
        ogg_stream_state stream;
        ogg_sync_init(&sync);
        // Bound to this link's serial number, so pages of other logical streams are turned away
        // below.
        ogg_stream_init(&stream, static_cast<int>(file.serialnos[link]));
        std::string fault;
        int packets = 0;
        bool done = false;
        for (std::int64_t at = begin; at < end && !done;) {
            // Never asks for bytes beyond the header area, so the last chunk may be shorter.
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, CHUNK));
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(want));
            const std::size_t got = buffer != nullptr ? read(at, reinterpret_cast<std::uint8_t*>(buffer), want) : 0;
            if (got == 0)
                break;
            ogg_sync_wrote(&sync, static_cast<long>(got));
            at += static_cast<std::int64_t>(got);
            ogg_page page;
            // A page may straddle two chunks; pageout then yields nothing and the outer loop
            // supplies more bytes. In the same way a packet may need several pages.
            while (!done && ogg_sync_pageout(&sync, &page) == 1) {
                if (ogg_page_serialno(&page) != stream.serialno || ogg_stream_pagein(&stream, &page) != 0)
                    continue;
                ogg_packet packet;
                int got_packet = 0;
                while (!done && (got_packet = ogg_stream_packetout(&stream, &packet)) != 0) {
                    if (got_packet < 0)
                        continue;  // a gap: libvorbis would not have opened such headers
                    if (++packets == 3) {
                        // The packet's bytes belong to the stream state, so they are examined
                        // before it is cleared; the fault is a string of its own.
                        fault = FindSetupHeaderFault(packet.packet, static_cast<std::size_t>(packet.bytes));
                        done = true;
                    }
                }
            }
        }
        // The read loop has no return inside it, so both libogg states are released for each link,
        // faulty or not.
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
        // Reading ended, by a short source or the end of the header area, before a third packet
        // came out.
        if (!done)
            fault = "the setup header cannot be found";
        if (!fault.empty())
            return links > 1 ? Concat("link ", link + 1, " of ", links, ": ", fault) : fault;
    }
    return {};
}

}  // namespace engine::audio
