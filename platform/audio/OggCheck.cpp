/*
 * Verifies that an Ogg Vorbis stream is whole by examining its two ends instead of decoding
 * everything. Both entry points wrap their input in a Source and hand it to Check, which opens it
 * with libvorbisfile, tests layout, length and setup headers, decodes one piece from the start,
 * then scans the tail. The order matters: the setup headers are examined before the first decode,
 * and the tail scan comes last because it moves the shared read position without restoring it.
 */
#include "platform/audio/OggCheck.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/audio/VorbisSetupCheck.h"

namespace engine::audio {

namespace {

/// An Ogg page is at most 27 + 255 + 255 x 255 bytes; twice that holds the last page whole
/// wherever the tail starts.
constexpr std::size_t TAIL_BYTES = 128 * 1024;
/// Frames decoded from the start to prove the audio packets decode.
constexpr long PROBE_FRAMES = 4096;

/// A seekable byte source for libvorbisfile and the tail read.
class Source {
public:
    virtual ~Source() = default;
    virtual std::size_t Read(void* out, std::size_t bytes) = 0;
    /// False when the position is outside the source.
    virtual bool Seek(std::int64_t offset, int whence) = 0;
    virtual std::int64_t Tell() const = 0;
    virtual std::int64_t Size() const = 0;
};

// Borrows the caller's bytes, which must stay valid while the source is in use. The position stays
// between 0 and the size, so a read at the end gives 0 bytes.
class MemorySource final : public Source {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Read(void* out, std::size_t bytes) override {
        std::size_t n = m_pos < m_size ? std::min(bytes, m_size - m_pos) : 0;
        if (n > 0)
            std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return n;
    }
    bool Seek(std::int64_t offset, int whence) override {
        std::int64_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? static_cast<std::int64_t>(m_pos)
                                                 : static_cast<std::int64_t>(m_size);
        std::int64_t target = base + offset;
        // A target equal to the size is allowed: libvorbisfile seeks to the end to learn the
        // length. A refused seek leaves the position where it was.
        if (target < 0 || target > static_cast<std::int64_t>(m_size))
            return false;
        m_pos = static_cast<std::size_t>(target);
        return true;
    }
    std::int64_t Tell() const override { return static_cast<std::int64_t>(m_pos); }
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_size); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class FileSource final : public Source {
public:
    explicit FileSource(const std::filesystem::path& path) : m_file(std::fopen(path.c_str(), "rb")) {
        // The size is measured once here. If opening or seeking to the end fails, m_size stays -1
        // and IsOpen reports false.
        if (m_file != nullptr && std::fseek(m_file, 0, SEEK_END) == 0) {
            m_size = ftello(m_file);
            std::fseek(m_file, 0, SEEK_SET);
        }
    }
    ~FileSource() override {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Must be true before the other methods are used, since they pass m_file to the C library
    // without a test.
    bool IsOpen() const { return m_file != nullptr && m_size >= 0; }
    std::size_t Read(void* out, std::size_t bytes) override { return std::fread(out, 1, bytes, m_file); }
    bool Seek(std::int64_t offset, int whence) override {
        // The C library lets a file position go past the end, so the range is tested here to give
        // the same answers as MemorySource.
        std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? Tell() : m_size;
        if (base + offset < 0 || base + offset > m_size)
            return false;
        return fseeko(m_file, static_cast<off_t>(offset), whence) == 0;
    }
    std::int64_t Tell() const override { return ftello(m_file); }
    std::int64_t Size() const override { return m_size; }

private:
    std::FILE* m_file;
    std::int64_t m_size = -1;
};

// Follows fread's contract: the result counts items, not bytes. The zero test also keeps the
// division below from dividing by zero.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0)
        return 0;
    return static_cast<Source*>(source)->Read(ptr, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    return static_cast<Source*>(source)->Seek(offset, whence) ? 0 : -1;
}

long TellCallback(void* source) {
    return static_cast<long>(static_cast<Source*>(source)->Tell());
}

/// The last page of the tail, and whether it ends exactly where the source ends.
struct TailPage {
    bool found = false;
    bool endsAtEnd = false;
    bool eos = false;
    int serial = 0;
    std::int64_t granule = -1;
};

// Walks the pages in the last 128 KiB and keeps the facts of the last one found. For a source of
// 200000 bytes the scan starts at 200000 - 131072 = 68928, usually in the middle of a page, and
// the sync layer skips forward to the first whole one. Empty or unreadable input leaves found
// false.
TailPage ReadTail(Source& source) {
    TailPage result;
    const std::int64_t size = source.Size();
    const std::int64_t start = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(TAIL_BYTES));
    const auto length = static_cast<std::size_t>(size - start);
    if (length == 0 || !source.Seek(start, SEEK_SET))
        return result;

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The buffer belongs to the sync state and is freed by ogg_sync_clear. It is null when memory
    // runs out, which then counts as a short read.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(length));
    std::size_t got = buffer != nullptr ? source.Read(buffer, length) : 0;
    if (got == length) {
        ogg_sync_wrote(&sync, static_cast<long>(length));
        std::size_t consumed = 0;
        ogg_page page;
        // Pages whose checksum fails are skipped like any other bytes that are not a page.
        while (true) {
            // A positive step is the size of a whole page, a negative one the number of bytes
            // skipped, and 0 means the rest is too short to decide.
            long step = ogg_sync_pageseek(&sync, &page);
            if (step == 0)
                break;
            consumed += static_cast<std::size_t>(step > 0 ? step : -step);
            if (step > 0) {
                result.found = true;
                // True only if this page uses up the tail. With 10000 tail bytes and a last whole
                // page ending at 9400, consumed is 9400 here; the cut page after it yields step 0,
                // so the flag stays false.
                result.endsAtEnd = consumed == length;
                result.eos = ogg_page_eos(&page) != 0;
                result.serial = ogg_page_serialno(&page);
                result.granule = ogg_page_granulepos(&page);
            } else {
                result.endsAtEnd = false;
            }
        }
    }
    ogg_sync_clear(&sync);
    return result;
}

OggCheckResult Check(Source& source) {
    OggCheckResult result;
    // Starts from a fresh result, so a refusal after the channel count, rate and length were
    // stored does not hand them out.
    auto fail = [&](std::string why) {
        result = OggCheckResult{};
        result.error = std::move(why);
        return result;
    };
    if (source.Size() <= 0)
        return fail("empty file");

    OggVorbis_File file{};
    // The close callback is null because the source belongs to the caller; ov_clear must not try
    // to close it.
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return fail("not an Ogg Vorbis stream");
    // Declared only after a successful open, since a failed one needs no ov_clear. From here on
    // each return releases the decoder state.
    struct Closer {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};

    // With -1, ov_info describes the current logical stream, while ov_pcm_total sums the frames of
    // all of them.
    vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (ov_seekable(&file) == 0 || info == nullptr || info->channels < 1 || info->channels > 2 ||
        info->rate <= 0 || info->rate > std::numeric_limits<int>::max())
        return fail("not a playable Vorbis stream (layout or seeking)");
    // Also catches the negative error codes of ov_pcm_total.
    if (total <= 0)
        return fail("no audio in the stream");
    // The song player hands lengths out as uint32 milliseconds and refuses longer streams.
    if (total / info->rate >= static_cast<ogg_int64_t>(std::numeric_limits<std::uint32_t>::max() / 1000))
        return fail("longer than a song can be");
    // libvorbis would crash decoding past a codebook it cannot set up (see VorbisSetupCheck.h).
    // libvorbisfile reads on from where it left the source, so the position is put back.
    const std::int64_t position = source.Tell();
    const std::string fault = FindStreamSetupFault(
        file, [&source](std::int64_t offset, std::uint8_t* out, std::size_t wanted) -> std::size_t {
            return source.Seek(offset, SEEK_SET) ? source.Read(out, wanted) : 0;
        });
    // Tested before the fault text: if the position cannot be put back, the decode below would
    // continue from the wrong bytes.
    if (!source.Seek(position, SEEK_SET))
        return fail("cannot be read");
    if (!fault.empty())
        return fail("the Vorbis setup header cannot be decoded: " + fault);
    result.channels = info->channels;
    result.sampleRate = static_cast<int>(info->rate);
    result.totalFrames = total;

    std::vector<char> pcm(static_cast<std::size_t>(PROBE_FRAMES) * 2 * static_cast<std::size_t>(info->channels));
    int section = 0;
    // One call returns at most one packet's worth of samples, here little-endian, 2 bytes each and
    // signed. For stereo the buffer holds 4096 x 2 x 2 = 16384 bytes. An end of stream or an error
    // code is a refusal.
    long decoded = ov_read(&file, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &section);
    if (decoded <= 0)
        return fail("the first audio packets do not decode");

    const int lastLink = static_cast<int>(ov_streams(&file)) - 1;
    // Moves the source away from where libvorbisfile left it, so no decoding may follow. The calls
    // after this use only the tables built at opening.
    TailPage tail = ReadTail(source);
    if (!tail.found || !tail.endsAtEnd)
        return fail("the file does not end on a complete Ogg page (cut off)");
    if (!tail.eos)
        return fail("the last Ogg page has no end-of-stream flag (cut off between pages)");
    if (lastLink < 0 || tail.serial != ov_serialnumber(&file, lastLink))
        return fail("the last Ogg page belongs to another stream");
    // The stream's stated length is its last page's granule position less the link's start
    // offset (pcmlengths: offset, length per link).
    const ogg_int64_t stated = file.pcmlengths[2 * lastLink] + file.pcmlengths[2 * lastLink + 1];
    // A granule position of -1 means that no packet ends on the page, so there is nothing to
    // compare. Otherwise, with a start offset of 1000 and a length of 44100, the page must say
    // 45100.
    if (tail.granule != -1 && tail.granule != stated)
        return fail("the last Ogg page's position is not the stream's length");
    result.ok = true;
    return result;
}

}  // namespace

OggCheckResult CheckOggFile(const std::filesystem::path& path) {
    FileSource source(path);
    if (!source.IsOpen()) {
        OggCheckResult result;
        result.error = "cannot be read";
        return result;
    }
    return Check(source);
}

OggCheckResult CheckOggMemory(const std::uint8_t* data, std::size_t size) {
    // Refused before a source is built, with the same message Check gives for a size of 0.
    if (data == nullptr || size == 0) {
        OggCheckResult result;
        result.error = "empty file";
        return result;
    }
    MemorySource source(data, size);
    return Check(source);
}

}  // namespace engine::audio
