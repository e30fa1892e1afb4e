// PNG decoding and images cut into cells.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "internal.h"
#include "platform/app.h"

namespace platform {

namespace {

// Decodes PNG files into RGBA pixmaps and cuts those into images of equally sized cells. A load
// runs from loadPixmap through decodePng to readPngProtected, then makeImage copies cells out with
// cutCell. Failures to open, decode or cut a file are reported with a reason and come back as
// null. The flag below is the only state kept between calls, and makeImage reads it for each new
// image.
bool g_autoMidHandle = false;

struct PngReadState {
    std::string message;
};

void pngError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<PngReadState*>(png_get_error_ptr(png));
    // The first message wins. It has to be stored before the jump, because control does not come
    // back here.
    if (st && st->message.empty()) st->message = msg ? msg : "decode error";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Lives in decodePng's frame, so the row table, buffers and error text survive a jump out of
// libpng and are released normally there.
struct PngDecode {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PixmapData* out = nullptr;
    std::vector<png_bytep> rows;
    std::string error;
};

// Everything libpng may longjmp out of lives here and touches only *d, so no
// local of this frame is left indeterminate and no destructor is skipped.
bool readPngProtected(PngDecode* d) {
    // Returns 0 when armed and nonzero when pngError jumps back, so it must precede the libpng
    // calls below.
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_init_io(d->png, d->file);
    // decodePng has already consumed the 8 signature bytes from the file.
    png_set_sig_bytes(d->png, 8);
    png_read_info(d->png, d->info);
    const png_uint_32 w = png_get_image_width(d->png, d->info);
    const png_uint_32 h = png_get_image_height(d->png, d->info);
    // The cap bounds the buffer at 16384 * 16384 * 4 bytes, which is 1 GiB, and keeps both sizes
    // within int.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        d->error = "unsupported picture size";
        return false;
    }
    const int colorType = png_get_color_type(d->png, d->info);
    const int bitDepth = png_get_bit_depth(d->png, d->info);
    // From here to the filler, each kind of PNG is steered to 8-bit RGBA. colorType stays the type
    // stored in the file, so the later tests are not affected by earlier conversions.
    if (bitDepth == 16) png_set_strip_16(d->png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(d->png);
    const bool trns = png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0;
    if (trns) png_set_tRNS_to_alpha(d->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    // Opaque alpha is added only where neither an alpha channel nor a tRNS chunk supplies one.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d->png);
    // Applies the requested conversions to info, so the row size checked next is that of the
    // converted rows.
    png_read_update_info(d->png, d->info);
    // The row pointers below are spaced w * 4 bytes apart; longer rows would run over their
    // neighbours and past the buffer.
    if (png_get_rowbytes(d->png, d->info) != static_cast<std::size_t>(w) * 4) {
        d->error = "unsupported pixel format";
        return false;
    }
    d->out->width = static_cast<int>(w);
    d->out->height = static_cast<int>(h);
    d->out->rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    d->rows.resize(h);
    // These point into rgba, which must not be resized until reading ends. With w = 10, row 2
    // starts at byte 80.
    for (png_uint_32 y = 0; y < h; ++y) d->rows[y] = d->out->rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(d->png, d->rows.data());
    // Reads on to the end of the PNG, so damage after the pixels also fails the decode.
    png_read_end(d->png, nullptr);
    return true;
}

// Expects the file at its start and leaves closing it to the caller.
bool decodePng(std::FILE* file, PixmapData& out, std::string& error) {
    unsigned char sig[8];
    if (std::fread(sig, 1, 8, file) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    PngReadState st;
    PngDecode d;
    d.file = file;
    d.out = &out;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, pngError, pngWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) {
        png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    const bool ok = readPngProtected(&d);
    png_destroy_read_struct(&d.png, &d.info, nullptr);
    if (!ok) {
        // A reason set by readPngProtected goes first, then libpng's message, then a generic one.
        error = !d.error.empty() ? d.error : !st.message.empty() ? st.message : "decode error";
        // Drops rows decoded before the failure.
        out = PixmapData{};
    }
    return ok;
}

int effectiveFlags(int flags) { return flags == AUTOIMAGEFLAGS ? (MASKEDIMAGE | FILTEREDIMAGE) : flags; }

// Does no clipping: the rectangle must lie inside src, which the callers establish.
Pixmap cutCell(const PixmapData& src, int x0, int y0, int w, int h, bool masked) {
    auto cell = std::make_shared<PixmapData>();
    cell->width = w;
    cell->height = h;
    cell->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        std::memcpy(cell->rgba.data() + static_cast<std::size_t>(y) * w * 4,
                    src.rgba.data() + (static_cast<std::size_t>(y0 + y) * src.width + x0) * 4,
                    static_cast<std::size_t>(w) * 4);
    }
    if (masked) {
        for (std::size_t i = 0; i < cell->rgba.size(); i += 4) {
            // Only exact black turns transparent; a texel of 1, 0, 0 keeps its alpha.
            if (cell->rgba[i] == 0 && cell->rgba[i + 1] == 0 && cell->rgba[i + 2] == 0) cell->rgba[i + 3] = 0;
        }
    }
    return cell;
}

// Cells are numbered row by row. In a picture 128 wide with 32x32 cells, perRow is 4 and index 6
// is cut at x 64, y 32. cellW must be from 1 to the picture width, or perRow's division or the
// ones by it fail.
Image makeImage(const PixmapData& pix, int cellW, int cellH, int first, int count, int flags) {
    auto img = std::make_shared<ImageData>();
    img->flags = effectiveFlags(flags);
    img->cellWidth = cellW;
    img->cellHeight = cellH;
    const int perRow = pix.width / cellW;
    for (int i = 0; i < count; ++i) {
        const int idx = first + i;
        img->cells.push_back(cutCell(pix, (idx % perRow) * cellW, (idx / perRow) * cellH, cellW, cellH,
                                     (img->flags & MASKEDIMAGE) != 0));
    }
    if (g_autoMidHandle) midHandleImage(img);
    return img;
}

} // namespace

namespace detail {
void resetImageDefaults() { g_autoMidHandle = false; }

void bleedTransparent(PixmapData& pix) {
    const int w = pix.width, h = pix.height;
    if (w <= 0 || h <= 0 || pix.rgba.size() != static_cast<std::size_t>(w) * h * 4) return;
    // Breadth-first from every visible texel: each transparent one takes the colour
    // of the texel it was first reached from.
    std::vector<int> queue;
    std::vector<std::uint8_t> done(static_cast<std::size_t>(w) * h, 0);
    // All visible texels enter the queue before any spreading, so colours advance one step at a
    // time from every edge. In a 4x1 row with red at 0, blue at 3 and clear texels between, 1
    // becomes red and 2 blue.
    for (int i = 0; i < w * h; ++i)
        if (pix.rgba[static_cast<std::size_t>(i) * 4 + 3] != 0) {
            done[static_cast<std::size_t>(i)] = 1;
            queue.push_back(i);
        }
    // With nothing visible there is no colour to spread; with everything visible there is nothing
    // to fill.
    if (queue.empty() || queue.size() == done.size()) return;
    // Uses an index because the queue grows inside the loop, which would invalidate iterators.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head];
        const int x = i % w, y = i / w;
        const std::uint8_t* from = pix.rgba.data() + static_cast<std::size_t>(i) * 4;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            // Checked before computing j, since x - 1 at the left edge would otherwise name the
            // last texel of the row above.
            if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) continue;
            const int j = n[1] * w + n[0];
            if (done[static_cast<std::size_t>(j)]) continue;
            // Marked when queued, so no texel is queued twice. Alpha is left at 0.
            done[static_cast<std::size_t>(j)] = 1;
            std::uint8_t* to = pix.rgba.data() + static_cast<std::size_t>(j) * 4;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            queue.push_back(j);
        }
    }
}
} // namespace detail

