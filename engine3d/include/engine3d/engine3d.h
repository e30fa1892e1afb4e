// A small 3D engine on OpenGL: entities in a scene, textures, camera pick, rendering.
// Coordinates: x right, y up, z away from the camera (left-handed). Angles in
// degrees: pitch about x, yaw about y, roll about z.
#pragma once
#include <memory>
#include <string>

#include "platform/image.h"

namespace engine3d {

struct EntityData;
using Entity = std::shared_ptr<EntityData>;
struct TextureData;
using Texture = std::shared_ptr<TextureData>;

// Opens the window (mode 2: windowed) and selects the OpenGL 2D driver for 2D over frames.
void graphics3D(int width, int height, int depth = 0, int mode = 2, int hertz = 60);

Entity createPivot(const Entity& parent = nullptr);
// A new camera looks along its +z with a horizontal field of view of 90 degrees
// (the vertical one follows the window's shape), sees from 1 to 1000 units and
// clears to black. Picks use the same projection.
Entity createCamera(const Entity& parent = nullptr);
// Directional lights are the only kind the games make; the type is kept as they pass it.
enum LightType { LIGHT_DIRECTIONAL = 1 };
// A white light shining along its +z; an ambient light of half strength is always on.
Entity createLight(int type = LIGHT_DIRECTIONAL, const Entity& parent = nullptr);
// Spans -1 to 1 on every axis, each face textured 0 to 1.
Entity createCube(const Entity& parent = nullptr);
// Radius 1 around its origin.
Entity createSphere(int segments = 8, const Entity& parent = nullptr);

// Takes the entity (and its children) out of the scene.
void freeEntity(const Entity& entity);

void positionEntity(const Entity& entity, float x, float y, float z, bool global = false);
void scaleEntity(const Entity& entity, float x, float y, float z, bool global = false);
// Absolute orientation.
void rotateEntity(const Entity& entity, float pitch, float yaw, float roll, bool global = false);
// Turns on by these angles, relative to the current orientation.
void turnEntity(const Entity& entity, float pitch, float yaw, float roll, bool global = false);

float entityX(const Entity& entity, bool global = false);
float entityY(const Entity& entity, bool global = false);
float entityZ(const Entity& entity, bool global = false);

void entityColor(const Entity& entity, int r, int g, int b);
// 0 or below: not drawn; 1 or above: opaque; between: blended.
void entityAlpha(const Entity& entity, float alpha);
void entityShininess(const Entity& entity, float shininess);
// Replaces the texture the entity had.
void entityTexture(const Entity& entity, const Texture& texture, int frame = 0, int index = 0);

// A pickable entity is a sphere of its pick radius around its position.
enum PickMode { PICK_NONE = 0, PICK_SPHERE = 1 };
void entityPickMode(const Entity& entity, int mode, bool obscurer = true);
void entityRadius(const Entity& entity, float radiusX, float radiusY = 0);
// The nearest pickable entity under the window point, or null.
Entity cameraPick(const Entity& camera, float x, float y);

// Every texture is mipmapped and repeats across a face.
enum TextureFlags { TEXTURE_COLOR = 1, TEXTURE_ALPHA = 2, TEXTURE_MASKED = 4 };
// Null and one line on stderr when the file cannot be loaded.
Texture loadTexture(const std::string& path, int flags = TEXTURE_COLOR);
// Every pixmap gives a texture of its own.
Texture loadTextureFromPixmap(const platform::Pixmap& pixmap, int flags = TEXTURE_COLOR);
// The picture repeats 1/u by 1/v times across a face.
void scaleTexture(const Texture& texture, float u, float v);

// Draws the scene. The engine animates and collides nothing itself, so there is
// no world update before it: the games move their entities.
void renderWorld();

// 2D drawing over the rendered frame.
void begin2D();
void end2D();

} // namespace engine3d
