#pragma once

// Ogg pages carry a CRC; a mutated page fails it and the decoder never sees the change. The
// Ogg fuzz targets rewrite the checksums first so that mutations reach the Vorbis headers and
// packets, as a crafted file with correct checksums would.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

inline std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xffu];
    return crc;
}

/// Rewrites the checksum of every whole page found in `bytes`.
inline void FixPageChecksums(std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t HEADER = 27;
    std::size_t pos = 0;
    while (pos + HEADER <= bytes.size()) {
        if (!std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                        bytes.begin() + static_cast<std::ptrdiff_t>(pos) + 4, "OggS")) {
            ++pos;
            continue;
        }
        const std::size_t segments = bytes[pos + 26];
        if (pos + HEADER + segments > bytes.size())
            return;
        std::size_t length = HEADER + segments;
        for (std::size_t i = 0; i < segments; ++i)
            length += bytes[pos + HEADER + i];
        if (pos + length > bytes.size())
            return;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos) + 22, 4, std::uint8_t{0});
        const std::uint32_t crc = PageCrc(bytes.data() + pos, length);
        for (int i = 0; i < 4; ++i)
            bytes[pos + 22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
        pos += length;
    }
}

/// The fuzzer's bytes with every page checksum made right, so that mutations reach the
/// Vorbis decoder instead of failing the page check.
inline std::vector<std::uint8_t> ChecksummedOgg(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    FixPageChecksums(bytes);
    return bytes;
}

}  // namespace fuzz
