#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine::audio {

/// Why libvorbis could not set up decoding from this setup header (the third Vorbis header
/// packet, "\x05vorbis" first), or empty when it can as far as the codebooks go.
///
/// libvorbis reads a setup header without checking that each codebook's codeword lengths form a
/// whole prefix code; it finds out only when the first packet is decoded, and then fails in a
/// way that leaves the decoder half set up: the next read or seek decodes with empty codebooks
/// and divides by zero (SIGFPE) in the residue decode (libvorbis 1.3.7). So a stream is refused
/// before any decoding when a codebook with used entries has lengths that over- or
/// under-fill its code tree (the one-entry book of a single 1-bit word excepted, as libvorbis
/// accepts it). A packet that cannot be read this far is refused too.
std::string FindSetupHeaderFault(const std::uint8_t* packet, std::size_t size);

/// Reads up to `size` bytes at byte `offset` of the source into `out`; the number read (0 at
/// the end or on an error).
using ByteReader = std::function<std::size_t(std::int64_t offset, std::uint8_t* out, std::size_t size)>;

/// FindSetupHeaderFault on the setup header of every link of a stream that ov_open accepted
/// (seekable): each link's header pages lie between its start and its first audio page, as the
/// opened file records them. Empty when every link can be decoded; else the fault, naming the
/// link.
std::string FindStreamSetupFault(const OggVorbis_File& file, const ByteReader& read);

}  // namespace engine::audio
