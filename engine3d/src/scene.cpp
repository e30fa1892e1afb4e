// Entities, transforms, textures and picking: everything of the engine that
// needs no OpenGL, shared by the headless and the GL target.
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "platform/window.h"

namespace engine3d {

// Runs when the last handle to the texture drops. A glName of 0 means nothing was uploaded, and
// the hook stays null unless a renderer installs one, so both are checked before the call.
TextureData::~TextureData() {
    if (glName != 0 && detail::releaseTextureName != nullptr) detail::releaseTextureName(glName);
}

namespace detail {

void (*releaseTextureName)(unsigned name) = nullptr;

// The state is built on the first call rather than at program start, so code running during static
// initialisation can already use it.
SceneState& scene() {
    static SceneState state;
    return state;
}

namespace {

// A parent that is null or already freed is ignored and the new entity becomes a root. Ownership
// runs downward: the scene list and the parent's children hold strong references while the child
// points back weakly, so no reference cycle forms.
Entity addEntity(EntityKind kind, const Entity& parent) {
    auto e = std::make_shared<EntityData>();
    e->kind = kind;
    e->serial = scene().nextSerial++;
    if (parent && parent->inScene) {
        e->parent = parent;
        parent->children.push_back(e);
    }
    scene().entities.push_back(e);
    return e;
}

// With safeScale on, a scale component nearer to zero than 0.001 is pushed out to 0.001 with its
// sign kept: 0 becomes 0.001, -0.0002 becomes -0.001, and 0.5 stays. Drawing asks for this;
// position queries use the exact scale.
M4 localMatrix(const EntityData& e, bool safeScale) {
    V3 s = e.scale;
    if (safeScale) {
        // A flat panel keeps a sliver of thickness so that its normals stay defined.
        constexpr float eps = 1e-3f;
        auto fix = [](float v) { return std::fabs(v) < eps ? (v < 0 ? -eps : eps) : v; };
        s = {fix(s.x), fix(s.y), fix(s.z)};
    }
    return composeTRS(e.position, e.rotation, s);
}

M4 globalMatrixImpl(const EntityData& e, bool safeScale) {
    M4 m = localMatrix(e, safeScale);
    // Each ancestor goes on the left, so a point passes through the entity's own transform first
    // and the root's last.
    for (auto p = e.parent.lock(); p; p = p->parent.lock()) m = localMatrix(*p, safeScale) * m;
    return m;
}

// Takes the whole subtree out of the scene list. The parent and children links inside it are left
// alone, so a handle kept by a caller still leads to the rest of the freed subtree.
void removeFromScene(EntityData* e) {
    e->inScene = false;
    auto& list = scene().entities;
    list.erase(std::remove_if(list.begin(), list.end(), [e](const Entity& x) { return x.get() == e; }), list.end());
    for (auto& c : e->children) removeFromScene(c.get());
}

// A texture whose scale was changed by scaleTexture no longer matches, so a later load gets a
// fresh unscaled one instead of sharing the altered one.
bool sameSetup(const TextureData& t, const std::string& name, int flags) {
    return t.name == name && t.flags == flags && t.scaleU == 1 && t.scaleV == 1;
}

Texture makeTexture(const std::string& name, int flags, const platform::PixmapData& pixmap) {
    // Counts for the whole run and is not touched by resetScene, so a serial is not handed out
    // twice.
    static std::uint64_t serials = 0;
    auto t = std::make_shared<TextureData>();
    t->serial = ++serials;
    t->name = name;
    t->flags = flags;
    t->width = pixmap.width;
    t->height = pixmap.height;
    t->rgba = pixmap.rgba;
    // Forces the buffer to exactly width * height * 4 bytes, whatever length the pixmap delivered;
    // missing bytes become 0. A 2x2 picture gives 16.
    t->rgba.resize(static_cast<std::size_t>(std::max(0, pixmap.width)) * std::max(0, pixmap.height) * 4);
    for (std::size_t i = 0; i + 3 < t->rgba.size(); i += 4) {
        std::uint8_t* px = &t->rgba[i];
        // The masked flag wins over the alpha flag: pure black turns fully transparent and any
        // other colour, even (1, 0, 0), fully opaque. The picture's own alpha survives only with
        // TEXTURE_ALPHA and without TEXTURE_MASKED.
        if (flags & TEXTURE_MASKED) {
            px[3] = (px[0] == 0 && px[1] == 0 && px[2] == 0) ? 0 : 255;
        } else if (!(flags & TEXTURE_ALPHA)) {
            px[3] = 255;
        }
    }
    scene().textures.push_back(t);
    return t;
}

} // namespace

M4 globalMatrix(const EntityData& e) { return globalMatrixImpl(e, false); }

// Multiplies the rotations alone, so the result stays a pure rotation whose transpose is its
// inverse; viewMatrix, positionEntity, rotateEntity and turnEntity rely on that.
M3 globalRotation(const EntityData& e) {
    M3 r = e.rotation;
    for (auto p = e.parent.lock(); p; p = p->parent.lock()) r = p->rotation * r;
    return r;
}

V3 globalPosition(const EntityData& e) {
    const M4 m = globalMatrix(e);
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

// The product of the scales component by component up the parent chain; rotations between the
// levels play no part.
V3 globalScale(const EntityData& e) {
    V3 s = e.scale;
    for (auto p = e.parent.lock(); p; p = p->parent.lock()) s = {s.x * p->scale.x, s.y * p->scale.y, s.z * p->scale.z};
    return s;
}

Projection projectionFor(const EntityData& camera) {
    Projection p;
    p.width = platform::windowWidth();
    p.height = platform::windowHeight();
    // Without a usable platform window, the size given to graphics3D is used, and 640x480 if that
    // is missing too, so the divisions by width and height never meet a zero.
    if (p.width <= 0 || p.height <= 0) {
        p.width = scene().windowWidth > 0 ? scene().windowWidth : 640;
        p.height = scene().windowHeight > 0 ? scene().windowHeight : 480;
    }
    // A zoom of zero or below, or NaN, counts as 1. At 640x480, zoom 1 gives tanX 1 and tanY 0.75;
    // zoom 2 halves both and so magnifies twofold.
    const float zoom = camera.zoom > 0 ? camera.zoom : 1;
    p.tanX = 1.0f / zoom;
    p.tanY = p.tanX * static_cast<float>(p.height) / static_cast<float>(p.width);
    p.nearRange = camera.nearRange;
    p.farRange = camera.farRange;
    return p;
}

// Inverts the camera's rigid transform directly: a world point p maps to rt * p - rt * c, where c
// is the camera's position and the transposed rotation undoes the turn.
M4 viewMatrix(const EntityData& camera) {
    const M3 rt = transpose(globalRotation(camera));
    const V3 c = globalPosition(camera);
    const V3 t = rt * c;
    return composeTRS({-t.x, -t.y, -t.z}, rt, {1, 1, 1});
}

M4 projectionMatrix(const Projection& p) {
    M4 m;
    const float n = p.nearRange, f = p.farRange;
    m.at(0, 0) = 1.0f / p.tanX;
    m.at(1, 1) = 1.0f / p.tanY;
    // Camera space looks along +z, so w = z and depth runs from -1 at near to 1 at far.
    m.at(2, 2) = (f + n) / (f - n);
    m.at(2, 3) = -2 * f * n / (f - n);
    m.at(3, 2) = 1;
    m.at(3, 3) = 0;
    return m;
}

// The pointers are borrowed from the scene list, so they are for immediate use, before entities
// are freed or the scene is reset.
std::vector<EntityData*> sceneCameras() {
    std::vector<EntityData*> out;
    for (auto& e : scene().entities)
        if (e->kind == KIND_CAMERA) out.push_back(e.get());
    return out;
}

std::vector<EntityData*> sceneLights() {
    std::vector<EntityData*> out;
    for (auto& e : scene().entities)
        if (e->kind == KIND_LIGHT) out.push_back(e.get());
    return out;
}

std::vector<DrawItem> buildDrawList(const EntityData& camera) {
    const M4 view = viewMatrix(camera);
    std::vector<DrawItem> opaque, blended;
    for (auto& e : scene().entities) {
        if (e->kind != KIND_CUBE && e->kind != KIND_SPHERE) continue;
        if (!(e->alpha > 0)) continue; // NaN counts as invisible too
        const M4 model = globalMatrixImpl(*e, true);
        const V3 origin{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
        // Only the entity's origin is measured, so large or overlapping blended meshes are ordered
        // by their centres.
        const float depth = transformPoint(view, origin).z;
        // Alpha below 1 or a texture with TEXTURE_ALPHA puts the mesh in the blended group; a
        // masked texture alone leaves it opaque.
        const bool isBlended = e->alpha < 1 || (e->texture && (e->texture->flags & TEXTURE_ALPHA));
        (isBlended ? blended : opaque).push_back({e.get(), model, isBlended, depth});
    }
    // The stable sort keeps creation order among blended items of equal depth, so the drawing
    // order does not vary between frames.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    opaque.insert(opaque.end(), blended.begin(), blended.end());
    return opaque;
}

// Looks each raw pointer up in the scene list to get a handle that can be remembered weakly, so
// the record keeps no entity alive. An entity seen by two cameras appears twice, and a frame
// without items still counts.
void recordFrame(const std::vector<DrawItem>& items) {
    auto& s = scene();
    ++s.framesRendered;
    s.lastDrawn.clear();
    for (const auto& item : items) {
        for (auto& e : s.entities)
            if (e.get() == item.entity) {
                s.lastDrawn.push_back(e);
                break;
            }
    }
}

} // namespace detail

using namespace detail;

Entity createPivot(const Entity& parent) { return addEntity(KIND_PIVOT, parent); }
Entity createCamera(const Entity& parent) { return addEntity(KIND_CAMERA, parent); }

Entity createLight(int type, const Entity& parent) {
    auto e = addEntity(KIND_LIGHT, parent);
    e->lightType = type;
    return e;
}

Entity createCube(const Entity& parent) { return addEntity(KIND_CUBE, parent); }

Entity createSphere(int segments, const Entity& parent) {
    auto e = addEntity(KIND_SPHERE, parent);
    // The upper limit also keeps the mesh within 16-bit indices: sphereMesh builds (segments + 1)
    // * (2 * segments + 1) vertices, which for 100 is 101 * 201 = 20301.
    e->segments = std::clamp(segments, 2, 100);
    return e;
}

void freeEntity(const Entity& entity) {
    // Freeing null or an entity already out of the scene does nothing, so a second call has no
    // effect.
    if (!entity || !entity->inScene) return;
    if (auto p = entity->parent.lock()) {
        // Only the top entity is unhooked from its parent; without this the parent would keep
        // owning it and pass over it again when freed itself.
        auto& siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), entity), siblings.end());
    }
    removeFromScene(entity.get());
}

