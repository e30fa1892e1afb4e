// Writes short Ogg Vorbis clips for the audio tests with libvorbisenc.
#pragma once
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace audio_test {

// A sine tone of `frames` sample frames at `rate` Hz, mono or stereo.
inline bool writeClip(const std::string& path, long frames, int rate = 22050, int channels = 1) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Variable bit rate at quality 0.3 on libvorbisenc's scale. Nonzero means the encoder has no
    // mode for this channel count and rate; the file then stays behind empty.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    // A Vorbis stream has to open with these three packets in this order: identification,
    // comments, codebooks.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // Flushing writes a page even when it is not full, so the headers end on their own page and
    // the audio begins on a new one.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    long done = 0;
    bool eos = false;
    while (!eos) {
        // Blocks of up to 1024 frames: 2500 frames go in as 1024, 1024 and 452, and the next pass
        // gets 0.
        const long n = std::min(1024L, frames - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = 0.3f * static_cast<float>(std::sin(2 * 3.14159265 * 440.0 * (done + i) / rate));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero frames tells the encoder that the input has ended. It then marks its
            // last packet, the page with that packet sets eos, and the outer loop stops.
            vorbis_analysis_wrote(&vd, 0);
        }
        // One buffer may give no block or several, so take whatever is ready.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The order matters: the block goes before the state it belongs to, and vi last because the
    // state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
    return true;
}

inline std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name; }

} // namespace audio_test
