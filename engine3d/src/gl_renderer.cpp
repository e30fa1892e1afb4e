// The OpenGL target: the shared scene drawn with fixed-function OpenGL 1.x.
// Rendering saves and restores the GL state, so the platform's 2D driver finds
// its own state untouched after a frame.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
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

std::vector<DrawItem> renderCamera(const EntityData& camera, bool first) {
    const Projection p = projectionFor(camera);
    glViewport(0, 0, p.width, p.height);
    glClearColor(static_cast<float>(camera.clearRed) / 255.0f, static_cast<float>(camera.clearGreen) / 255.0f,
                 static_cast<float>(camera.clearBlue) / 255.0f, 1);
    glDepthMask(GL_TRUE);
    glClear((first ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projectionMatrix(p).m);
    const M4 view = viewMatrix(camera);
    setUpLights(view);

    const auto items = buildDrawList(camera);
    for (const auto& item : items) drawItem(item, view);
    return items;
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
    platform::openWindow(width, height, detail::windowDepth(depth, mode), hertz);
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
    bool first = true;
    for (auto* camera : sceneCameras()) {
        auto items = renderCamera(*camera, first);
        drawn.insert(drawn.end(), items.begin(), items.end());
        first = false;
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
void end2D() { platform::end2D(); }

} // namespace engine3d
