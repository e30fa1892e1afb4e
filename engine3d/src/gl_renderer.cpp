// The OpenGL target: the shared scene drawn with fixed-function OpenGL 1.x.
// Rendering saves and restores the GL state, so the platform's 2D driver finds
// its own state untouched after a frame.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/gl_hooks.h"
#include "platform/window.h"
#include "scene.h"

namespace engine3d {
namespace {

using namespace detail;

bool g_exiting = false;

void releaseName(unsigned name) {
    // Names of a context that has gone went with it; at exit the window may be gone already.
    if (!g_exiting && platform::windowOpen() && platform::handOverGLContext() != nullptr) glDeleteTextures(1, &name);
}

GLuint textureName(TextureData& t) {
    const void* context = platform::handOverGLContext();
    if (t.glName != 0 && t.glContext == context) return t.glName;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Rows top first, so texture coordinate v = 0 is the picture's top edge.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    t.glName = name;
    t.glContext = context;
    return name;
}

void setUpLights(const M4& view) {
    const auto lights = sceneLights();
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // Eye space here looks along +z, not OpenGL's -z: highlights need the real eye position.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.m);
    for (int i = 0; i < 8; ++i) {
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(i);
        if (i >= static_cast<int>(lights.size())) {
            glDisable(id);
            continue;
        }
        const EntityData& l = *lights[static_cast<std::size_t>(i)];
        const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        glEnable(id);
        glLightfv(id, GL_AMBIENT, black);
        glLightfv(id, GL_DIFFUSE, white);
        glLightfv(id, GL_SPECULAR, white);
        // Every light is directional: it shines along its +z from infinitely far.
        const V3 dir = globalRotation(l) * V3{0, 0, 1};
        const GLfloat toLight[4] = {-dir.x, -dir.y, -dir.z, 0};
        glLightfv(id, GL_POSITION, toLight);
        glLightf(id, GL_SPOT_CUTOFF, 180);
    }
}

void drawItem(const DrawItem& item, const M4& view) {
    const EntityData& e = *item.entity;
    const Mesh& mesh = e.kind == KIND_CUBE ? cubeMesh() : sphereMesh(e.segments);
    glMatrixMode(GL_MODELVIEW);
    const M4 mv = view * item.model;
    glLoadMatrixf(mv.m);

    const float alpha = std::min(e.alpha, 1.0f);
    glColor4f(static_cast<float>(e.red) / 255.0f, static_cast<float>(e.green) / 255.0f,
              static_cast<float>(e.blue) / 255.0f, alpha);
    const float s = std::clamp(e.shininess, 0.0f, 1.0f);
    const GLfloat specular[4] = {s, s, s, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0f);

    if (item.blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    TextureData* tex = e.texture.get();
    if (tex && tex->width > 0 && tex->height > 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureName(*tex));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(tex->scaleU != 0 ? 1.0f / tex->scaleU : 1.0f, tex->scaleV != 0 ? 1.0f / tex->scaleV : 1.0f, 1);
        if (tex->flags & TEXTURE_MASKED) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.5f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
    }

    const Vertex* v = mesh.vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->position);
    glNormalPointer(GL_FLOAT, sizeof(Vertex), &v->normal);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_SHORT, mesh.indices.data());
}