void positionEntity(const Entity& entity, float x, float y, float z, bool global) {
    if (!entity) return;
    V3 p{x, y, z};
    if (auto parent = entity->parent.lock(); global && parent) {
        // Into the parent's frame: undo its translation, rotation and scale.
        const M3 rt = transpose(globalRotation(*parent));
        const V3 s = globalScale(*parent);
        const V3 q = rt * (p - globalPosition(*parent));
        // For an unrotated parent at x = 10 with scale 2, global x = 14 becomes local (14 - 10) /
        // 2 = 2. Where the parent's scale is 0 no local value can reach the target, so 0 is stored
        // instead of dividing.
        p = {s.x != 0 ? q.x / s.x : 0, s.y != 0 ? q.y / s.y : 0, s.z != 0 ? q.z / s.z : 0};
    }
    entity->position = p;
}

void scaleEntity(const Entity& entity, float x, float y, float z, bool global) {
    if (!entity) return;
    V3 s{x, y, z};
    if (auto parent = entity->parent.lock(); global && parent) {
        const V3 ps = globalScale(*parent);
        // A global scale of 6 under a parent scaled by 2 is stored as 3; under a zero parent scale
        // it is stored as 0.
        s = {ps.x != 0 ? x / ps.x : 0, ps.y != 0 ? y / ps.y : 0, ps.z != 0 ? z / ps.z : 0};
    }
    entity->scale = s;
}

