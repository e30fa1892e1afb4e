/*
 * Encodes a canvas as an 8-bit RGBA PNG and a mono float signal as an Ogg Vorbis stream. Both
 * writers open the target first, set up the library state, push the data through it, free that
 * state and then flush the file. Failures are printed to stderr and returned as false. The stream
 * closes itself on every return, while the library structs are released by hand.
 */
#include "output.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace assets {

namespace {

// unique_ptr skips the deleter for a null pointer, so a failed fopen needs no special case. The
// result of fclose is dropped here, which is why both writers call fflush and check it first.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool writePng(const std::string& path, const Canvas& c, bool masked) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        std::fprintf(stderr, "make_assets: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null png leaves info null too, so this one test covers both allocations.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fprintf(stderr, "make_assets: out of memory writing %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> data = c.bytes(masked);
    std::vector<png_bytep> rows(size_t(c.height()));
    // The rows point into data, which must stay alive and unresized until the image is written. At
    // width 156, row 1 starts at byte 624.
    for (int y = 0; y < c.height(); ++y) rows[size_t(y)] = data.data() + size_t(y) * c.width() * 4;
    // libpng reports errors by jumping back here. Both vectors are built before this point, so the
    // jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "make_assets: libpng failed writing %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(c.width()), png_uint_32(c.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
        std::fprintf(stderr, "make_assets: write error on %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        std::fprintf(stderr, "make_assets: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Nothing but vi exists yet, so it is all this early return has to clear.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        std::fprintf(stderr, "make_assets: vorbis encoder set-up failed for %s\n", path.c_str());
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4b6e6f62);  // fixed serial: same bytes on every build

    bool ok = true;
    // A short write only clears ok; encoding carries on, so the clean-up below is reached in every
    // case.
    auto writePage = [&](const ogg_page& og) {
        if (std::fwrite(og.header, 1, size_t(og.header_len), f.get()) != size_t(og.header_len) ||
            std::fwrite(og.body, 1, size_t(og.body_len), f.get()) != size_t(og.body_len))
            ok = false;
    };

    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    // Flushing forces the three header packets out, so audio data begins on a fresh page, as Ogg
    // Vorbis requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // For 10000 samples n runs 4096, 4096, 1808, then 0; empty input starts at 0.
        size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            // A count of zero tells the encoder that the input has ended, so it can mark its last
            // packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buf[0], samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        // One chunk may yield several blocks or none, as the encoder buffers input until a block
        // is full.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // With the input used up, another pass could add nothing, so leftover packets are flushed
        // and the loop is ended here.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) writePage(og);
            eos = true;
        }
    }

    // Cleared in reverse order of set-up: the block and the encoder state refer to vi, so it goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok || std::fflush(f.get()) != 0) {
        std::fprintf(stderr, "make_assets: write error on %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assets
