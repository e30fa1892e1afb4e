// Read-only queries into the scene, for tests: what an entity or a texture
// holds, what the last frame would draw, and a reset between test cases.
// Both engine targets (headless and GL) implement this header.
#pragma once
#include <string>
#include <vector>

#include "engine3d/engine3d.h"

namespace engine3d {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

enum EntityKind { KIND_PIVOT, KIND_CAMERA, KIND_LIGHT, KIND_CUBE, KIND_SPHERE };

struct EntityInfo {
    bool valid = false;    // false for a null handle
    bool inScene = false;  // false once freed
    EntityKind kind = KIND_PIVOT;
    int segments = 0;      // spheres
    int lightType = 0;     // lights
    Entity parent;         // null at the top of the scene
    Vec3 localPosition, globalPosition;
    Vec3 localScale, globalScale;
    Vec3 localRotation, globalRotation; // pitch, yaw, roll in degrees
    int red = 255, green = 255, blue = 255;
    float alpha = 1;
    float shininess = 0;
    Texture texture;       // null: untextured
    int textureFrame = 0, textureIndex = 0;
    int pickMode = PICK_NONE;
    bool obscurer = false;
    float radiusX = 0, radiusY = 0;
};
EntityInfo inspectEntity(const Entity& entity);

struct TextureInfo {
    bool valid = false;
    std::string name;
    int flags = 0;
    float scaleU = 1, scaleV = 1;
    int width = 0, height = 0;
};
TextureInfo inspectTexture(const Texture& texture);

// Entities in the scene (freed ones are gone), in creation order.
int sceneEntityCount();
std::vector<Entity> sceneEntities();
// Textures the engine keeps in its list.
int textureCount();

// Where a world point lands in the window as this camera renders it; false when
// the point is not in front of the camera. y grows downward from the top.
bool cameraProject(const Entity& camera, Vec3 world, float& windowX, float& windowY);

// Frames rendered since the last reset, and the entities the last one drew, in
// drawing order (opaque first, then blended ones far to near; alpha 0 or below left out).
int renderedFrames();
std::vector<Entity> lastDrawOrder();

// Back to an empty scene: every entity freed, the texture list emptied, counters 0.
// The window (if any) stays open.
void resetScene();

} // namespace engine3d
