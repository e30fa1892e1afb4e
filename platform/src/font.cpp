// Image fonts: FreeType glyphs rasterised once into an atlas per font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>

#include "internal.h"
#include "platform/app.h"

namespace platform {

namespace {

// A failed start is kept as well: the lambda runs once, so the message prints once and later calls
// get null again.
std::shared_ptr<FT_LibraryRec_> freetype() {
    static std::shared_ptr<FT_LibraryRec_> lib = [] {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) {
            std::cerr << "fonts: FreeType cannot start\n";
            return std::shared_ptr<FT_LibraryRec_>();
        }
        // The library closes when its last share goes; the static holds one and each FaceHolder
        // another.
        return std::shared_ptr<FT_LibraryRec_>(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    }();
    return lib;
}

// The destructor's body runs before the members are destroyed, so the face is released while its
// library is still open.
struct FaceHolder {
    std::shared_ptr<FT_LibraryRec_> lib; // outlives the face
    FT_Face face = nullptr;
    ~FaceHolder() {
        if (face) FT_Done_Face(face);
    }
};

// FreeType's own words for an error code.
const char* freetypeError(FT_Error err) {
#undef FTERRORS_H_
// With these macros defined, including FreeType's error header writes out a switch on err with one
// returning case per code. Undefining its guard lets it be included again here; a code outside the
// list falls through to the last return.
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(err)) {
#define FT_ERRORDEF(e, v, s) \
    case v: return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "an unknown FreeType error";
}

// FontData holds its face as an untyped pointer, so the cast must match what loadFont stores. A
// font without a face gives null and can only use glyphs already in its table.
FT_Face faceOf(FontData& font) { return font.face ? static_cast<FaceHolder*>(font.face.get())->face : nullptr; }

constexpr int kPad = 2; // keeps filtered and mipmapped neighbours apart

// New rows are transparent white: glyphs are white with coverage in alpha, so
// filtering at a glyph's edge fades toward clear, never toward grey.
void growAtlas(PixmapData& atlas, int height) {
    // The width must stay as it is: rows are only appended, so glyphs already placed keep their x
    // and y.
    const std::size_t old = atlas.rgba.size();
    atlas.rgba.resize(static_cast<std::size_t>(atlas.width) * height * 4);
    for (std::size_t i = old; i < atlas.rgba.size(); i += 4) {
        atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
        atlas.rgba[i + 3] = 0;
    }
    atlas.height = height;
}

// Shelf packing; the atlas grows downward, doubling its height.
void placeInAtlas(FontData& font, int w, int h, int& x, int& y) {
    // A glyph that would pass the right edge opens a new shelf below the tallest glyph of the
    // current one. In a 512 wide atlas with shelfX at 490, a width of 30 needs 522 and so wraps.
    if (font.shelfX + w + kPad > font.atlas.width) {
        font.shelfY += font.shelfHeight + kPad;
        font.shelfX = kPad;
        font.shelfHeight = 0;
    }
    x = font.shelfX;
    y = font.shelfY;
    font.shelfX += w + kPad;
    if (h > font.shelfHeight) font.shelfHeight = h;
    int needed = y + h + kPad;
    if (needed > font.atlas.height) {
        // An empty atlas starts from 64 rows. With 64 rows and 70 needed, it grows to 128.
        int newHeight = font.atlas.height ? font.atlas.height : 64;
        while (newHeight < needed) newHeight *= 2;
        growAtlas(font.atlas, newHeight);
    }
}

bool rasterise(FontData& font, char32_t code) {
    FT_Face face = faceOf(font);
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is FreeType's answer for a code the face lacks. It counts as a miss, except for a
    // space, which goes on with glyph 0.
    if (index == 0 && code != ' ') return false;
    const FT_Int32 target = font.smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | target) != 0) return false;
    // Styling has to come before rendering, since it reshapes the outline; the metrics are read
    // afterwards and so belong to the styled glyph.
    if (font.style & BOLDFONT) FT_GlyphSlot_Embolden(face->glyph);
    if (font.style & ITALICFONT) FT_GlyphSlot_Oblique(face->glyph);
    if (FT_Render_Glyph(face->glyph, font.smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    Glyph g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = face->glyph->bitmap_left;
    g.bearingY = face->glyph->bitmap_top;
    // FreeType counts the advance in 64ths of a pixel: 617 is 9.64 pixels and becomes 10.
    g.advance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
    // A blank glyph such as a space takes no atlas room but is still stored for its advance.
    if (g.width > 0 && g.height > 0) {
        placeInAtlas(font, g.width, g.height, g.x, g.y);
        for (int y = 0; y < g.height; ++y) {
            // Rows are pitch bytes apart, which need not equal the width: a mono row packs eight
            // pixels into a byte.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                unsigned char a;
                // Mono bits run from the highest down: pixel 10 is in byte 1 under mask 0x20.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    a = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else
                    a = src[x];
                // The address is taken only after placeInAtlas, which may have moved the pixels by
                // growing the atlas.
                unsigned char* px =
                    font.atlas.rgba.data() + (static_cast<std::size_t>(g.y + y) * font.atlas.width + g.x + x) * 4;
                px[0] = px[1] = px[2] = 255;
                px[3] = a;
            }
        }
    }
    font.glyphs[code] = g;
    ++font.atlasVersion;
    return true;
}

// FreeType opens a cut-off font and draws what its first part holds; the table
// directory tells whether every table is all there.
bool tablesFitTheFile(const std::string& path) {
    // Opening at the end makes tellg give the size; a file that cannot be opened gives -1 and
    // fails the length check below.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    unsigned char head[12];
    if (size < 12 || !in.read(reinterpret_cast<char*>(head), 12)) return false;
    const auto be16 = [](const unsigned char* p) { return (p[0] << 8) | p[1]; };
    const auto be32 = [](const unsigned char* p) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    if (std::memcmp(head, "ttcf", 4) == 0) return true; // collections keep their directories elsewhere
    const int tables = be16(head + 4);
    for (int i = 0; i < tables; ++i) {
        unsigned char entry[16];
        if (!in.read(reinterpret_cast<char*>(entry), 16)) return false;
        // Bytes 8 and 12 of an entry hold the table's offset and length. They are added in 64
        // bits, so a huge pair cannot wrap round to a small end that seems to fit.
        const std::uint64_t end = std::uint64_t(be32(entry + 8)) + be32(entry + 12);
        if (end > static_cast<std::uint64_t>(size)) return false;
    }
    return true;
}

} // namespace

