// The OpenGL 2D driver: textured quads in a pixel projection with the origin top-left.
#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "../internal.h"
#include "platform/gl2d.h"
#include "platform/window.h"
#include "sdl_backend.h"

namespace platform {

namespace {

// GPU copies of image cells or a font atlas; freed with the image while their context lives.
struct GpuTextures {
    std::vector<GLuint> ids;
    std::uint64_t generation = 0;
    unsigned version = 0; // font atlas version uploaded
    ~GpuTextures() {
        if (!ids.empty() && generation == sdl::contextGeneration() && sdl::contextAlive())
            glDeleteTextures(static_cast<GLsizei>(ids.size()), ids.data());
    }
};

struct Cache {
    int blend = -1;
    int texture = -1; // bound texture, 0 = texturing off
    bool valid = false;
};
Cache g_cache;
int g_saved2D = 0; // begin2D nesting

bool haveContext() { return sdl::contextAlive(); }

void upload(GLuint id, const PixmapData& pix, bool filtered, bool mipmapped) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool mips = mipmapped && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object || GLEW_EXT_framebuffer_object);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mips ? (filtered ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                         : (filtered ? GL_LINEAR : GL_NEAREST));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pix.width, pix.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pix.rgba.data());
    if (mips) {
        if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object)
            glGenerateMipmap(GL_TEXTURE_2D);
        else
            glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
}

GpuTextures& gpuOf(std::shared_ptr<void>& slot, std::size_t count) {
    auto* t = static_cast<GpuTextures*>(slot.get());
    if (!t || t->generation != sdl::contextGeneration()) {
        auto fresh = std::make_shared<GpuTextures>();
        fresh->generation = sdl::contextGeneration();
        fresh->ids.resize(count);
        glGenTextures(static_cast<GLsizei>(count), fresh->ids.data());
        fresh->version = 0;
        slot = fresh;
        t = fresh.get();
        g_cache.texture = -1;
    }
    return *t;
}

GLuint imageTexture(ImageData& img, int frame) {
    bool fresh = !img.gpu || static_cast<GpuTextures*>(img.gpu.get())->generation != sdl::contextGeneration();
    GpuTextures& t = gpuOf(img.gpu, img.cells.size());
    if (fresh) {
        for (std::size_t i = 0; i < img.cells.size(); ++i)
            upload(t.ids[i], *img.cells[i], (img.flags & FILTEREDIMAGE) != 0, (img.flags & MIPMAPPEDIMAGE) != 0);
        g_cache.texture = -1;
    }
    return t.ids[static_cast<std::size_t>(frame)];
}

GLuint fontTexture(FontData& font) {
    GpuTextures& t = gpuOf(font.gpu, 1);
    if (t.version != font.atlasVersion) {
        upload(t.ids[0], font.atlas, font.smooth, font.smooth);
        t.version = font.atlasVersion;
        g_cache.texture = -1;
    }
    return t.ids[0];
}

void applyBlend(int mode) {
    if (g_cache.valid && g_cache.blend == mode) return;
    switch (mode) {
    case SOLIDBLEND:
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        break;
    case MASKBLEND:
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GEQUAL, 0.5f);
        break;
    case LIGHTBLEND:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_ALPHA_TEST);
        break;
    case SHADEBLEND:
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glDisable(GL_ALPHA_TEST);
        break;
    case ALPHABLEND:
    default:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_ALPHA_TEST);
        break;
    }
    g_cache.blend = mode;
}

void bindTexture(GLuint id) {
    const int want = static_cast<int>(id);
    if (g_cache.valid && g_cache.texture == want) return;
    if (id == 0) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, id);
    }
    g_cache.texture = want;
}

// Common start of every drawing call; false when there is nothing to draw on.
bool prepare(GLuint texture) {
    if (!haveContext() || !detail::visibleAlpha()) return false;
    applyBlend(detail::drawState().blend);
    bindTexture(texture);
    g_cache.valid = true;
    const auto& s = detail::drawState();
    glColor4ub(static_cast<GLubyte>(s.r), static_cast<GLubyte>(s.g), static_cast<GLubyte>(s.b),
               static_cast<GLubyte>(detail::clampedAlpha() * 255.0f + 0.5f));
    return true;
}

void quad(const detail::Transform& t, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    float px, py;
    glTexCoord2f(u0, v0);
    t.apply(x0, y0, px, py);
    glVertex2f(px, py);
    glTexCoord2f(u1, v0);
    t.apply(x1, y0, px, py);
    glVertex2f(px, py);
    glTexCoord2f(u1, v1);
    t.apply(x1, y1, px, py);
    glVertex2f(px, py);
    glTexCoord2f(u0, v1);
    t.apply(x0, y1, px, py);
    glVertex2f(px, py);
}

} // namespace

