// The tracks as Ogg Vorbis, through libvorbisenc.
//
// Quality 0 of the encoder's variable rate is its nominal 64 kbit/s for 44.1 kHz stereo. The
// stream's serial number is fixed and the input goes in in fixed blocks, so the same samples
// always make the same bytes. The last page's granule position holds the exact sample count,
// so a decoder gives back the loop's length to the sample.
#include "tools/assetgen/music.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

namespace music {

namespace {

constexpr int kSerial = 0x4d56;   // any fixed number: one stream per file
constexpr int kBlock = 1024;

void AppendPage(const ogg_page& page, std::vector<uint8_t>* out)
{
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeOgg(const Stereo& s, bool loop, std::vector<uint8_t>* out, float quality)
{
    out->clear();
    const size_t n = std::min(s.left.size(), s.right.size());
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, synth::kRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    if (loop) {
        vorbis_comment_add_tag(&comment, "LOOPSTART", "0");
        vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(n).c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, kSerial);

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)   // the audio starts on a page of its own
        AppendPage(page, out);

    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(page, out);
            }
        }
    };
    for (size_t at = 0; at < n; at += kBlock) {
        int count = int(std::min(size_t(kBlock), n - at));
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i) {
            buffer[0][i] = float(s.left[at + size_t(i)]);
            buffer[1][i] = float(s.right[at + size_t(i)]);
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return !out->empty();
}

}  // namespace music