FontData::~FontData() = default;

Font loadFont(const std::string& path, int pixelSize, int style) {
    if (pixelSize <= 0 || pixelSize > 1000) {
        detail::reportFile(localPath(path), "cannot be used at a size of " + std::to_string(pixelSize) + " pixels");
        return nullptr;
    }
    auto lib = freetype();
    if (!lib) return nullptr;
    // The holder owns the face from here on, so each early return below releases it.
    auto holder = std::make_shared<FaceHolder>();
    holder->lib = lib;
    const std::string local = localPath(path);
    FT_Error err = FT_New_Face(lib.get(), local.c_str(), 0, &holder->face);
    if (err != 0) {
        // No face was delivered, so the destructor must find null.
        holder->face = nullptr;
        detail::reportFile(local, std::string("cannot be read (") + freetypeError(err) + ")");
        return nullptr;
    }
    if (!tablesFitTheFile(local)) {
        detail::reportFile(local, "cannot be read (the file is cut short)");
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(holder->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        detail::reportFile(local, "has no size of " + std::to_string(pixelSize) + " pixels");
        return nullptr;
    }
    auto font = std::make_shared<FontData>();
    font->path = path;
    font->pixelSize = pixelSize;
    font->style = style;
    font->smooth = (style & SMOOTHFONT) != 0;
    font->face = holder;
    const FT_Size_Metrics& m = holder->face->size->metrics;
    // These are 64ths of a pixel too, and the descender is negative below the baseline: 960 and
    // -256 give 15, -4 and a line height of 19.
    font->ascender = static_cast<int>(std::lround(m.ascender / 64.0));
    font->descender = static_cast<int>(std::lround(m.descender / 64.0));
    font->lineHeight = static_cast<int>(std::lround((m.ascender - m.descender) / 64.0));
    // The width and the shelf start must be set before the first glyph is placed.
    font->atlas.width = 512;
    font->shelfX = kPad;
    font->shelfY = kPad;
    // What the games write is rasterised up front; anything else on first use.
    for (char32_t c = 32; c < 127; ++c) rasterise(*font, c);
    for (char32_t c = 160; c < 256; ++c) rasterise(*font, c);
    // Without one visible glyph the atlas would have no rows at all.
    if (font->atlas.height == 0) {
        growAtlas(font->atlas, 64);
    }
    return font;
}

void setFont(const Font& font) { detail::drawState().font = font; }
Font getFont() { return detail::drawState().font; }

int textWidth(const std::string& text) {
    FontData& font = detail::activeFont();
    long long width = 0;
    for (char32_t c : detail::decodeUtf8(text)) {
        if (const Glyph* g = detail::glyphOf(font, c)) width += g->advance;
    }
    return static_cast<int>(width);
}

// The text is not looked at; even an empty one has the height of a line.
int textHeight(const std::string&) { return detail::activeFont().lineHeight; }

namespace detail {

// The reference is borrowed from the drawing state, so do not hold it across a setFont.
FontData& activeFont() {
    const Font& f = drawState().font;
    return f ? *f : builtinFont();
}

// Looks in the table, then asks the face, then borrows the replacement character or, failing that,
// a question mark. Null means none of these exists, and callers must check for it.
const Glyph* glyphOf(FontData& font, char32_t code) {
    auto it = font.glyphs.find(code);
    if (it != font.glyphs.end()) return &it->second;
    if (rasterise(font, code)) return &font.glyphs[code];
    // Remember the miss so it is not tried again every frame.
    for (char32_t standIn : {char32_t(0xFFFD), char32_t('?')}) {
        auto s = font.glyphs.find(standIn);
        if (s == font.glyphs.end() && faceOf(font) && rasterise(font, standIn)) s = font.glyphs.find(standIn);
        if (s != font.glyphs.end()) {
            Glyph copy = s->second;
            return &(font.glyphs[code] = copy);
        }
    }
    return nullptr;
}

} // namespace detail
} // namespace platform
