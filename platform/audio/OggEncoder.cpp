/*
 * Turns float samples into an Ogg Vorbis file in memory: libvorbis analyses chunks into blocks and
 * packets, libogg gathers the packets into pages, and each page is appended to the output. The
 * three header packets go first, then the audio, then an end marker that closes the stream.
 */
#include "platform/audio/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace engine::audio {

namespace {

// The page only points into the stream state's own buffers, so it is copied before the next libogg
// call can change them.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> OggEncoder::EncodeMono(const std::vector<float>& samples, int sampleRate,
                                                 float quality, int serialNumber) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Nothing but the info exists yet, so it alone is cleared and the empty vector signals the
    // failure.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serialNumber);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces out even a part-filled page, so that audio starts on a page of its own, as
    // the Vorbis mapping requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    constexpr std::size_t CHUNK = 4096;
    std::size_t pos = 0;
    bool done = false;
    while (!done) {
        // For 10000 samples n is 4096, 4096, 1808 and then 0. Empty input goes straight to the end
        // marker.
        std::size_t n = std::min(CHUNK, samples.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(pos),
                      samples.begin() + static_cast<std::ptrdiff_t>(pos + n), buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            pos += n;
        }
        // A chunk may complete several blocks or none; libvorbis keeps the remainder for the next
        // round.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page) != 0)
                        done = true;
                }
            }
        }
        // The end marker is written once, so the loop ends here even if no page with the end flag
        // came out.
        if (n == 0)
            done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    ogg_stream_clear(&stream);
    // The block and the analysis state are cleared before the info they were built on.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace engine::audio
