// The scene shared by both engine targets: entities, meshes, textures and the
// camera projection. Nothing here touches OpenGL.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/engine3d.h"
#include "engine3d/inspect.h"
#include "math3d.h"

namespace engine3d {

struct TextureData {
    std::uint64_t serial = 0; // unique for the run: a new texture may reuse a freed one's address
    std::string name;
    int flags = TEXTURE_COLOR;
    float scaleU = 1, scaleV = 1;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom, alpha already set by the flags
    std::weak_ptr<platform::PixmapData> source; // for textures made from a pixmap
    bool fromPixmap = false;
    // Renderer side: the GL texture name, 0 until uploaded.
    unsigned glName = 0;
    const void* glContext = nullptr; // the context glName belongs to
    ~TextureData();
};

namespace detail {

struct Vertex {
    V3 position;
    V3 normal;
    float u = 0, v = 0;
};
// Triangles wind clockwise as seen from outside (left-handed convention).
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};
const Mesh& cubeMesh();
const Mesh& sphereMesh(int segments);

} // namespace detail

struct EntityData {
    EntityKind kind = KIND_PIVOT;
    int segments = 0;
    int lightType = 0;
    bool inScene = true;
    std::uint64_t serial = 0; // creation order
    std::weak_ptr<EntityData> parent;
    std::vector<Entity> children;

    detail::V3 position;
    detail::M3 rotation;
    detail::V3 scale{1, 1, 1};

    int red = 255, green = 255, blue = 255;
    float alpha = 1;
    float shininess = 0;
    Texture texture;
    int textureFrame = 0, textureIndex = 0;

    int pickMode = PICK_NONE;
    bool obscurer = false;
    float radiusX = 0, radiusY = 0;

    // Cameras: zoom 1 gives a horizontal field of view of 90 degrees.
    float zoom = 1;
    float nearRange = 1, farRange = 1000;
    int clearRed = 0, clearGreen = 0, clearBlue = 0;
};

namespace detail {

// Global transform of an entity (parents applied); rotation without scale.
M4 globalMatrix(const EntityData& e);
M3 globalRotation(const EntityData& e);
V3 globalPosition(const EntityData& e);
V3 globalScale(const EntityData& e);

// What a camera sees: the viewport and the frustum in camera space.
struct Projection {
    int width = 0, height = 0;
    float tanX = 1, tanY = 1; // half extents of the view at depth 1
    float nearRange = 1, farRange = 1000;
};
Projection projectionFor(const EntityData& camera);
// World to camera space (x right, y up, z forward), ignoring the camera's scale.
M4 viewMatrix(const EntityData& camera);
// The OpenGL projection that maps camera space (z forward) to clip space.
M4 projectionMatrix(const Projection& p);

struct DrawItem {
    EntityData* entity;
    M4 model;         // zero scale components replaced by a tiny one, so normals survive
    bool blended;
    float depth;      // camera-space z of the entity's origin
};
// Meshes a camera draws: opaque first, then blended ones far to near.
std::vector<DrawItem> buildDrawList(const EntityData& camera);
// Counts a rendered frame and remembers what it drew.
void recordFrame(const std::vector<DrawItem>& items);

struct SceneState {
    std::vector<Entity> entities; // in the scene, creation order
    std::vector<Texture> textures; // the engine's texture list
    std::uint64_t nextSerial = 1;
    int framesRendered = 0;
    std::vector<std::weak_ptr<EntityData>> lastDrawn;
    int windowWidth = 0, windowHeight = 0; // as opened by graphics3D
};
SceneState& scene();

// Cameras and lights in the scene, in creation order.
std::vector<EntityData*> sceneCameras();
std::vector<EntityData*> sceneLights();

// The platform's window depth for a graphics mode: 2 is a window whatever the
// depth, 1 is full screen (32 bits unless given), others keep the depth given.
inline int windowDepth(int depth, int mode) {
    if (mode == 2) return 0;
    if (mode == 1 && depth == 0) return 32;
    return depth;
}

// GL renderer: whether the still opaque head of a frame is kept as a picture (on
// unless a test compares with the frames drawn anew).
void keepFixedScenery(bool on);
// Frames the GL renderer has drawn over a kept picture so far.
int framesOverFixedScenery();

// Set by the GL renderer so that a texture's GL name goes with the texture.
extern void (*releaseTextureName)(unsigned name);

} // namespace detail
} // namespace engine3d
