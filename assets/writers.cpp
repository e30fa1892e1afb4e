/*
 * Encodes pictures as PNG and float samples as Ogg Vorbis; a failure gives a line on stderr and
 * false. The writePng forms chain: the callback form collects pixels, the pixel form flattens them
 * to bytes, and the byte form checks the size and drives libpng. writeTone likewise feeds tone's
 * samples to writeOgg. Both encoders open through openForWriting and end in finish, while earlier
 * returns leave the closing to File.
 */
#include "writers.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace writers {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openForWriting(const std::string& path) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return f;
}

// fclose also flushes; a full disk shows up only here.
bool finish(File f, bool ok, const std::string& path) {
    // Both steps run even when ok is already false, so the file is closed either way. release()
    // takes the handle from the pointer, which would otherwise close it a second time.
    const bool flushed = std::fflush(f.get()) == 0 && !std::ferror(f.get());
    const bool closed = std::fclose(f.release()) == 0;
    if (!ok || !flushed || !closed) {
        std::fprintf(stderr, "write error on %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The signs are tested first, so the casts see positive numbers only. A 2x3 picture needs
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        std::fprintf(stderr, "cannot write %s: %zu bytes for a %dx%d picture\n", path.c_str(), rgba.size(), width,
                     height);
        return false;
    }
    File f = openForWriting(path);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png is, so this one test covers both allocations.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fprintf(stderr, "out of memory writing %s\n", path.c_str());
        return false;
    }
    // The row table is built before setjmp, so a jump out of libpng skips no destructor.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(rgba.data()) + std::size_t(y) * std::size_t(width) * 4;
    // An error in the libpng calls below jumps back here with a nonzero value. Calls that can fail
    // must therefore stay after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "libpng failed writing %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return finish(std::move(f), true, path);
}

bool writePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 4);
    // Copying channel by channel fixes the order as R, G, B, A, whatever the layout of Rgba.
    for (const Rgba& p : pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return writePng(path, width, height, bytes);
}

bool writePng(const std::string& path, int width, int height, const std::function<Rgba(int x, int y)>& pixel) {
    std::vector<Rgba> pixels;
    // Negative sizes reserve nothing and skip the loops; the byte form then rejects them.
    pixels.reserve(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(pixel(x, y));
    return writePng(path, width, height, pixels);
}

std::vector<Rgba> solid(int width, int height, Rgba colour) {
    return std::vector<Rgba>(std::size_t(width) * std::size_t(height), colour);
}

bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate, int channels, float quality) {
    // Testing channels first keeps the remainder from dividing by zero.
    if (channels < 1 || samples.size() % std::size_t(channels) != 0) {
        std::fprintf(stderr, "cannot write %s: %zu samples do not fill %d channels\n", path.c_str(), samples.size(),
                     channels);
        return false;
    }
    File f = openForWriting(path);
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fprintf(stderr, "vorbis encoder set-up failed for %s\n", path.c_str());
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4b6e6f62);  // fixed serial: same bytes on every run

    bool ok = true;
    auto writePage = [&](const ogg_page& og) {
        // A short write only clears ok. Encoding carries on, so the encoder state is freed in one
        // place and finish reports the error.
        if (std::fwrite(og.header, 1, size_t(og.header_len), f.get()) != size_t(og.header_len) ||
            std::fwrite(og.body, 1, size_t(og.body_len), f.get()) != size_t(og.body_len))
            ok = false;
    };

    ogg_packet header, headerComm, headerCode;
    // A decoder needs these three headers before any audio. The flush below closes their last page
    // early, so that audio starts on a page of its own.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const std::size_t frames = samples.size() / std::size_t(channels);
    const std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 10000 frames go in as 4096, 4096 and 1808. The next pass gets n = 0, which tells the
        // encoder that the input has ended and makes it release what it still holds.
        const std::size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            const float* in = samples.data() + pos * std::size_t(channels);
            // The input is interleaved, while the encoder wants one array per channel: stereo L0
            // R0 L1 R1 becomes L0 L1 and R0 R1.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = in[i * std::size_t(channels) + std::size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        // One chunk may yield no block or several, as the encoder buffers input until it has
        // enough for a block.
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
        // If the input has ended and no end-of-stream page came out, the remaining pages are
        // flushed and the loop is stopped here.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) writePage(og);
            eos = true;
        }
    }

    // vi goes last because the encoder state was set up from it and refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return finish(std::move(f), ok, path);
}

std::vector<float> tone(long frames, int rate, int channels, float amplitude) {
    std::vector<float> out;
    if (frames <= 0 || channels < 1 || rate <= 0) return out;
    out.reserve(std::size_t(frames) * std::size_t(channels));
    for (long i = 0; i < frames; ++i) {
        // The phase comes from i afresh, so no error builds up over a long tone. At a rate of
        // 44100, one cycle takes about 100 frames.
        const float v = amplitude * float(std::sin(2 * 3.14159265358979 * 440.0 * double(i) / rate));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

// With no frames, tone returns an empty vector, which writeOgg accepts for a valid channel count;
// the file then holds no sound.
bool writeTone(const std::string& path, long frames, int rate, int channels) {
    return writeOgg(path, tone(frames, rate, channels), rate, channels);
}

}  // namespace writers
