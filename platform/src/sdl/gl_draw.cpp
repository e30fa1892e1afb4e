// The OpenGL 2D driver: textured quads in a pixel projection with the origin top-left.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../internal.h"
#include "platform/gl_hooks.h"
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
        if (!ids.empty() && generation == sdl::contextGeneration() && sdl::contextAlive()) {
            // Quads still waiting may use these textures.
            sdl::flush2D();
            glDeleteTextures(static_cast<GLsizei>(ids.size()), ids.data());
        }
    }
};

// Where a cell lies in its image's atlas: texture page and texture coordinates.
struct CellPlace {
    std::size_t page = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The cells of an image packed into as few textures as the GL allows.
struct ImageAtlas : GpuTextures {
    std::vector<CellPlace> places;
};

struct Cache {
    int blend = -1;
    int texture = -1; // bound texture
    bool valid = false;
};
Cache g_cache;
int g_saved2D = 0; // begin2D nesting

// The frame being drawn. Every drawing call appends its vertices here; clears and
// runs of one texture, blend mode and primitive are kept in order. Nothing goes to GL
// before the frame is presented or something else needs the back buffer, so a frame
// equal to the one on screen costs no GL work at all.
struct Vertex {
    float x, y, u, v;
    GLubyte rgba[4];
};
struct Op {
    enum Kind : std::uint8_t { Clear, Draw } kind = Draw;
    GLubyte clear[3] = {0, 0, 0}; // Clear: the colour
    int blend = -1;               // Draw
    GLuint texture = 0;
    GLenum primitive = GL_QUADS;
    std::size_t first = 0; // its vertices run to the next op's first
    bool operator==(const Op&) const = default;
};
struct Record {
    std::vector<Op> ops;
    std::vector<Vertex> vertices;
    std::size_t end(std::size_t op) const { return op + 1 < ops.size() ? ops[op + 1].first : vertices.size(); }
    bool startsWithClear() const { return !ops.empty() && ops.front().kind == Op::Clear; }
    void clear() {
        ops.clear();
        vertices.clear();
    }
};
bool sameVertices(const Vertex* a, const Vertex* b, std::size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(Vertex)) == 0;
}

struct Frame {
    Record record;
    std::size_t executed = 0; // ops already sent to GL
    bool closed = false;      // the last op takes no more shapes
    bool foreign = false;     // other code drew with GL in this frame
    std::size_t scenery = 0;  // ops that make the scenery kept as a picture; 0: none
    bool sceneryAsked = false;
};
// Never destroyed: images dropped during static destruction still flush through it.
Frame& g_frame = *new Frame;
// What the screen shows, when a record alone made it.
Record& g_shown = *new Record;
bool g_shownValid = false;
bool g_repaint = true;
// Counts every texture upload: a texture name may come back with other texels.
std::uint64_t g_uploads = 0;
std::uint64_t g_shownUploads = 0;
std::uint64_t g_drawCalls = 0, g_verticesDrawn = 0;
std::uint64_t g_presents = 0, g_skipped = 0;
bool g_windowDepth = false;

// The scenery picture: an offscreen colour buffer holding what a record prefix drew.
struct Scenery {
    GLuint framebuffer = 0, colour = 0;
    int width = 0, height = 0;
    std::uint64_t generation = 0;
    std::uint64_t uploads = 0;
    bool valid = false;
    Record record;
};
Scenery& g_scenery = *new Scenery;
// How the scenery buffer is drawn so that its copy equals drawing straight into the
// window; found once per context.
enum class Orientation { UpsideDown, Straight, None };
Orientation g_orientation = Orientation::None;
std::uint64_t g_orientationGeneration = 0;

// One white texel, so untextured shapes share the textured state.
GLuint g_white = 0;
std::uint64_t g_whiteGeneration = 0;

bool haveContext() { return sdl::contextAlive(); }