void rotateEntity(const Entity& entity, float pitch, float yaw, float roll, bool global) {
    if (!entity) return;
    M3 r = rotationFromEuler(pitch, yaw, roll);
    // The transposed parent rotation cancels the parent's when globalRotation multiplies them
    // again, which leaves exactly the requested orientation.
    if (auto parent = entity->parent.lock(); global && parent) r = transpose(globalRotation(*parent)) * r;
    entity->rotation = r;
}

void turnEntity(const Entity& entity, float pitch, float yaw, float roll, bool global) {
    if (!entity) return;
    const M3 turn = rotationFromEuler(pitch, yaw, roll);
    if (global) {
        // About the world's axes: turn the global orientation, then back into the parent's frame.
        M3 parentRot;
        if (auto parent = entity->parent.lock()) parentRot = globalRotation(*parent);
        // With P the parent's rotation and L the local one, the global orientation is P * L.
        // Turning it gives turn * P * L, and the leading transpose of P brings that back to local
        // form. Without a parent P is the identity and this is just turn * L.
        entity->rotation = transpose(parentRot) * turn * parentRot * entity->rotation;
    } else {
        // Multiplying on the right turns the entity about its own current axes; the order matters,
        // since rotations do not commute.
        entity->rotation = entity->rotation * turn;
    }
}

