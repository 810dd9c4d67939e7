/*
 * Feeds libvorbisfile from a memory buffer through a movable cursor and hands out interleaved
 * 16-bit frames. Open accepts a stream only after testing its layout, length and setup headers,
 * and sets m_open last; reading, seeking and telling depend on that flag. Close returns the object
 * to its initial state, so one decoder can be opened again and again.
 */
#include "platform/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/audio/VorbisSetupCheck.h"
#include "platform/runtime/Log.h"

namespace engine::audio {

namespace {

/// The read cursor libvorbisfile moves over our memory buffer.
struct MemoryCursor {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// Copies whole items only: with 10 bytes left and an item size of 4, it copies 8, moves the cursor
// by 8 and returns 2. The position test keeps the subtraction below from wrapping around.
size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* cursor = static_cast<MemoryCursor*>(source);
    if (size == 0 || cursor->pos >= cursor->size)
        return 0;
    std::size_t wanted = size * count;
    std::size_t n = std::min(wanted, cursor->size - cursor->pos);
    n -= n % size;
    std::memcpy(ptr, cursor->data + cursor->pos, n);
    cursor->pos += n;
    return n / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* cursor = static_cast<MemoryCursor*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(cursor->pos);
            break;
        case SEEK_END:
            base = static_cast<ogg_int64_t>(cursor->size);
            break;
        default:
            return -1;
    }
    ogg_int64_t target = base + offset;
    // The end itself is a valid target, which libvorbisfile needs to find the length. On refusal
    // the cursor does not move.
    if (target < 0 || target > static_cast<ogg_int64_t>(cursor->size))
        return -1;
    cursor->pos = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryCursor*>(source)->pos);
}

}  // namespace

// Lives on the heap because libvorbisfile keeps the cursor's address between calls, so the cursor
// must not move while the stream is open.
struct OggDecoder::Impl {
    MemoryCursor cursor;
    OggVorbis_File file{};
};

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() {
    Close();
}

bool OggDecoder::Open(const std::uint8_t* data, std::size_t size) {
    // Releases an earlier stream first, so a failed Open leaves the decoder closed even if it was
    // open before.
    Close();
    if (data == nullptr || size == 0)
        return false;
    m_impl = std::make_unique<Impl>();
    m_impl->cursor = MemoryCursor{data, size, 0};
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&m_impl->cursor, &m_impl->file, nullptr, 0, callbacks) != 0) {
        // A failed open leaves nothing to clear.
        m_impl.reset();
        return false;
    }
    vorbis_info* info = ov_info(&m_impl->file, -1);
    ogg_int64_t total = ov_pcm_total(&m_impl->file, -1);
    // Lengths are handed out as uint32 milliseconds: a stream claiming more (a corrupt last
    // granule position) is refused, which also keeps frames x 1000 inside int64.
    constexpr ogg_int64_t MAX_SECONDS = std::numeric_limits<std::uint32_t>::max() / 1000;
    // MAX_SECONDS is 4294967, so at 44100 Hz a stream of 189408044700 frames or more is refused.
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > std::numeric_limits<int>::max() || total < 0 || total / info->rate >= MAX_SECONDS ||
        ov_seekable(&m_impl->file) == 0) {
        // m_open is still false here and Close would skip ov_clear, so each refusal after a
        // successful open clears the file itself, before the Impl that holds it goes.
        ov_clear(&m_impl->file);
        m_impl.reset();
        return false;
    }
    // Checked before anything is decoded: libvorbis itself finds a broken codebook only while
    // decoding, and then crashes on the next read or seek.
    const std::string fault = FindStreamSetupFault(
        m_impl->file, [data, size](std::int64_t offset, std::uint8_t* out, std::size_t wanted) -> std::size_t {
            // Copies by offset straight from the buffer and leaves the cursor alone, so
            // libvorbisfile's position needs no restoring afterwards. An offset at or past the end
            // gives 0 bytes.
            if (offset < 0 || static_cast<std::uint64_t>(offset) >= size)
                return 0;
            const std::size_t n = std::min(wanted, size - static_cast<std::size_t>(offset));
            std::memcpy(out, data + offset, n);
            return n;
        });
    if (!fault.empty()) {
        Log::Warning("[Audio]", Concat("Ogg Vorbis stream refused before decoding: ", fault));
        ov_clear(&m_impl->file);
        m_impl.reset();
        return false;
    }
    m_channels = info->channels;
    m_sampleRate = static_cast<int>(info->rate);
    m_totalFrames = total;
    m_open = true;
    return true;
}

void OggDecoder::Close() {
    // The file must be cleared while m_impl still exists, and only if it was opened.
    if (m_open)
        ov_clear(&m_impl->file);
    m_impl.reset();
    m_open = false;
    m_channels = 0;
    m_sampleRate = 0;
    m_totalFrames = 0;
}

// Loops because ov_read gives at most one packet per call, so `out` is filled up to maxFrames
// unless the stream ends or fails first.
long OggDecoder::Read(std::int16_t* out, long maxFrames) {
    if (!m_open || maxFrames <= 0)
        return m_open ? 0 : -1;
    const long frameBytes = 2L * m_channels;
    long wantedBytes = maxFrames * frameBytes;
    long gotBytes = 0;
    char* dst = reinterpret_cast<char*>(out);
    while (gotBytes < wantedBytes) {
        int section = 0;
        // Asks for little-endian signed 16-bit samples. The cap of 65536 bytes keeps the request
        // within int; it equals 16384 stereo frames of 4 bytes.
        long n = ov_read(&m_impl->file, dst + gotBytes,
                         static_cast<int>(std::min(wantedBytes - gotBytes, 65536L)), 0, 2, 1, &section);
        if (n == OV_HOLE)
            continue;  // a gap in the data: go on with what follows
        // Frames decoded before the error are still delivered; -1 is returned only when there are
        // none.
        if (n < 0)
            return gotBytes > 0 ? gotBytes / frameBytes : -1;
        if (n == 0)
            break;
        vorbis_info* info = ov_info(&m_impl->file, section);
        if (info == nullptr || info->channels != m_channels)
            return -1;  // a chained stream of another layout
        gotBytes += n;
    }
    return gotBytes / frameBytes;
}

bool OggDecoder::SeekFrame(std::int64_t frame) {
    if (!m_open)
        return false;
    // Seeking to m_totalFrames is allowed and puts the decoder at the end.
    frame = std::clamp<std::int64_t>(frame, 0, m_totalFrames);
    return ov_pcm_seek(&m_impl->file, frame) == 0;
}

std::int64_t OggDecoder::TellFrame() const {
    if (!m_open)
        return 0;
    return ov_pcm_tell(&m_impl->file);
}

}  // namespace engine::audio
