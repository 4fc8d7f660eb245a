// Ogg Vorbis encoding through libvorbisenc (variable bit rate by quality).
#include "tools/audiogen/AudioGen.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// The page points into memory the stream owns and reuses, so its bytes are copied before the next
// call on the stream.
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int sampleRate, float quality,
                     std::vector<std::uint8_t>& out)
{
    out.clear();
    if (channels <= 0 || sampleRate <= 0)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // The info structure needs clearing even when the encoder refuses the settings; out is still
    // empty then.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number only has to be unique among the streams of one file, and this file has
    // one.
    ogg_stream_init(&stream, 1);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing, unlike pageout, emits a page that is not full yet. Vorbis in Ogg needs the audio
    // to begin on a fresh page after the three headers.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    // Values that do not fill a whole frame are ignored: 7 values in stereo make 3 frames.
    const std::size_t frames = interleaved.size() / channels;
    const std::size_t chunk = 1024;
    std::size_t done = 0;
    bool finished = false;
    while (!finished) {
        const std::size_t count = std::min(chunk, frames - done);
        // Writing zero frames tells the encoder that the input has ended, so it releases its last
        // blocks and marks the final packet. 2500 frames go in as 1024, 1024, 452 and then 0;
        // empty input gets here at once.
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            // The encoder takes one array per channel, so the interleaved values are separated
            // here.
            for (std::size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * channels + c];
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        // A chunk may complete no block or several, since the encoder chooses block sizes itself;
        // it is drained before more input goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        // Ends the loop even if no page carried the end mark; the flush below collects what is
        // left.
        if (count == 0)
            finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    // The block and the encoder state refer to the info structure, so that one is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return !out.empty();
}
