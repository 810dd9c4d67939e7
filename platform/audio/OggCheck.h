#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::audio {

/// What CheckOggFile found out about a file.
struct OggCheckResult {
    bool ok = false;
    /// Why the file is refused (empty when ok).
    std::string error;
    int channels = 0;
    int sampleRate = 0;
    /// Length in sample frames, as the stream's last page states it.
    std::int64_t totalFrames = 0;
};

/// Tells a whole Ogg Vorbis song from a cut or damaged one without decoding it all: the
/// Vorbis headers open (one or two channels, a known length, seekable), the first audio
/// decodes, and the file ends exactly on a complete page of the last stream whose checksum
/// holds, that carries the end-of-stream flag and whose granule position is the length the
/// decoder reports. A file cut anywhere after its headers fails the last test: a cut inside a
/// page leaves an incomplete page at the end, a cut between pages leaves a last page without
/// the end-of-stream flag. Only the headers, the first audio packets and the last 128 kB are
/// read, so the memory used does not grow with the file.
OggCheckResult CheckOggFile(const std::filesystem::path& path);

/// The same check on bytes in memory.
OggCheckResult CheckOggMemory(const std::uint8_t* data, std::size_t size);

}  // namespace engine::audio