float entityX(const Entity& entity, bool global) {
    if (!entity) return 0;
    return global ? globalPosition(*entity).x : entity->position.x;
}
float entityY(const Entity& entity, bool global) {
    if (!entity) return 0;
    return global ? globalPosition(*entity).y : entity->position.y;
}
float entityZ(const Entity& entity, bool global) {
    if (!entity) return 0;
    return global ? globalPosition(*entity).z : entity->position.z;
}

void entityColor(const Entity& entity, int r, int g, int b) {
    if (!entity) return;
    entity->red = std::clamp(r, 0, 255);
    entity->green = std::clamp(g, 0, 255);
    entity->blue = std::clamp(b, 0, 255);
}

void entityAlpha(const Entity& entity, float alpha) {
    // Stored unclamped; buildDrawList gives it meaning: 1 or more is opaque, between 0 and 1
    // blended, and 0 or less is not drawn.
    if (entity) entity->alpha = alpha;
}

void entityShininess(const Entity& entity, float shininess) {
    if (entity) entity->shininess = shininess;
}

void entityTexture(const Entity& entity, const Texture& texture, int frame, int index) {
    if (!entity) return;
    // The entity shares ownership, so the texture outlives its removal from the scene's list. A
    // null texture takes the current one off.
    entity->texture = texture;
    entity->textureFrame = frame;
    entity->textureIndex = index;
}

void entityPickMode(const Entity& entity, int mode, bool obscurer) {
    if (!entity) return;
    // Any mode other than PICK_SPHERE is stored as PICK_NONE, so cameraPick will pass over the
    // entity.
    entity->pickMode = mode == PICK_SPHERE ? PICK_SPHERE : PICK_NONE;
    entity->obscurer = obscurer;
}

void entityRadius(const Entity& entity, float radiusX, float radiusY) {
    if (!entity) return;
    entity->radiusX = radiusX;
    entity->radiusY = radiusY != 0 ? radiusY : radiusX;
}

namespace {

struct Ray {
    V3 origin, dir; // dir has length 1
};

// Distance along the ray to the first surface point at or beyond minT, or infinity.
float hitSphere(const Ray& ray, V3 centre, float radius, float minT) {
    // Written as a negated comparison so that a NaN radius misses as well as zero or a negative
    // one.
    if (!(radius > 0)) return std::numeric_limits<float>::infinity();
    const V3 oc = ray.origin - centre;
    // Solves t * t + 2 * b * t + c = 0, which has no leading factor because dir has length 1. From
    // the origin along +z, a sphere of radius 1 at z = 5 gives b = -5, c = 24, disc = 1, and hits
    // at 4 and 6. With minT 1 the answer is 4, with minT 5 it is 5, and with minT 7 it is a miss.
    const float b = dot(oc, ray.dir);
    const float c = dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0) return std::numeric_limits<float>::infinity();
    const float root = std::sqrt(disc);
    const float t0 = -b - root, t1 = -b + root;
    if (t0 >= minT) return t0;
    if (t1 >= minT) return minT; // the ray starts inside the sphere
    return std::numeric_limits<float>::infinity();
}

} // namespace