Pixmap loadPixmap(const std::string& path) {
    const std::string local = localPath(path);
    std::FILE* file = std::fopen(local.c_str(), "rb");
    if (!file) {
        detail::reportFile(local, std::string("cannot be opened (") + std::strerror(errno) + ")");
        return nullptr;
    }
    auto pix = std::make_shared<PixmapData>();
    std::string error;
    const bool ok = decodePng(file, *pix, error);
    std::fclose(file);
    if (!ok) {
        detail::reportFile(local, "cannot be decoded (" + error + ")");
        return nullptr;
    }
    return pix;
}

Image loadImage(const std::string& path, int flags) {
    Pixmap pix = loadPixmap(path);
    if (!pix) return nullptr;
    return makeImage(*pix, pix->width, pix->height, 0, 1, flags);
}

Image loadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstCell, int count, int flags) {
    // Runs before the file is opened and keeps zero out of the divisions below.
    if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || count <= 0) {
        detail::reportFile(localPath(path), "cannot be cut into cells of " + std::to_string(cellWidth) + "x" +
                                                std::to_string(cellHeight) + " from cell " + std::to_string(firstCell) +
                                                " on, " + std::to_string(count) + " of them");
        return nullptr;
    }
    Pixmap pix = loadPixmap(path);
    if (!pix) return nullptr;
    const long long perRow = pix->width / cellWidth;
    const long long rows = pix->height / cellHeight;
    // A 128x64 picture holds 8 cells of 32x32, so 3 cells from cell 6 on need 9 and are refused. A
    // cell larger than the picture gives 0 here, which also keeps makeImage from dividing by zero.
    // The sum is widened so it cannot overflow.
    if (perRow * rows < static_cast<long long>(firstCell) + count) {
        detail::reportFile(localPath(path), "holds fewer than " + std::to_string(firstCell + count) + " cells of " +
                                                std::to_string(cellWidth) + "x" + std::to_string(cellHeight) + " (it is " +
                                                std::to_string(pix->width) + "x" + std::to_string(pix->height) + ")");
        return nullptr;
    }
    return makeImage(*pix, cellWidth, cellHeight, firstCell, count, flags);
}

