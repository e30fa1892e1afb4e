/*
 * Turns UTF-8 strings into antialiased glyphs blended onto a canvas. A load must have succeeded
 * before width or draw, because both use the stored face unchecked. Each sets the pixel size on
 * that shared face again, so calls with different sizes can be mixed freely. drawCentred measures
 * with width, then hands draw a left edge and a baseline.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

namespace assets {

namespace {

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length, and each continuation byte adds six bits. For
        // C3 A4, n is 2 and v starts as 3, then (3 << 6) | 0x24 gives 228, the letter ä. A
        // sequence cut short by the end of the string stops at the bounds test.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(v);
        i += size_t(n);
    }
    return out;
}

}  // namespace

bool TextFont::load(const std::string& path) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) {
        std::fprintf(stderr, "make_assets: FreeType failed to start\n");
        return false;
    }
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "make_assets: cannot load font %s\n", path.c_str());
        FT_Done_FreeType(lib);
        return false;
    }
    lib_ = lib;
    face_ = face;
    return true;
}

TextFont::~TextFont() {
    // The face goes first, since closing the library would destroy it too.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (lib_) FT_Done_FreeType(static_cast<FT_Library>(lib_));
}

float TextFont::width(const std::string& text, int px) {
    auto face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    float w = 0;
    for (char32_t ch : decodeUtf8(text)) {
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0) continue;
        // FreeType gives advances in 64ths of a pixel.
        w += float(face->glyph->advance.x) / 64.0f;
    }
    return w;
}

void TextFont::draw(Canvas& c, const std::string& text, float x, float baseline, int px, Rgba colour) {
    auto face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    float pen = x;
    for (char32_t ch : decodeUtf8(text)) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // pen keeps its fraction and only the glyph's position is rounded, so rounding errors
        // don't add up along the text. bitmap_top counts upwards from the baseline while canvas
        // rows go down, hence the subtraction.
        int ox = int(std::lround(pen)) + g->bitmap_left;
        int oy = int(std::lround(baseline)) - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned q = 0; q < g->bitmap.width; ++q) {
                float cov = g->bitmap.buffer[r * unsigned(g->bitmap.pitch) + q] / 255.0f;
                c.blend(ox + int(q), oy + int(r), colour, cov);
            }
        pen += float(g->advance.x) / 64.0f;
    }
}

void TextFont::drawCentred(Canvas& c, const std::string& text, float x, float y, int px, Rgba colour) {
    // Cap height of this family is about 0.72 of the pixel size.
    draw(c, text, x - width(text, px) / 2, y + 0.36f * float(px), px, colour);
}

}  // namespace assets