M4 setUpCamera(const EntityData& camera, const Projection& p, bool clearColour) {
    glViewport(0, 0, p.width, p.height);
    glClearColor(static_cast<float>(camera.clearRed) / 255.0f, static_cast<float>(camera.clearGreen) / 255.0f,
                 static_cast<float>(camera.clearBlue) / 255.0f, 1);
    glDepthMask(GL_TRUE);
    glClear((clearColour ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projectionMatrix(p).m);
    const M4 view = viewMatrix(camera);
    setUpLights(view);
    return view;
}

void drawItems(const std::vector<DrawItem>& items, std::size_t from, const M4& view) {
    for (std::size_t i = from; i < items.size(); ++i) drawItem(items[i], view);
}

std::vector<DrawItem> renderCamera(const EntityData& camera, bool first) {
    const M4 view = setUpCamera(camera, projectionFor(camera), first);
    auto items = buildDrawList(camera);
    drawItems(items, 0, view);
    return items;
}

// --- fixed scenery -------------------------------------------------------
// The opaque meshes at the head of the draw list that look as they did in the frame
// before (fangolino's room) are drawn once into an offscreen colour and depth buffer;
// each frame copies both into the window and draws the rest over them. Everything
// that goes into a mesh's pixels is compared, so the picture is the one drawn anew.

// What one mesh's pixels depend on.
struct Look {
    std::array<float, 16> model{};
    int kind = 0, segments = 0;
    int red = 0, green = 0, blue = 0;
    float alpha = 0, shininess = 0;
    std::uint64_t texture = 0; // serial, 0: none
    float scaleU = 0, scaleV = 0;
    int textureFlags = 0;
    bool blended = false;
    bool operator==(const Look&) const = default;
};

// What every mesh's pixels depend on: the view, the projection and the lights.
struct ViewLook {
    std::array<float, 16> view{};
    int width = 0, height = 0;
    float tanX = 0, tanY = 0, nearRange = 0, farRange = 0;
    int clearRed = 0, clearGreen = 0, clearBlue = 0;
    std::vector<std::array<float, 7>> lights; // type, direction, position
    bool operator==(const ViewLook&) const = default;
};

Look lookOf(const DrawItem& item) {
    const EntityData& e = *item.entity;
    Look l;
    std::copy(std::begin(item.model.m), std::end(item.model.m), l.model.begin());
    l.kind = e.kind;
    l.segments = e.segments;
    l.red = e.red;
    l.green = e.green;
    l.blue = e.blue;
    l.alpha = e.alpha;
    l.shininess = e.shininess;
    if (const TextureData* t = e.texture.get(); t && t->width > 0 && t->height > 0) {
        l.texture = t->serial;
        l.scaleU = t->scaleU;
        l.scaleV = t->scaleV;
        l.textureFlags = t->flags;
    }
    l.blended = item.blended;
    return l;
}

ViewLook viewLookOf(const EntityData& camera, const Projection& p) {
    ViewLook v;
    const M4 view = viewMatrix(camera);
    std::copy(std::begin(view.m), std::end(view.m), v.view.begin());
    v.width = p.width;
    v.height = p.height;
    v.tanX = p.tanX;
    v.tanY = p.tanY;
    v.nearRange = p.nearRange;
    v.farRange = p.farRange;
    v.clearRed = camera.clearRed;
    v.clearGreen = camera.clearGreen;
    v.clearBlue = camera.clearBlue;
    for (const EntityData* l : sceneLights()) {
        const V3 dir = globalRotation(*l) * V3{0, 0, 1};
        const V3 pos = globalPosition(*l);
        v.lights.push_back({static_cast<float>(l->lightType), dir.x, dir.y, dir.z, pos.x, pos.y, pos.z});
    }
    return v;
}

struct FixedScenery {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    const void* context = nullptr;
    bool broken = false; // the copy failed or was not exact: never tried again
    bool upsideDown = false;
    const void* orientationContext = nullptr; // the context upsideDown was found for
    bool valid = false;
    ViewLook view;
    std::vector<Look> looks; // of the meshes in the picture
    // The frame before, to see what stands still.
    ViewLook lastView;
    std::vector<Look> lastLooks;
    std::size_t lastStill = 0; // how much of the head stood still in the frame before
};
FixedScenery g_fixed;
bool g_fixedEnabled = true;
int g_fixedFrames = 0;

void dropFixedBuffers() {
    FixedScenery& f = g_fixed;
    if (f.framebuffer != 0 && f.context == platform::handOverGLContext()) {
        glDeleteFramebuffers(1, &f.framebuffer);
        glDeleteRenderbuffers(1, &f.colour);
        glDeleteRenderbuffers(1, &f.depth);
    }
    f.framebuffer = f.colour = f.depth = 0;
    f.valid = false;
}

// Colour and depth buffers in the window's own formats, so the depth copy is allowed and exact.
bool makeFixedBuffers(int width, int height) {
    FixedScenery& f = g_fixed;
    dropFixedBuffers();
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    GLenum depthFormat = 0;
    if (depthBits == 24 && stencilBits == 8) depthFormat = GL_DEPTH24_STENCIL8;
    else if (depthBits == 24 && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT24;
    else if (depthBits == 32 && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT32;
    else if (depthBits == 16 && stencilBits == 0) depthFormat = GL_DEPTH_COMPONENT16;
    if (depthFormat == 0) return false;
    glGenFramebuffers(1, &f.framebuffer);
    glGenRenderbuffers(1, &f.colour);
    glGenRenderbuffers(1, &f.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, f.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, f.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.depth);
    if (stencilBits > 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, f.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f.context = platform::handOverGLContext();
    f.width = width;
    f.height = height;
    if (!complete) dropFixedBuffers();
    return complete;
}

// Draws the still head of the list into the offscreen buffers. Turned upside down
// (projection and winding), the window coordinates of every vertex are those of a
// window stored top row first, as Mesa's are: the rasteriser then meets the very same
// numbers and the pixels come out the same.
void drawFixedScenery(const EntityData& camera, const Projection& p, const std::vector<DrawItem>& drawn,
                      std::size_t still, bool upsideDown) {
    glBindFramebuffer(GL_FRAMEBUFFER, g_fixed.framebuffer);
    const M4 v = setUpCamera(camera, p, true);
    if (upsideDown) {
        M4 proj = projectionMatrix(p);
        for (int col = 0; col < 4; ++col) proj.at(1, col) = -proj.at(1, col);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(proj.m);
        glFrontFace(GL_CCW);
    }
    for (std::size_t i = 0; i < still; ++i) drawItem(drawn[i], v);
    glFrontFace(GL_CW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies the picture's colour and depth into the window; false when the GL refused.
bool copyFixedScenery(const Projection& p, bool upsideDown) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g_fixed.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, p.width, p.height, 0, upsideDown ? p.height : 0, p.width, upsideDown ? 0 : p.height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// The window's colour and depth, to compare; not alpha, which the window may lack.
std::vector<std::uint8_t> readWindow(const Projection& p) {
    const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    std::vector<std::uint8_t> out(n * 7);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    glReadPixels(0, 0, p.width, p.height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, out.data() + n * 3);
    return out;
}

// Once per context: which way of drawing the picture gives, copied, exactly the
// colour and depth drawn straight into the window; none: the copy is not used.
bool chooseOrientation(const EntityData& camera, const Projection& p, const std::vector<DrawItem>& drawn,
                       std::size_t still) {
    FixedScenery& f = g_fixed;
    const M4 v = setUpCamera(camera, p, true);
    for (std::size_t i = 0; i < still; ++i) drawItem(drawn[i], v);
    const auto straight = readWindow(p);
    for (bool upsideDown : {true, false}) {
        drawFixedScenery(camera, p, drawn, still, upsideDown);
        if (copyFixedScenery(p, upsideDown) && readWindow(p) == straight) {
            f.upsideDown = upsideDown;
            f.orientationContext = platform::handOverGLContext();
            return true;
        }
    }
    return false;
}

// Renders the one camera's frame with the fixed scenery; false when it cannot be used,
// and then nothing has been drawn into the window.
bool renderWithFixedScenery(const EntityData& camera, std::vector<DrawItem>& drawn) {
    FixedScenery& f = g_fixed;
    if (!g_fixedEnabled || f.broken || !(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object)) return false;
    const Projection p = projectionFor(camera);
    const ViewLook view = viewLookOf(camera, p);
    drawn = buildDrawList(camera);
    std::vector<Look> looks;
    looks.reserve(drawn.size());
    for (const DrawItem& item : drawn) looks.push_back(lookOf(item));
    const bool sameBuffers = f.framebuffer != 0 && f.context == platform::handOverGLContext() && f.width == p.width &&
                             f.height == p.height;
    const bool kept = sameBuffers && f.valid && view == f.view && f.looks.size() <= looks.size() &&
                      std::equal(f.looks.begin(), f.looks.end(), looks.begin());
    // The opaque head of the list that stood still since the frame before, and the
    // part of it that stood still in the frame before as well: only what stays put
    // for two frames is drawn once (not the start screen's first frame, say).
    std::size_t still = 0;
    if (view == f.lastView)
        while (still < looks.size() && still < f.lastLooks.size() && !looks[still].blended &&
               looks[still] == f.lastLooks[still])
            ++still;
    const std::size_t settled = std::min(still, f.lastStill);
    f.lastStill = still;
    f.lastView = view;
    f.lastLooks = looks;
    if (!kept) f.valid = false;
    // Made anew when it no longer fits or when more has settled since.
    if (!kept || settled > f.looks.size()) {
        if (settled == 0) {
            if (!kept) return false;
        } else {
            if (!sameBuffers && !makeFixedBuffers(p.width, p.height)) return false;
            if (f.orientationContext != platform::handOverGLContext() && !chooseOrientation(camera, p, drawn, settled)) {
                f.broken = true;
                dropFixedBuffers();
                return false;
            }
            drawFixedScenery(camera, p, drawn, settled, f.upsideDown);
            f.view = view;
            f.looks.assign(looks.begin(), looks.begin() + static_cast<std::ptrdiff_t>(settled));
            f.valid = true;
        }
    }
    if (!copyFixedScenery(p, f.upsideDown)) {
        f.broken = true;
        dropFixedBuffers();
        return false;
    }
    // The camera's set-up once more, without its clear: the copy took its place.
    const M4 v = viewMatrix(camera);
    glViewport(0, 0, p.width, p.height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projectionMatrix(p).m);
    setUpLights(v);
    drawItems(drawn, f.looks.size(), v);
    ++g_fixedFrames;
    return true;
}

} // namespace

void graphics3D(int width, int height, int depth, int mode, int hertz) {
    scene().windowWidth = width;
    scene().windowHeight = height;
    if (releaseTextureName == nullptr) {
        // Registered after the scene exists, so it runs before the scene's textures go.
        std::atexit([] { g_exiting = true; });
        releaseTextureName = releaseName;
    }
    platform::open3DWindow(width, height, detail::windowDepth(depth, mode), hertz);
}

void renderWorld() {
    if (platform::handOverGLContext() == nullptr) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
        glMatrixMode(mode);
        glPushMatrix();
    }

    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Triangles wind clockwise seen from outside; the faces turned away are dropped,
    // which also keeps only the facing side of a flattened panel or disc.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glShadeModel(GL_SMOOTH);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    std::vector<DrawItem> drawn;
    const auto cameras = sceneCameras();
    if (cameras.size() != 1 || !renderWithFixedScenery(*cameras.front(), drawn)) {
        drawn.clear();
        bool first = true;
        for (auto* camera : cameras) {
            auto items = renderCamera(*camera, first);
            drawn.insert(drawn.end(), items.begin(), items.end());
            first = false;
        }
    }
    recordFrame(drawn);

    for (GLenum mode : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
        glMatrixMode(mode);
        glPopMatrix();
    }
    glPopClientAttrib();
    glPopAttrib();
}

void begin2D() { platform::begin2D(); }

namespace detail {
void keepFixedScenery(bool on) {
    g_fixedEnabled = on;
    g_fixed.valid = false;
    g_fixed.lastLooks.clear();
    g_fixed.lastStill = 0;
}
int framesOverFixedScenery() { return g_fixedFrames; }
} // namespace detail
void end2D() { platform::end2D(); }

} // namespace engine3d