namespace sdl {

void invalidateCache() { g_cache = Cache{}; }

void setup2D(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    invalidateCache();
}

} // namespace sdl

void begin2D() {
    if (!haveContext()) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The 3D renderer may have left any texture unit active.
    if (GLEW_VERSION_1_3) {
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
    }
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    sdl::setup2D(windowWidth(), windowHeight());
    ++g_saved2D;
}

void end2D() {
    if (!haveContext() || g_saved2D == 0) return;
    --g_saved2D;
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    sdl::invalidateCache();
}

void cls() {
    if (!haveContext()) return;
    const auto& s = detail::drawState();
    glClearColor(s.clearR / 255.0f, s.clearG / 255.0f, s.clearB / 255.0f, 1);
    // The depth buffer is cleared too, for the 3D renderer; its write mask is left as found.
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(depthMask);
}

void drawLine(float x1, float y1, float x2, float y2, bool drawLastPixel) {
    if (!prepare(0)) return;
    // Lines pass through pixel centres; the scale and rotation act about the start point.
    const auto t = detail::currentTransform(x1 + 0.5f, y1 + 0.5f);
    float ex, ey;
    t.apply(x2 - x1, y2 - y1, ex, ey);
    glBegin(GL_LINES);
    glVertex2f(x1 + 0.5f, y1 + 0.5f);
    glVertex2f(ex, ey);
    glEnd();
    if (drawLastPixel) {
        // The diamond-exit rule leaves out a line's end pixel.
        glBegin(GL_POINTS);
        glVertex2f(ex, ey);
        glEnd();
    }
}

void drawRect(float x, float y, float width, float height) {
    if (!prepare(0)) return;
    const auto t = detail::currentTransform(x, y);
    glBegin(GL_QUADS);
    quad(t, 0, 0, width, height, 0, 0, 0, 0);
    glEnd();
}

void drawImage(const Image& image, float x, float y, int frame) {
    if (!image || frame < 0 || frame >= static_cast<int>(image->cells.size())) return;
    if (!haveContext() || !detail::visibleAlpha()) return;
    const GLuint tex = imageTexture(*image, frame);
    if (!prepare(tex)) return;
    const auto t = detail::currentTransform(x, y);
    const float w = static_cast<float>(image->cellWidth), h = static_cast<float>(image->cellHeight);
    glBegin(GL_QUADS);
    quad(t, -image->handleX, -image->handleY, w - image->handleX, h - image->handleY, 0, 0, 1, 1);
    glEnd();
}

void drawText(const std::string& text, float x, float y) {
    if (!haveContext() || !detail::visibleAlpha() || text.empty()) return;
    FontData& font = detail::activeFont();
    const auto codes = detail::decodeUtf8(text);
    // Make every glyph first: adding one may grow the atlas.
    for (char32_t c : codes) detail::glyphOf(font, c);
    const GLuint tex = fontTexture(font);
    if (!prepare(tex)) return;
    const auto t = detail::currentTransform(x, y);
    const float aw = static_cast<float>(font.atlas.width), ah = static_cast<float>(font.atlas.height);
    int pen = 0;
    glBegin(GL_QUADS);
    for (char32_t c : codes) {
        const Glyph* g = detail::glyphOf(font, c);
        if (!g) continue;
        if (g->width > 0 && g->height > 0) {
            const float gx = static_cast<float>(pen + g->bearingX);
            const float gy = static_cast<float>(font.ascender - g->bearingY);
            quad(t, gx, gy, gx + static_cast<float>(g->width), gy + static_cast<float>(g->height),
                 static_cast<float>(g->x) / aw, static_cast<float>(g->y) / ah,
                 static_cast<float>(g->x + g->width) / aw, static_cast<float>(g->y + g->height) / ah);
        }
        pen += g->advance;
    }
    glEnd();
}

Pixmap grabPixmap(int x, int y, int width, int height) {
    auto pix = std::make_shared<PixmapData>();
    pix->width = std::max(width, 0);
    pix->height = std::max(height, 0);
    pix->rgba.assign(static_cast<std::size_t>(pix->width) * pix->height * 4, 0);
    if (!haveContext() || pix->rgba.empty()) return pix;
    // Only the part inside the window is read; the rest stays transparent black.
    const int wh = windowHeight();
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, windowWidth()), y1 = std::min(y + height, wh);
    if (x1 <= x0 || y1 <= y0) return pix;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, wh - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom to top.
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* src = rows.data() + static_cast<std::size_t>(h - 1 - r) * w * 4;
        std::uint8_t* dst = pix->rgba.data() + (static_cast<std::size_t>(y0 - y + r) * pix->width + (x0 - x)) * 4;
        std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
    }
    return pix;
}

} // namespace platform