Entity cameraPick(const Entity& camera, float x, float y) {
    // A freed camera picks nothing, although cameraProject still accepts one.
    if (!camera || !camera->inScene || camera->kind != KIND_CAMERA) return nullptr;
    const Projection p = projectionFor(*camera);
    // Maps window pixels to -1..1 with y flipped, as window y grows downward. At 640x480, (320,
    // 240) becomes (0, 0) and the top right corner (640, 0) becomes (1, 1).
    const float ndcX = 2.0f * x / static_cast<float>(p.width) - 1.0f;
    const float ndcY = 1.0f - 2.0f * y / static_cast<float>(p.height);
    const V3 local{ndcX * p.tanX, ndcY * p.tanY, 1.0f};
    const float depthPerUnit = 1.0f / length(local); // camera-space depth per unit of ray length
    Ray ray{globalPosition(*camera), globalRotation(*camera) * (local * depthPerUnit)};
    // Near and far are depths along the camera's axis, while t is measured along the slanted ray.
    // At the corner of a 640x480 view with zoom 1, local is (1, 0.75, 1) with length about 1.6, so
    // a near range of 1 becomes a minT of about 1.6.
    const float minT = p.nearRange / depthPerUnit;
    const float maxT = p.farRange / depthPerUnit;

    Entity best;
    float bestT = std::numeric_limits<float>::infinity();
    for (auto& e : scene().entities) {
        if (e->pickMode != PICK_SPHERE) continue;
        const float t = hitSphere(ray, globalPosition(*e), e->radiusX, minT);
        // A miss is infinity and fails the second test even if maxT is infinite. The strict
        // comparison lets the entity created first win a tie.
        if (t <= maxT && t < bestT) {
            bestT = t;
            best = e;
        }
    }
    return best;
}

Texture loadTexture(const std::string& path, int flags) {
    // Searched before the file is read, so a repeated load with the same path and flags returns
    // the shared texture without touching the file. Pixmap textures are left out, as their names
    // are not paths.
    for (auto& t : scene().textures)
        if (!t->fromPixmap && sameSetup(*t, path, flags)) return t;
    const platform::Pixmap pixmap = platform::loadPixmap(path); // reports a failure itself
    if (!pixmap) return nullptr;
    if (pixmap->width <= 0 || pixmap->height <= 0) {
        std::fprintf(stderr, "%s: picture has no pixels, no texture made\n", path.c_str());
        return nullptr;
    }
    return makeTexture(path, flags, *pixmap);
}

Texture loadTextureFromPixmap(const platform::Pixmap& pixmap, int flags) {
    if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) {
        std::fprintf(stderr, "texture from pixmap: the pixmap is empty, no texture made\n");
        return nullptr;
    }
    char id[32];
    std::snprintf(id, sizeof id, "Pixmap%p", static_cast<const void*>(pixmap.get()));
    const std::string name = id;
    // Same name only counts while it is still the same pixmap: a new pixmap can
    // reuse the address of one that has gone.
    for (auto& t : scene().textures)
        if (t->fromPixmap && sameSetup(*t, name, flags) && t->source.lock() == pixmap) return t;
    Texture t = makeTexture(name, flags, *pixmap);
    // Both fields are what the search above tests, so without them a repeated call would make
    // another texture. The source is held weakly: the texture has its own copy of the pixels and
    // does not keep the pixmap alive.
    t->fromPixmap = true;
    t->source = pixmap;
    return t;
}

void scaleTexture(const Texture& texture, float u, float v) {
    if (!texture) return;
    // Changes the shared texture itself, so every entity using it is affected, and sameSetup stops
    // offering it unless both factors are 1.
    texture->scaleU = u;
    texture->scaleV = v;
}