Image imageFromPixmap(const Pixmap& pixmap, int flags) {
    // The size check keeps cutCell's copies inside the buffer. The image gets its own pixels, so
    // masking leaves the caller's pixmap unchanged.
    if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0 ||
        pixmap->rgba.size() != static_cast<std::size_t>(pixmap->width) * pixmap->height * 4)
        return nullptr;
    return makeImage(*pixmap, pixmap->width, pixmap->height, 0, 1, flags);
}

// The size of one cell, not of the whole sheet the cells were cut from.
int imageWidth(const Image& image) { return image ? image->cellWidth : 0; }
int imageHeight(const Image& image) { return image ? image->cellHeight : 0; }
int imageFrames(const Image& image) { return image ? static_cast<int>(image->cells.size()) : 0; }

void setImageHandle(const Image& image, float x, float y) {
    if (!image) return;
    image->handleX = x;
    image->handleY = y;
}

void midHandleImage(const Image& image) {
    if (!image) return;
    // Odd sizes keep the half: a cell 5 wide gets 2.5.
    image->handleX = static_cast<float>(image->cellWidth) * 0.5f;
    image->handleY = static_cast<float>(image->cellHeight) * 0.5f;
}

float imageHandleX(const Image& image) { return image ? image->handleX : 0; }
float imageHandleY(const Image& image) { return image ? image->handleY : 0; }
// Affects images made from now on; existing ones keep their handles.
void autoMidHandle(bool on) { g_autoMidHandle = on; }

} // namespace platform