void upload(GLuint id, const PixmapData& pix, bool filtered, bool mipmapped) {
    ++g_uploads;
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

template <class T>
T& gpuOf(std::shared_ptr<void>& slot, std::size_t count) {
    auto* t = static_cast<T*>(slot.get());
    if (!t || t->generation != sdl::contextGeneration()) {
        auto fresh = std::make_shared<T>();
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

// Texels around each cell copy its edge, so filtering sees the cell as if it
// stood alone with its edges clamped.
constexpr int kCellPad = 2;

struct AtlasLayout {
    int perPage = 1;
    std::size_t pages = 1;
};

AtlasLayout layoutFor(const ImageData& img) {
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int sw = img.cellWidth + 2 * kCellPad, sh = img.cellHeight + 2 * kCellPad;
    const int cols = std::max(1, static_cast<int>(maxSize) / sw), rows = std::max(1, static_cast<int>(maxSize) / sh);
    AtlasLayout l;
    l.perPage = cols * rows;
    l.pages = (img.cells.size() + static_cast<std::size_t>(l.perPage) - 1) / static_cast<std::size_t>(l.perPage);
    return l;
}

void buildAtlas(ImageData& img, ImageAtlas& atlas, const AtlasLayout& layout) {
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int cw = img.cellWidth, ch = img.cellHeight;
    const int sw = cw + 2 * kCellPad, sh = ch + 2 * kCellPad;
    const int maxCols = std::max(1, static_cast<int>(maxSize) / sw);
    const int maxRows = std::max(1, static_cast<int>(maxSize) / sh);
    const bool filtered = (img.flags & FILTEREDIMAGE) != 0;
    atlas.places.assign(img.cells.size(), CellPlace{});
    for (std::size_t page = 0; page < layout.pages; ++page) {
        const std::size_t first = page * static_cast<std::size_t>(layout.perPage);
        const int count = static_cast<int>(std::min(img.cells.size() - first, static_cast<std::size_t>(layout.perPage)));
        // Roughly square pages.
        int cols = 1;
        while (cols * cols < count) ++cols;
        cols = std::min(std::max(cols, (count + maxRows - 1) / maxRows), maxCols);
        const int rows = (count + cols - 1) / cols;
        PixmapData pix;
        pix.width = cols * sw;
        pix.height = rows * sh;
        pix.rgba.assign(static_cast<std::size_t>(pix.width) * pix.height * 4, 0);
        for (int k = 0; k < count; ++k) {
            const std::size_t index = first + static_cast<std::size_t>(k);
            PixmapData cell = *img.cells[index];
            if (filtered) detail::bleedTransparent(cell);
            const int ox = (k % cols) * sw, oy = (k / cols) * sh;
            for (int y = 0; y < sh; ++y) {
                const int sy = std::clamp(y - kCellPad, 0, ch - 1);
                for (int x = 0; x < sw; ++x) {
                    const int sx = std::clamp(x - kCellPad, 0, cw - 1);
                    std::memcpy(pix.rgba.data() + (static_cast<std::size_t>(oy + y) * pix.width + ox + x) * 4,
                                cell.rgba.data() + (static_cast<std::size_t>(sy) * cw + sx) * 4, 4);
                }
            }
            CellPlace& place = atlas.places[index];
            place.page = page;
            place.u0 = static_cast<float>(ox + kCellPad) / static_cast<float>(pix.width);
            place.v0 = static_cast<float>(oy + kCellPad) / static_cast<float>(pix.height);
            place.u1 = static_cast<float>(ox + kCellPad + cw) / static_cast<float>(pix.width);
            place.v1 = static_cast<float>(oy + kCellPad + ch) / static_cast<float>(pix.height);
        }
        upload(atlas.ids[page], pix, filtered, false);
    }
}

ImageAtlas& imageAtlas(ImageData& img) {
    auto* have = static_cast<ImageAtlas*>(img.gpu.get());
    if (have && have->generation == sdl::contextGeneration()) return *have;
    const AtlasLayout layout = layoutFor(img);
    ImageAtlas& atlas = gpuOf<ImageAtlas>(img.gpu, layout.pages);
    buildAtlas(img, atlas, layout);
    g_cache.texture = -1;
    return atlas;
}

GLuint whiteTexture() {
    if (g_white == 0 || g_whiteGeneration != sdl::contextGeneration()) {
        glGenTextures(1, &g_white);
        PixmapData pix;
        pix.width = pix.height = 1;
        pix.rgba.assign(4, 255);
        // Filtered like most images, so both meet the same sampler set-up.
        upload(g_white, pix, true, false);
        g_whiteGeneration = sdl::contextGeneration();
        g_cache.texture = -1;
    }
    return g_white;
}

// Two edges of an upright rectangle set the same pixels: the same pixel centres lie
// inside. Within 1/64 pixel of a centre the rasteriser's own rounding decides, so
// there only the same value counts.
bool sameEdge(float a, float b) {
    if (a == b) return true;
    const double da = static_cast<double>(a) - 0.5, db = static_cast<double>(b) - 0.5;
    const double fa = da - std::floor(da), fb = db - std::floor(db);
    constexpr double margin = 1.0 / 64;
    if (fa < margin || fa > 1 - margin || fb < margin || fb > 1 - margin) return false;
    return std::ceil(da) == std::ceil(db);
}

// An upright rectangle of one colour through the white texel (drawRect).
bool plainRectangle(const Vertex* q) {
    if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[3].x || q[1].x != q[2].x) return false;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(q[i].rgba, q[0].rgba, 4) != 0 || q[i].u != q[0].u || q[i].v != q[0].v) return false;
    return true;
}

// Whether two frames set the same pixels: the same ops and vertices, except that
// plain rectangles only need to cover the same pixels (a bar that grows by a fraction
// of a pixel a frame changes its picture only now and then).
bool sameFrame(const Record& a, const Record& b) {
    if (!(a.ops == b.ops) || a.vertices.size() != b.vertices.size()) return false;
    if (sameVertices(a.vertices.data(), b.vertices.data(), a.vertices.size())) return true;
    for (std::size_t i = 0; i < a.ops.size(); ++i) {
        const std::size_t first = a.ops[i].first, end = a.end(i);
        if (sameVertices(a.vertices.data() + first, b.vertices.data() + first, end - first)) continue;
        const Op& op = a.ops[i];
        if (op.kind != Op::Draw || op.primitive != GL_QUADS || op.texture != g_white) return false;
        for (std::size_t k = first; k + 3 < end; k += 4) {
            const Vertex* p = a.vertices.data() + k;
            const Vertex* q = b.vertices.data() + k;
            if (sameVertices(p, q, 4)) continue;
            if (!plainRectangle(p) || !plainRectangle(q) || std::memcmp(p[0].rgba, q[0].rgba, 4) != 0 ||
                p[0].u != q[0].u || p[0].v != q[0].v || !sameEdge(p[0].x, q[0].x) || !sameEdge(p[1].x, q[1].x) ||
                !sameEdge(p[0].y, q[0].y) || !sameEdge(p[2].y, q[2].y))
                return false;
        }
    }
    return true;
}

GLuint fontTexture(FontData& font) {
    GpuTextures& t = gpuOf<GpuTextures>(font.gpu, 1);
    if (t.version != font.atlasVersion) {
        // Glyphs waiting were placed by the old atlas size.
        sdl::flush2D();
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
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    g_cache.texture = want;
}

// Sends the ops [from, to) of a record to the bound framebuffer, leaving out the
// vertices before `fromVertex`.
void run(const Record& r, std::size_t from, std::size_t to, std::size_t fromVertex) {
    for (std::size_t i = from; i < to; ++i) {
        const Op& op = r.ops[i];
        if (op.kind == Op::Clear) {
            if (op.first < fromVertex) continue;
            glClearColor(op.clear[0] / 255.0f, op.clear[1] / 255.0f, op.clear[2] / 255.0f, 1);
            if (g_windowDepth) {
                // The depth buffer is cleared too, for the 3D renderer; its write mask is left as found.
                GLboolean depthMask = GL_TRUE;
                glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
                glDepthMask(GL_TRUE);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glDepthMask(depthMask);
            } else {
                glClear(GL_COLOR_BUFFER_BIT);
            }
            continue;
        }
        const std::size_t first = std::max(op.first, fromVertex), end = r.end(i);
        if (first >= end) continue;
        applyBlend(op.blend);
        bindTexture(op.texture);
        g_cache.valid = true;
        GLint arrayBuffer = 0;
        if (GLEW_VERSION_1_5) {
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
            if (arrayBuffer != 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        const Vertex* v = r.vertices.data() + first;
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v->x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), v->rgba);
        glDrawArrays(op.primitive, 0, static_cast<GLsizei>(end - first));
        glPopClientAttrib();
        if (arrayBuffer != 0) glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        ++g_drawCalls;
        g_verticesDrawn += end - first;
    }
}

bool drawScenery(const Record& r, std::size_t ops);

// Everything gathered and not yet drawn goes to GL now, into the back buffer; the
// kept scenery, when the frame has one, as a copy.
void drawPending() {
    Frame& f = g_frame;
    if (f.executed < f.record.ops.size() && haveContext()) {
        if (f.executed == 0 && f.scenery > 0 && drawScenery(f.record, f.scenery)) f.executed = f.scenery;
        run(f.record, f.executed, f.record.ops.size(), 0);
    }
    f.executed = f.record.ops.size();
    f.closed = true;
}

// The colour every vertex of the next shapes carries.
struct Tint {
    GLubyte rgba[4];
};

// Common start of every drawing call: the frame is made ready for shapes of this
// texture and primitive in the current blend mode; false when there is nothing to draw on.
bool prepare(GLuint texture, GLenum primitive, Tint& tint) {
    if (!haveContext() || !detail::visibleAlpha()) return false;
    const auto& s = detail::drawState();
    Record& r = g_frame.record;
    if (r.ops.empty() || g_frame.closed || r.ops.back().kind != Op::Draw || r.ops.back().texture != texture ||
        r.ops.back().blend != s.blend || r.ops.back().primitive != primitive) {
        Op op;
        op.blend = s.blend;
        op.texture = texture;
        op.primitive = primitive;
        op.first = r.vertices.size();
        r.ops.push_back(op);
        g_frame.closed = false;
    }
    tint = Tint{{static_cast<GLubyte>(s.r), static_cast<GLubyte>(s.g), static_cast<GLubyte>(s.b),
                 static_cast<GLubyte>(detail::clampedAlpha() * 255.0f + 0.5f)}};
    return true;
}

void vertex(float x, float y, float u, float v, const Tint& tint) {
    g_frame.record.vertices.push_back(Vertex{x, y, u, v, {tint.rgba[0], tint.rgba[1], tint.rgba[2], tint.rgba[3]}});
}

void quad(const detail::Transform& t, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
          const Tint& tint) {
    float px, py;
    t.apply(x0, y0, px, py);
    vertex(px, py, u0, v0, tint);
    t.apply(x1, y0, px, py);
    vertex(px, py, u1, v0, tint);
    t.apply(x1, y1, px, py);
    vertex(px, py, u1, v1, tint);
    t.apply(x0, y1, px, py);
    vertex(px, py, u0, v1, tint);
}

void resetFrame() {
    Frame& f = g_frame;
    f.record.clear();
    f.executed = 0;
    f.closed = false;
    f.foreign = false;
    f.scenery = 0;
    f.sceneryAsked = false;
}

void dropScenery() {
    Scenery& sc = g_scenery;
    if (sc.framebuffer != 0 && sc.generation == sdl::contextGeneration() && haveContext()) {
        glDeleteFramebuffers(1, &sc.framebuffer);
        glDeleteTextures(1, &sc.colour);
    }
    sc = Scenery{};
}

// Whether the record `now` draws, in its first `ops` ops, what the kept scenery
// drew and then only more: the same ops, the last one perhaps longer.
bool sceneryGrows(const Record& kept, const Record& now, std::size_t ops) {
    const std::size_t m = kept.ops.size();
    if (m == 0 || m > ops) return false;
    for (std::size_t i = 0; i < m; ++i)
        if (!(kept.ops[i] == now.ops[i])) return false;
    return now.end(m - 1) >= kept.vertices.size() &&
           sameVertices(kept.vertices.data(), now.vertices.data(), kept.vertices.size());
}

bool makeSceneryBuffer(int width, int height) {
    Scenery& sc = g_scenery;
    dropScenery();
    glGenTextures(1, &sc.colour);
    glBindTexture(GL_TEXTURE_2D, sc.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g_cache.texture = -1;
    glGenFramebuffers(1, &sc.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sc.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sc.colour, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sc.generation = sdl::contextGeneration();
    sc.width = width;
    sc.height = height;
    if (!complete) dropScenery();
    return complete;
}

// Draws ops of a record into the scenery buffer. Turned upside down, the window
// coordinates of every vertex are those of a window stored top row first, as Mesa's
// are: the rasteriser then meets the very same numbers and sets the same pixels.
void runIntoScenery(const Record& r, std::size_t from, std::size_t to, std::size_t fromVertex, bool upsideDown) {
    const Scenery& sc = g_scenery;
    glBindFramebuffer(GL_FRAMEBUFFER, sc.framebuffer);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (upsideDown)
        glOrtho(0, sc.width, 0, sc.height, -1, 1);
    else
        glOrtho(0, sc.width, sc.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    run(r, from, to, fromVertex);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void copyScenery(bool upsideDown) {
    const Scenery& sc = g_scenery;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sc.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sc.width, sc.height, 0, upsideDown ? sc.height : 0, sc.width, upsideDown ? 0 : sc.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The colour only: the offscreen buffer keeps an alpha channel the window may lack.
std::vector<std::uint8_t> readBack(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Once per context: which way of drawing the scenery gives, copied, the pixels drawn
// straight into the window. Upside down they match but for a pixel here and there
// whose colour the rasteriser rounds one step the other way (its edge rule is kept
// in the buffer's own rows); more than one step, and scenery is drawn the usual way.
bool chooseOrientation(const Record& r, std::size_t ops) {
    Scenery& sc = g_scenery;
    run(r, 0, ops, 0);
    const auto straight = readBack(sc.width, sc.height);
    g_orientation = Orientation::None;
    g_orientationGeneration = sdl::contextGeneration();
    std::size_t fewest = straight.size() + 1;
    for (bool upsideDown : {true, false}) {
        runIntoScenery(r, 0, ops, 0, upsideDown);
        copyScenery(upsideDown);
        const auto copied = readBack(sc.width, sc.height);
        std::size_t differ = 0;
        bool close = true;
        for (std::size_t i = 0; i < copied.size() && close; ++i) {
            const int step = std::abs(static_cast<int>(copied[i]) - static_cast<int>(straight[i]));
            differ += step != 0;
            close = step <= 1;
        }
        if (close && differ < fewest) {
            fewest = differ;
            g_orientation = upsideDown ? Orientation::UpsideDown : Orientation::Straight;
        }
    }
    return g_orientation != Orientation::None;
}

// Brings the scenery picture up to the first `ops` ops of the record, drawing into it
// only what it lacks, and copies it into the back buffer. False: not possible here,
// draw the usual way.
bool drawScenery(const Record& r, std::size_t ops) {
    // A window with depth mixes 2D with 3D frames; the copy would have to carry depth.
    if (g_windowDepth || !(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object)) return false;
    if (g_orientationGeneration == sdl::contextGeneration() && g_orientation == Orientation::None) return false;
    Scenery& sc = g_scenery;
    const int w = windowWidth(), h = windowHeight();
    if (sc.framebuffer == 0 || sc.generation != sdl::contextGeneration() || sc.width != w || sc.height != h) {
        if (!makeSceneryBuffer(w, h)) return false;
    }
    if (g_orientationGeneration != sdl::contextGeneration() && !chooseOrientation(r, ops)) {
        dropScenery();
        return false;
    }
    const bool upsideDown = g_orientation == Orientation::UpsideDown;
    Record& kept = sc.record;
    std::size_t fromOp = 0, fromVertex = 0;
    if (sc.valid && sc.uploads == g_uploads && sceneryGrows(kept, r, ops)) {
        fromOp = kept.ops.size() - 1;
        fromVertex = kept.vertices.size();
    }
    runIntoScenery(r, fromOp, ops, fromVertex, upsideDown);
    const std::size_t vertices = ops < r.ops.size() ? r.ops[ops].first : r.vertices.size();
    kept.ops.assign(r.ops.begin(), r.ops.begin() + static_cast<std::ptrdiff_t>(ops));
    kept.vertices.resize(vertices);
    std::copy(r.vertices.begin() + static_cast<std::ptrdiff_t>(fromVertex),
              r.vertices.begin() + static_cast<std::ptrdiff_t>(vertices),
              kept.vertices.begin() + static_cast<std::ptrdiff_t>(fromVertex));
    sc.valid = true;
    sc.uploads = g_uploads;
    copyScenery(upsideDown);
    return true;
}

} // namespace

namespace sdl {

void invalidateCache() { g_cache = Cache{}; }

void flush2D() { drawPending(); }

void otherGL() {
    drawPending();
    g_frame.foreign = true;
}

void discard2D() {
    dropScenery();
    resetFrame();
    g_shown.clear();
    g_shownValid = false;
}

void windowOpened(bool depthBuffer) {
    discard2D();
    g_windowDepth = depthBuffer;
    g_repaint = true;
}

void requestRepaint() { g_repaint = true; }

bool finishFrame() {
    Frame& f = g_frame;
    // Only a frame that clears first and draws nothing but 2D is made by its record alone.
    const bool whole = f.record.startsWithClear() && !f.foreign;
    if (whole && g_shownValid && !g_repaint && g_uploads == g_shownUploads && sameFrame(f.record, g_shown)) {
        ++g_skipped;
        resetFrame();
        return false;
    }
    drawPending();
    if (!f.sceneryAsked) dropScenery();
    std::swap(g_shown, f.record);
    g_shownValid = whole;
    g_shownUploads = g_uploads;
    g_repaint = false;
    ++g_presents;
    resetFrame();
    return true;
}

std::uint64_t verticesDrawn() { return g_verticesDrawn; }
std::uint64_t presentCount() { return g_presents; }
std::uint64_t skippedCount() { return g_skipped; }

std::uint64_t drawCallCount() { return g_drawCalls; }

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
    sdl::otherGL();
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
    sdl::otherGL();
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
    Frame& f = g_frame;
    // What the frame gathered so far and has not drawn yet is cleared away unseen.
    if (f.executed == 0) {
        f.record.clear();
        f.scenery = 0;
    }
    const auto& s = detail::drawState();
    Op op;
    op.kind = Op::Clear;
    op.clear[0] = static_cast<GLubyte>(s.clearR);
    op.clear[1] = static_cast<GLubyte>(s.clearG);
    op.clear[2] = static_cast<GLubyte>(s.clearB);
    op.first = f.record.vertices.size();
    f.record.ops.push_back(op);
    f.closed = true;
}

void keepScenery() {
    Frame& f = g_frame;
    f.sceneryAsked = true;
    if (!haveContext() || f.executed > 0 || !f.record.startsWithClear()) return;
    f.scenery = f.record.ops.size();
    f.closed = true;
}

void drawLine(float x1, float y1, float x2, float y2, bool drawLastPixel) {
    if (!haveContext() || !detail::visibleAlpha()) return;
    Tint tint;
    if (!prepare(whiteTexture(), GL_LINES, tint)) return;
    // Lines pass through pixel centres; the scale and rotation act about the start point.
    const auto t = detail::currentTransform(x1 + 0.5f, y1 + 0.5f);
    float ex, ey;
    t.apply(x2 - x1, y2 - y1, ex, ey);
    vertex(x1 + 0.5f, y1 + 0.5f, 0.5f, 0.5f, tint);
    vertex(ex, ey, 0.5f, 0.5f, tint);
    if (drawLastPixel) {
        // The diamond-exit rule leaves out a line's end pixel; a segment one pixel long
        // leaving that pixel's centre sets just it, and keeps it in the same batch.
        vertex(ex, ey, 0.5f, 0.5f, tint);
        vertex(ex + 1.0f, ey, 0.5f, 0.5f, tint);
    }
}

void drawRect(float x, float y, float width, float height) {
    if (!haveContext() || !detail::visibleAlpha()) return;
    Tint tint;
    if (!prepare(whiteTexture(), GL_QUADS, tint)) return;
    const auto t = detail::currentTransform(x, y);
    quad(t, 0, 0, width, height, 0.5f, 0.5f, 0.5f, 0.5f, tint);
}

void drawImage(const Image& image, float x, float y, int frame) {
    if (!image || frame < 0 || frame >= static_cast<int>(image->cells.size())) return;
    if (!haveContext() || !detail::visibleAlpha()) return;
    const ImageAtlas& atlas = imageAtlas(*image);
    const CellPlace& place = atlas.places[static_cast<std::size_t>(frame)];
    Tint tint;
    if (!prepare(atlas.ids[place.page], GL_QUADS, tint)) return;
    const auto t = detail::currentTransform(x, y);
    const float w = static_cast<float>(image->cellWidth), h = static_cast<float>(image->cellHeight);
    quad(t, -image->handleX, -image->handleY, w - image->handleX, h - image->handleY, place.u0, place.v0, place.u1,
         place.v1, tint);
}

void drawImageBatch(const Image& image, std::span<const ImageInstance> instances) {
    if (!image || instances.empty() || !haveContext() || !detail::visibleAlpha()) return;
    const ImageAtlas& atlas = imageAtlas(*image);
    const int frames = static_cast<int>(image->cells.size());
    const float x0 = -image->handleX, y0 = -image->handleY;
    const float x1 = static_cast<float>(image->cellWidth) + x0, y1 = static_cast<float>(image->cellHeight) + y0;
    g_frame.record.vertices.reserve(g_frame.record.vertices.size() + instances.size() * 4);
    std::size_t page = atlas.ids.size();
    Tint tint{};
    // Cached so that a run of equal rotations costs one sine and cosine.
    float lastRotation = 0;
    detail::Transform t = detail::transformWithRotation(0, 0, lastRotation);
    for (const ImageInstance& in : instances) {
        if (in.frame < 0 || in.frame >= frames) continue;
        const CellPlace& place = atlas.places[static_cast<std::size_t>(in.frame)];
        // Order is kept across pages: a change of page ends the batch so far.
        if (place.page != page) {
            page = place.page;
            if (!prepare(atlas.ids[page], GL_QUADS, tint)) return;
        }
        if (in.rotation != lastRotation) {
            lastRotation = in.rotation;
            t = detail::transformWithRotation(0, 0, lastRotation);
        }
        t.ox = in.x;
        t.oy = in.y;
        quad(t, x0, y0, x1, y1, place.u0, place.v0, place.u1, place.v1, tint);
    }
}

void drawText(const std::string& text, float x, float y) {
    if (!haveContext() || !detail::visibleAlpha() || text.empty()) return;
    FontData& font = detail::activeFont();
    const auto codes = detail::decodeUtf8(text);
    // Make every glyph first: adding one may grow the atlas.
    for (char32_t c : codes) detail::glyphOf(font, c);
    const GLuint tex = fontTexture(font);
    Tint tint;
    if (!prepare(tex, GL_QUADS, tint)) return;
    const auto t = detail::currentTransform(x, y);
    const float aw = static_cast<float>(font.atlas.width), ah = static_cast<float>(font.atlas.height);
    int pen = 0;
    for (char32_t c : codes) {
        const Glyph* g = detail::glyphOf(font, c);
        if (!g) continue;
        if (g->width > 0 && g->height > 0) {
            const float gx = static_cast<float>(pen + g->bearingX);
            const float gy = static_cast<float>(font.ascender - g->bearingY);
            quad(t, gx, gy, gx + static_cast<float>(g->width), gy + static_cast<float>(g->height),
                 static_cast<float>(g->x) / aw, static_cast<float>(g->y) / ah,
                 static_cast<float>(g->x + g->width) / aw, static_cast<float>(g->y + g->height) / ah, tint);
        }
        pen += g->advance;
    }
}

Pixmap grabPixmap(int x, int y, int width, int height) {
    auto pix = std::make_shared<PixmapData>();
    pix->width = std::max(width, 0);
    pix->height = std::max(height, 0);
    pix->rgba.assign(static_cast<std::size_t>(pix->width) * pix->height * 4, 0);
    if (!haveContext() || pix->rgba.empty()) return pix;
    drawPending();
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