// --- queries -------------------------------------------------------------

EntityInfo inspectEntity(const Entity& entity) {
    EntityInfo info;
    // Null returns the untouched defaults; valid is set to true only past this check.
    if (!entity) return info;
    const EntityData& e = *entity;
    info.valid = true;
    info.inScene = e.inScene;
    info.kind = e.kind;
    info.segments = e.segments;
    info.lightType = e.lightType;
    info.parent = e.parent.lock();
    auto toVec = [](V3 v) { return Vec3{v.x, v.y, v.z}; };
    info.localPosition = toVec(e.position);
    info.globalPosition = toVec(globalPosition(e));
    info.localScale = toVec(e.scale);
    info.globalScale = toVec(globalScale(e));
    // Angles are recovered from the matrix, not remembered, so they can differ from those passed
    // in while describing the same orientation: a yaw of 270 reads back as about -90.
    info.localRotation = toVec(eulerFromRotation(e.rotation));
    info.globalRotation = toVec(eulerFromRotation(globalRotation(e)));
    info.red = e.red;
    info.green = e.green;
    info.blue = e.blue;
    info.alpha = e.alpha;
    info.shininess = e.shininess;
    info.texture = e.texture;
    info.textureFrame = e.textureFrame;
    info.textureIndex = e.textureIndex;
    info.pickMode = e.pickMode;
    info.obscurer = e.obscurer;
    info.radiusX = e.radiusX;
    info.radiusY = e.radiusY;
    return info;
}

TextureInfo inspectTexture(const Texture& texture) {
    TextureInfo info;
    if (!texture) return info;
    info.valid = true;
    info.name = texture->name;
    info.flags = texture->flags;
    info.scaleU = texture->scaleU;
    info.scaleV = texture->scaleV;
    info.width = texture->width;
    info.height = texture->height;
    return info;
}

int sceneEntityCount() { return static_cast<int>(scene().entities.size()); }
// Returns a copy of the list, so freeing entities while walking it does not disturb the walk, and
// the handles keep them alive meanwhile.
std::vector<Entity> sceneEntities() { return scene().entities; }
int textureCount() { return static_cast<int>(scene().textures.size()); }

bool cameraProject(const Entity& camera, Vec3 world, float& windowX, float& windowY) {
    if (!camera || camera->kind != KIND_CAMERA) return false;
    const Projection p = projectionFor(*camera);
    const V3 c = transformPoint(viewMatrix(*camera), {world.x, world.y, world.z});
    // A point level with or behind the camera has no image, and dividing by its depth would mirror
    // it or fail. The outputs are left unwritten then. Near and far range and the window's edges
    // are not tested, so a true result can lie outside the window.
    if (c.z <= 0) return false;
    const float ndcX = c.x / (c.z * p.tanX), ndcY = c.y / (c.z * p.tanY);
    // The reverse of the mapping in cameraPick: at 640x480 with zoom 1, a camera-space point (1,
    // 0, 2) has ndcX 0.5 and lands at (480, 240).
    windowX = (ndcX + 1) * 0.5f * static_cast<float>(p.width);
    windowY = (1 - ndcY) * 0.5f * static_cast<float>(p.height);
    return true;
}

int renderedFrames() { return scene().framesRendered; }

// Entities destroyed since the frame are skipped; one that was freed but is still held by a handle
// is returned.
std::vector<Entity> lastDrawOrder() {
    std::vector<Entity> out;
    for (auto& w : scene().lastDrawn)
        if (auto e = w.lock()) out.push_back(e);
    return out;
}

void resetScene() {
    auto& s = scene();
    for (auto& e : s.entities) {
        e->inScene = false;
        // Parents own their children, so without this a handle kept to one entity would keep its
        // whole subtree alive.
        e->children.clear();
    }
    s.entities.clear();
    s.textures.clear();
    s.lastDrawn.clear();
    // The window size and nextSerial are left as they are, so entities made after a reset still
    // get serials larger than those before it.
    s.framesRendered = 0;
}

} // namespace engine3d
