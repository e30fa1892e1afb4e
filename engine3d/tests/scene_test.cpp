// Scene logic without a GPU: transforms, parents, picking, alpha rules, textures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine3d/engine3d.h"
#include "engine3d/inspect.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "scene.h"
#include "writers.h"

using namespace engine3d;

namespace {

// Drives the scene layer on a headless platform: entities and textures are made through the
// engine's own calls, and the outcome is read back with inspectEntity, cameraPick, cameraProject,
// lastDrawOrder and the texture counters. The scene, the texture list and the frame counter are
// global, so the fixture empties them before and after each test. Most geometry checks put a
// camera at z = -14 and turn world offsets into window pixels, which ties them to the 1000 x 700
// window opened in SetUp. Freed or reset entities are still inspected through their handles, to
// see that they have left the scene.
class SceneTest : public ::testing::Test {
protected:
    // The platform is reset before graphics3D so that the window and its open count start afresh.
    // Literal pixels such as (500, 350) and the helpers windowXAt and windowYAt hold only for 1000
    // x 700, so a change of size here must be carried into them.
    void SetUp() override {
        platform::headless::reset();
        resetScene();
        graphics3D(1000, 700, 0, 2, 60);
    }
    void TearDown() override { resetScene(); }
};

// The tolerance is absolute and applies to each component; 0 demands exact equality. Rotations are
// compared angle by angle, so two different triples for the same orientation would count as
// unequal.
void expectNear(Vec3 got, Vec3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Global position of a child pivot placed at `local` under `e`: where e's axes point.
Vec3 axisOf(const Entity& e, Vec3 local) {
    // As a child, the probe inherits e's transform, so its global position is e's position plus
    // the turned and scaled offset. The result is a pure direction only while e sits at the origin
    // with scale 1, as the rotation tests leave it. With yaw 90, local (0, 0, 1) comes out as (-1,
    // 0, 0).
    Entity probe = createPivot(e);
    positionEntity(probe, local.x, local.y, local.z);
    Vec3 out = inspectEntity(probe).globalPosition;
    // Freed again so that the probe neither stays behind as a child of e nor counts in
    // sceneEntityCount.
    freeEntity(probe);
    return out;
}

// Window x of a world point on the plane z = 0, seen from (0, 0, -14) with a
// 90 degree horizontal field of view in a 1000 x 700 window: 14 units each way.
float windowXAt(float worldX) { return 500.0f + 500.0f * worldX / 14.0f; }
// Window y grows downward, hence the minus. The half height seen at distance 14 is 14 * 700 / 1000
// = 9.8 units, so worldY = -5 gives 350 + 178.6 = 528.6.
float windowYAt(float worldY) { return 350.0f - 350.0f * worldY / (14.0f * 0.7f); }

Entity makeCamera() {
    Entity cam = createCamera();
    positionEntity(cam, 0, 0, -14);
    return cam;
}

// The radius given here governs picking only; the mesh keeps scale 1. A test that needs a larger
// visible ball has to call scaleEntity as well.
Entity makeBall(float x, float y, float z, float radius) {
    Entity s = createSphere(16);
    positionEntity(s, x, y, z);
    entityPickMode(s, PICK_SPHERE, true);
    entityRadius(s, radius, radius);
    return s;
}

} // namespace

// The five entities live in the scene together, which is why the count at the end is 5. The later
// checks use fixed indices into the table (1 camera, 2 light, 4 sphere), so its order matters.
TEST_F(SceneTest, NewEntitiesHaveEngineDefaults) {
    struct Case {
        const char* name;
        Entity e;
        EntityKind kind;
    } cases[] = {
        {"pivot", createPivot(), KIND_PIVOT},   {"camera", createCamera(), KIND_CAMERA},
        {"light", createLight(1), KIND_LIGHT},  {"cube", createCube(), KIND_CUBE},
        {"sphere", createSphere(8), KIND_SPHERE},
    };
    for (const auto& c : cases) {
        const EntityInfo info = inspectEntity(c.e);
        EXPECT_TRUE(info.valid && info.inScene) << c.name;
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.red, 255) << c.name;
        EXPECT_EQ(info.green, 255) << c.name;
        EXPECT_EQ(info.blue, 255) << c.name;
        EXPECT_FLOAT_EQ(info.alpha, 1.0f) << c.name;
        EXPECT_EQ(info.pickMode, PICK_NONE) << c.name;
        EXPECT_EQ(info.texture, nullptr) << c.name;
        // Tolerance 0, because a default scale or position is set and not computed, and no
        // rounding is expected.
        expectNear(info.localScale, {1, 1, 1}, 0, c.name);
        expectNear(info.globalPosition, {0, 0, 0}, 0, c.name);
    }
    EXPECT_EQ(sceneEntityCount(), 5);
    EXPECT_EQ(inspectEntity(cases[1].e).kind, KIND_CAMERA);
    EXPECT_EQ(inspectEntity(cases[2].e).lightType, 1);
    EXPECT_EQ(inspectEntity(cases[4].e).segments, 8);
}

// The depth column shows the rule for windowDepth: mode 2 gives 0 even when 16 is asked for, while
// mode 1 with depth 0 gives 32.
TEST_F(SceneTest, GraphicsOpensTheWindowAndPicksFollowItsSize) {
    struct Case {
        int width, height, depth, mode;
        int wantDepth;
    } cases[] = {{1000, 700, 0, 2, 0}, {800, 600, 0, 2, 0}, {640, 480, 16, 2, 0}, {1024, 768, 0, 1, 32}};
    for (const auto& c : cases) {
        // Without a reset in each round the open count would add up over the cases instead of
        // being 1.
        platform::headless::reset();
        resetScene();
        graphics3D(c.width, c.height, c.depth, c.mode, 60);
        EXPECT_EQ(platform::headless::windowOpenCount(), 1);
        EXPECT_EQ(platform::windowWidth(), c.width);
        EXPECT_EQ(platform::windowHeight(), c.height);
        EXPECT_EQ(detail::windowDepth(c.depth, c.mode), c.wantDepth);
        Entity cam = makeCamera();
        Entity ball = makeBall(0, 0, 0, 1);
        EXPECT_EQ(cameraPick(cam, c.width / 2.0f, c.height / 2.0f), ball) << c.width;
        // The vertical field follows the window's shape: 1 unit up is height/2 * 1/(14 * h/w) pixels.
        const float up = static_cast<float>(c.height) / 2 * 1.2f / (14.0f * c.height / c.width);
        // This aims 1.2 units above the centre of a ball of radius 1 and misses; the next line
        // shortens the offset to 0.8 units and hits. At 1000 x 700 the two offsets are 42.9 and
        // 28.6 pixels.
        EXPECT_EQ(cameraPick(cam, c.width / 2.0f, c.height / 2.0f - up), nullptr) << c.width;
        EXPECT_EQ(cameraPick(cam, c.width / 2.0f, c.height / 2.0f - up * 0.8f / 1.2f), ball) << c.width;
    }
}

TEST_F(SceneTest, RotationSetsTheAxesAbsolutely) {
    // Where the forward (+z) or right (+x) axis points after an absolute rotation.
    struct Case {
        // Pitch acts before yaw. For (45, 90, 0), pitch tips +z to (0, -0.707, 0.707), then yaw
        // carries the z part to -x, giving (-0.707, -0.707, 0). The roll case follows the right
        // axis because a roll leaves the forward axis where it is.
        Vec3 angles;
        Vec3 axis;
        Vec3 want;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {-1, 0, 0}},   // positive yaw turns left
        {{0, -90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // positive pitch looks down
        {{-90, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        {{45, 90, 0}, {0, 0, 1}, {-0.70710678f, -0.70710678f, 0}},
    };
    Entity e = createPivot();
    for (const auto& c : cases) {
        rotateEntity(e, 10, 20, 30); // rotating again must not build on this
        rotateEntity(e, c.angles.x, c.angles.y, c.angles.z);
        expectNear(axisOf(e, c.axis), c.want, 1e-5f,
                   "angles " + std::to_string(c.angles.x) + "," + std::to_string(c.angles.y) + "," +
                       std::to_string(c.angles.z));
    }
}

TEST_F(SceneTest, RotationReadsBackAsGiven) {
    // Yaw and roll go past 90 in both directions, so reading back must cover the full circle.
    // Pitch stays within -75 to 75: at 90, yaw and roll turn about the same axis, and the three
    // angles are no longer unique.
    const Vec3 cases[] = {{0, 0, 0}, {30, 40, 50}, {-75, 15, 0}, {75, 15, 0}, {10, -170, 120}, {-45, 135, -60}};
    Entity e = createCube();
    for (const Vec3& a : cases) {
        rotateEntity(e, a.x, a.y, a.z);
        expectNear(inspectEntity(e).localRotation, a, 1e-3f, "rotation read back");
    }
}

TEST_F(SceneTest, TurningIsRelativeToTheCurrentOrientation) {
    struct Turn {
        Vec3 angles;
        // False turns about the entity's own axes, true about the world's.
        bool global;
    };
    struct Case {
        const char* name;
        Vec3 start;
        std::vector<Turn> turns;
        Vec3 forward; // where +z points afterwards
    } cases[] = {
        {"turns add up", {0, 0, 0}, {{{0, 30, 0}, false}, {{0, 30, 0}, false}, {{0, 30, 0}, false}}, {-1, 0, 0}},
        {"on top of a rotation", {0, 90, 0}, {{{0, 90, 0}, false}}, {0, 0, -1}},
        // About the entity's own x axis, which after yaw 90 is the world's z axis.
        {"local pitch after yaw", {0, 90, 0}, {{{90, 0, 0}, false}}, {0, -1, 0}},
        // About the world's x axis, along which the forward axis already lies.
        {"global pitch after yaw", {0, 90, 0}, {{{90, 0, 0}, true}}, {-1, 0, 0}},
        {"spin back and forth", {20, 0, 0}, {{{0, 0, 45}, false}, {{0, 0, -45}, false}},
         {0, -0.34202014f, 0.93969262f}},
    };
    for (const auto& c : cases) {
        Entity e = createPivot();
        rotateEntity(e, c.start.x, c.start.y, c.start.z);
        // The turns build on one another in list order. In the last case the rolls of 45 and -45
        // cancel, leaving the starting pitch of 20: forward is (0, -sin 20, cos 20).
        for (const Turn& t : c.turns) turnEntity(e, t.angles.x, t.angles.y, t.angles.z, t.global);
        expectNear(axisOf(e, {0, 0, 1}), c.forward, 1e-5f, c.name);
        freeEntity(e);
    }
}

TEST_F(SceneTest, ChildrenFollowTheirParent) {
    Entity parent = createPivot();
    Entity child = createCube(parent);
    positionEntity(parent, 5, 0, 0);
    scaleEntity(parent, 2, 2, 2);
    positionEntity(child, 1, 0, 0);
    // The parent's scale stretches the child's offset but not the parent's own position: 5 + 2 * 1
    // = 7.
    expectNear(inspectEntity(child).globalPosition, {7, 0, 0}, 1e-5f, "scaled parent");
    EXPECT_FLOAT_EQ(entityX(child), 1.0f);
    EXPECT_FLOAT_EQ(entityX(child, true), 7.0f);

    rotateEntity(parent, 0, 90, 0); // the parent's x axis now points along +z
    expectNear(inspectEntity(child).globalPosition, {5, 0, 2}, 1e-5f, "turned parent");
    expectNear(inspectEntity(child).globalRotation, {0, 90, 0}, 1e-3f, "inherited rotation");
    expectNear(inspectEntity(child).globalScale, {2, 2, 2}, 1e-6f, "inherited scale");

    // A global placement is converted through the parent. The world offset from (5, 0, 0) is (-4,
    // 2, 3); undoing the yaw of 90 and the scale of 2 gives a local position of (1.5, 1, 2).
    positionEntity(child, 1, 2, 3, true);
    expectNear(inspectEntity(child).globalPosition, {1, 2, 3}, 1e-5f, "global placement");
    scaleEntity(child, 4, 4, 4, true);
    // The stored local scale is the wanted global one divided by the parent's: 4 / 2 = 2.
    expectNear(inspectEntity(child).localScale, {2, 2, 2}, 1e-6f, "global scale");
    rotateEntity(child, 0, 0, 0, true);
    // The parent is still turned by 90, so a global rotation of zero requires a local one that
    // cancels it.
    expectNear(inspectEntity(child).globalRotation, {0, 0, 0}, 1e-3f, "global rotation");
    EXPECT_EQ(inspectEntity(child).parent, parent);
}

TEST_F(SceneTest, FreeingTakesEntityAndChildrenOutOfTheScene) {
    Entity cam = makeCamera();
    Entity parent = makeBall(0, 0, 0, 1);
    Entity kid = createSphere(8, parent);
    // The child lies behind its parent on the ray through the window centre. If freeing took out
    // only the parent, the pick below would find the child.
    positionEntity(kid, 0, 0, 5);
    entityPickMode(kid, PICK_SPHERE);
    entityRadius(kid, 1);
    Entity other = createCube();
    EXPECT_EQ(sceneEntityCount(), 4);

    freeEntity(parent);
    EXPECT_FALSE(inspectEntity(parent).inScene);
    EXPECT_FALSE(inspectEntity(kid).inScene);
    EXPECT_TRUE(inspectEntity(other).inScene);
    // The camera and the cube remain of the four.
    EXPECT_EQ(sceneEntityCount(), 2);
    EXPECT_EQ(cameraPick(cam, 500, 350), nullptr) << "freed balls must not be picked";
    freeEntity(parent); // twice is harmless
    positionEntity(parent, 1, 1, 1); // so is using the handle afterwards
    renderWorld();
    EXPECT_EQ(lastDrawOrder(), std::vector<Entity>{other});
    EXPECT_EQ(sceneEntityCount(), 2);
}

TEST_F(SceneTest, PickReturnsTheNearestSphereOnTheRay) {
    Entity cam = makeCamera();
    struct Case {
        const char* name;
        // In the last case the spheres overlap: with radius 1 their front surfaces are at z = 1
        // and z = 2.5, which is 15 and 16.5 units from the camera. The nearer surface must still
        // win.
        float nearZ, farZ;
        bool nearFirst; // creation order must not matter
    } cases[] = {{"near made first", 0, 5, true}, {"far made first", 0, 5, false}, {"close together", 2, 3.5f, false}};
    for (const auto& c : cases) {
        Entity a, b;
        if (c.nearFirst) {
            a = makeBall(0, 0, c.nearZ, 1);
            b = makeBall(0, 0, c.farZ, 1);
        } else {
            b = makeBall(0, 0, c.farZ, 1);
            a = makeBall(0, 0, c.nearZ, 1);
        }
        EXPECT_EQ(cameraPick(cam, 500, 350), a) << c.name;
        freeEntity(a);
        // Picking the far ball now shows that it was pickable all along and lost only by its
        // distance.
        EXPECT_EQ(cameraPick(cam, 500, 350), b) << c.name << ": once the near one is gone";
        freeEntity(b);
    }
}

TEST_F(SceneTest, PickHitsOnlyWithinThePickRadius) {
    Entity cam = makeCamera();
    struct Case {
        const char* name;
        // Scale and pick radius vary independently. With scale 3 and radius 0.5, aiming 1 unit off
        // centre must miss; a radius multiplied by the scale would be 1.5 and would hit. Radius 0
        // hits nothing, even through the centre.
        float scale, radius;
        float offsetX, offsetY; // world offset of the point aimed at, on the plane z = 0
        bool hit;
    } cases[] = {
        {"centre", 1, 1, 0, 0, true},
        {"inside right", 1, 1, 0.8f, 0, true},
        {"beside right", 1, 1, 1.2f, 0, false},
        {"beside left", 1, 1, -1.2f, 0, false},
        {"inside up", 1, 1, 0, 0.8f, true},
        {"beside up", 1, 1, 0, 1.2f, false},
        // The radius is in world units: a sphere scaled 2.5 with radius 2.5 is
        // not picked out to 6.25.
        {"scaled, inside", 2.5f, 2.5f, 2.3f, 0, true},
        {"scaled, beside", 2.5f, 2.5f, 2.7f, 0, false},
        {"scaled, beside below", 2.5f, 2.5f, 0, -2.7f, false},
        {"small radius on a big sphere", 3, 0.5f, 1, 0, false},
        {"no radius", 1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        Entity s = makeBall(0, 0, 0, c.radius);
        scaleEntity(s, c.scale, c.scale, c.scale);
        // For an x offset of 1.2 this aims at pixel x = 500 + 42.9 = 542.9.
        const Entity got = cameraPick(cam, windowXAt(c.offsetX), windowYAt(c.offsetY));
        EXPECT_EQ(got == s, c.hit) << c.name;
        if (!c.hit) {
            EXPECT_EQ(got, nullptr) << c.name;
        }
        freeEntity(s);
    }
}

TEST_F(SceneTest, PickIgnoresWhatCannotBePicked) {
    Entity cam = makeCamera();
    struct Case {
        const char* name;
        float z;
        int mode;
    } cases[] = {{"pick mode none", 0, PICK_NONE}, {"behind the camera", -20, PICK_SPHERE},
                 {"beyond the far range", 2000, PICK_SPHERE}};
    for (const auto& c : cases) {
        Entity s = makeBall(0, 0, c.z, 1);
        // Replaces the sphere mode that makeBall has set; for the two cases placed out of range it
        // sets the same mode again.
        entityPickMode(s, c.mode);
        EXPECT_EQ(cameraPick(cam, 500, 350), nullptr) << c.name;
        freeEntity(s);
    }
    Entity notCamera = createPivot();
    // A pickable ball is present, so the null results below come from the missing camera and not
    // from an empty scene.
    makeBall(0, 0, 0, 1);
    EXPECT_EQ(cameraPick(notCamera, 500, 350), nullptr);
    EXPECT_EQ(cameraPick(nullptr, 500, 350), nullptr);
}

TEST_F(SceneTest, PickFollowsTheCameraAndItsParent) {
    Entity pivot = createPivot();
    Entity cam = createCamera(pivot);
    positionEntity(cam, 0, 0, -14);
    Entity front = makeBall(0, 0, 0, 1);
    // 10 units to the left of the camera, at the same height and depth, so it comes onto the
    // centre ray only after the camera has turned by 90.
    Entity left = makeBall(-24, 0, -14, 1);
    EXPECT_EQ(cameraPick(cam, 500, 350), front);
    turnEntity(cam, 0, 90, 0); // now looking toward -x
    EXPECT_EQ(cameraPick(cam, 500, 350), left);
    rotateEntity(cam, 0, 0, 0);
    positionEntity(pivot, 0, 5, 0); // the camera moves with its parent
    EXPECT_EQ(cameraPick(cam, 500, 350), nullptr);
    // The camera has risen to y = 5, so the ball at the origin now lies 5 units below its axis.
    EXPECT_EQ(cameraPick(cam, 500, windowYAt(-5)), front);
}

TEST_F(SceneTest, PickAgreesWithProjection) {
    Entity cam = makeCamera();
    const Vec3 spots[] = {{0, 0, 0}, {-8, 5, 4}, {7.5f, -5.5f, -5}, {9, 6, 6}, {-3, -6, 2}};
    for (const Vec3& p : spots) {
        // The small radius of 0.3 makes the pick a tight check on the projected point. For (7.5,
        // -5.5, -5), 9 units ahead, the point lands near (916.7, 655.6).
        Entity s = makeBall(p.x, p.y, p.z, 0.3f);
        float wx = 0, wy = 0;
        ASSERT_TRUE(cameraProject(cam, p, wx, wy));
        EXPECT_GE(wx, 0);
        EXPECT_LT(wx, 1000);
        EXPECT_GE(wy, 0);
        EXPECT_LT(wy, 700);
        EXPECT_EQ(cameraPick(cam, wx, wy), s) << p.x << "," << p.y << "," << p.z;
        freeEntity(s);
    }
    float wx = 0, wy = 0;
    EXPECT_FALSE(cameraProject(cam, {0, 0, -20}, wx, wy)) << "behind the camera";
    // The back wall's corners (x = +-10, y = +-7 at z = 6, 20 in front of the camera)
    // land at a quarter of the window from each edge.
    ASSERT_TRUE(cameraProject(cam, {-10, 7, 6}, wx, wy));
    // 10 units sideways at distance 20 is half of the visible half width: 500 - 250 = 250.
    // Likewise 7 of the 14 units of half height give 350 - 175 = 175.
    EXPECT_NEAR(wx, 250, 1e-3);
    EXPECT_NEAR(wy, 175, 1e-3);
    ASSERT_TRUE(cameraProject(cam, {10, -7, 6}, wx, wy));
    EXPECT_NEAR(wx, 750, 1e-3);
    EXPECT_NEAR(wy, 525, 1e-3);
}

TEST_F(SceneTest, SpheresAreTheOnlyPickShape) {
    Entity cam = makeCamera();
    Entity panel = createCube();
    // The board reaches 3 units to the right, but its pick radius is 1. The last probe is aimed 2
    // units right at the board's depth (500 + 62.5 pixels), so it points at the board and still
    // finds nothing.
    scaleEntity(panel, 3, 2, 0); // a flat board facing the camera
    positionEntity(panel, 0, 0, 2);
    entityRadius(panel, 1);
    for (int mode : {2, 3, -1}) {
        entityPickMode(panel, mode);
        // Unsupported modes are stored as PICK_NONE rather than kept as given.
        EXPECT_EQ(inspectEntity(panel).pickMode, PICK_NONE) << mode;
        EXPECT_EQ(cameraPick(cam, 500, 350), nullptr) << "mode " << mode << " makes nothing pickable";
    }
    entityPickMode(panel, PICK_SPHERE);
    EXPECT_EQ(cameraPick(cam, 500, 350), panel);
    // 1 unit right at z = 2 is 16 units from the camera: the sphere, not the board, decides.
    EXPECT_EQ(cameraPick(cam, 500 + 500 * 2.0f / 16, 350), nullptr);
}

TEST_F(SceneTest, AlphaDecidesWhatIsDrawnAndInWhichOrder) {
    Entity cam = makeCamera();
    struct Case {
        float alpha;
        float z;
    };
    // The blended spheres are at indices 2, 5 and 6, at distances 16, 11 and 19 from the camera,
    // so they must come out as 6, 2, 5. Their creation order differs from that, so an unsorted
    // list would fail.
    const Case cases[] = {{1, 0}, {0, 1}, {0.5f, 2}, {-0.1f, 3}, {1.5f, 4}, {0.2f, -3}, {0.9f, 5}, {1, -2}};
    std::vector<Entity> made;
    for (const Case& c : cases) {
        Entity s = createSphere(8);
        positionEntity(s, 0, 0, c.z);
        entityAlpha(s, c.alpha);
        made.push_back(s);
    }
    Entity pivot = createPivot(); // not a mesh: never drawn
    renderWorld();
    EXPECT_EQ(renderedFrames(), 1);
    // Opaque ones (alpha 1 or above) in scene order, then blended ones far to near;
    // alpha 0 and below are left out.
    const std::vector<Entity> want = {made[0], made[4], made[7], made[6], made[2], made[5]};
    // Blended surfaces mix with what is already in the frame, so both parts of the order matter:
    // opaque ones first, then the farthest blended one.
    EXPECT_EQ(lastDrawOrder(), want);

    entityAlpha(made[0], 0); // hiding and showing again
    // Made visible, this sphere goes to the front of the opaque ones because it was created before
    // indices 4 and 7. When its alpha was changed does not matter.
    entityAlpha(made[1], 1);
    renderWorld();
    const std::vector<Entity> want2 = {made[1], made[4], made[7], made[6], made[2], made[5]};
    EXPECT_EQ(lastDrawOrder(), want2);
    EXPECT_EQ(renderedFrames(), 2);
}

TEST_F(SceneTest, FlatPanelsKeepUsableTransformsForLighting) {
    Entity cam = makeCamera();
    // One scale is zero on each axis in turn, and the last on all three, where no axis has a
    // usable length to borrow.
    const Vec3 scales[] = {{10, 0, 6}, {0, 7, 6}, {10, 7, 0}, {0, 0, 0}};
    for (const Vec3& s : scales) {
        Entity panel = createCube();
        scaleEntity(panel, s.x, s.y, s.z);
        renderWorld();
        const auto items = detail::buildDrawList(*cam);
        // Stops the test here on a wrong count, since the first item is read next. Exactly one is
        // expected because each panel is freed before the next is made.
        ASSERT_EQ(items.size(), 1u);
        const detail::M4& m = items[0].model;
        // Every axis keeps a non-zero length, so the inverse-transpose used for normals exists.
        for (int col = 0; col < 3; ++col) {
            const float len = std::sqrt(m.at(0, col) * m.at(0, col) + m.at(1, col) * m.at(1, col) +
                                        m.at(2, col) * m.at(2, col));
            EXPECT_GT(len, 0.0f);
            EXPECT_LT(len, 0.01f + std::max({s.x, s.y, s.z}));
        }
        freeEntity(panel);
    }
}

// Needs neither fixture nor window, as the meshes are plain data. The sphere counts fit a grid of
// quads, 8 by 16 for 8 segments, with one triangle less per column at each pole: 256 - 32 = 224.
TEST(Meshes, TrianglesWindClockwiseFromOutsideWithOutwardNormals) {
    struct Case {
        const char* name;
        const detail::Mesh* mesh;
        std::size_t triangles;
    } cases[] = {{"cube", &detail::cubeMesh(), 12},
                 {"sphere 8", &detail::sphereMesh(8), 8 * 16 * 2 - 2 * 16},
                 {"sphere 16", &detail::sphereMesh(16), 16 * 32 * 2 - 2 * 32}};
    for (const auto& c : cases) {
        // An exact multiple of three is required before the loop reads indices in triples.
        ASSERT_EQ(c.mesh->indices.size(), c.triangles * 3) << c.name;
        for (std::size_t i = 0; i < c.mesh->indices.size(); i += 3) {
            const auto& a = c.mesh->vertices[c.mesh->indices[i]];
            const auto& b = c.mesh->vertices[c.mesh->indices[i + 1]];
            const auto& d = c.mesh->vertices[c.mesh->indices[i + 2]];
            // With x right, y up and z forward, this cross product points at a viewer who sees a,
            // b, d run clockwise. The meshes surround the origin, so the triangle's centre serves
            // as the outward direction. A triangle without area would give 0 and fail too.
            const detail::V3 n = detail::cross(b.position - a.position, d.position - a.position);
            const detail::V3 centre = (a.position + b.position + d.position) * (1.0f / 3);
            EXPECT_GT(detail::dot(n, centre), 0) << c.name << " triangle " << i / 3;
            EXPECT_GT(detail::dot(n, a.normal), 0) << c.name << " triangle " << i / 3;
        }
        for (const auto& v : c.mesh->vertices) {
            EXPECT_LE(std::fabs(v.position.x), 1.0f + 1e-6f);
            EXPECT_GE(v.u, 0.0f);
            EXPECT_LE(v.u, 1.0f);
            EXPECT_GE(v.v, 0.0f);
            EXPECT_LE(v.v, 1.0f);
        }
    }
}

TEST_F(SceneTest, EveryGrabbedPixmapGivesATextureOfItsOwn) {
    std::set<TextureData*> seen;
    std::set<std::string> names;
    for (int i = 0; i < 26; ++i) {
        // As the letter textures are made: grab, make, scale, let the pixmap go.
        auto pixmap = std::make_shared<platform::PixmapData>();
        pixmap->width = pixmap->height = 200;
        // Each pixmap is filled with its own number, 0 to 25, so a texture made from the wrong one
        // is noticed below. Since a pixmap is let go after each round, a later one may get the
        // same address; it must still yield a new texture.
        pixmap->rgba.assign(200 * 200 * 4, static_cast<std::uint8_t>(i));
        Texture t = loadTextureFromPixmap(pixmap, TEXTURE_COLOR);
        ASSERT_NE(t, nullptr);
        scaleTexture(t, 0.5f, 0.5f);
        // Only addresses are collected, so the count is meaningful only while earlier textures
        // stay alive; a freed address could turn up again.
        seen.insert(t.get());
        const TextureInfo info = inspectTexture(t);
        // Searching backward from position 0 can match only at the start, so this is a prefix
        // test. The size check then demands something after the prefix.
        EXPECT_EQ(info.name.rfind("Pixmap", 0), 0u) << info.name;
        EXPECT_GT(info.name.size(), 6u);
        names.insert(info.name);
        EXPECT_EQ(info.width, 200);
        EXPECT_FLOAT_EQ(info.scaleU, 0.5f);
        EXPECT_EQ(t->rgba[0], i) << "the texture holds this pixmap's pixels";
    }
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_EQ(textureCount(), 26);
}

TEST_F(SceneTest, TextureListHandsBackAnEqualTexture) {
    auto pixmap = std::make_shared<platform::PixmapData>();
    pixmap->width = pixmap->height = 4;
    pixmap->rgba.assign(4 * 4 * 4, 200);
    Texture a = loadTextureFromPixmap(pixmap, TEXTURE_COLOR);
    EXPECT_EQ(loadTextureFromPixmap(pixmap, TEXTURE_COLOR), a) << "same pixmap, same set-up";
    EXPECT_NE(loadTextureFromPixmap(pixmap, TEXTURE_COLOR | TEXTURE_MASKED), a) << "other flags";
    // This changes the listed texture itself, so the same request no longer matches it and b is
    // made. The list then holds a, the masked one and b.
    scaleTexture(a, 0.5f, 0.5f);
    Texture b = loadTextureFromPixmap(pixmap, TEXTURE_COLOR);
    EXPECT_NE(b, a) << "a scaled texture no longer equals a new one";
    EXPECT_EQ(textureCount(), 3);
    // The copy has identical pixels, yet gets its own texture: the match goes by the pixmap
    // object, not by its contents.
    auto other = std::make_shared<platform::PixmapData>(*pixmap);
    EXPECT_NE(loadTextureFromPixmap(other, TEXTURE_COLOR), b) << "another pixmap object";
    EXPECT_EQ(loadTextureFromPixmap(nullptr), nullptr);
}

TEST_F(SceneTest, TexturesFromFiles) {
    const std::string dir = ::testing::TempDir();
    // The process id keeps test runs in parallel from writing to the same file.
    const std::string path = dir + "/engine3d_scene_test_bricks_" + std::to_string(getpid()) + ".png";
    // Red tells the column and green the row, while alpha is 0 in the first column and 128
    // elsewhere. Each check below can thus tell which pixel it got.
    ASSERT_TRUE(writers::writePng(path, 8, 4, [](int x, int y) {
        return writers::Rgba{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 60), 0,
                                   static_cast<std::uint8_t>(x == 0 ? 0 : 128)};
    }));
    Texture t = loadTexture(path, TEXTURE_COLOR);
    ASSERT_NE(t, nullptr);
    TextureInfo info = inspectTexture(t);
    EXPECT_EQ(info.name, path);
    EXPECT_EQ(info.flags, TEXTURE_COLOR);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 4);
    // The file has alpha 0 at this pixel; without TEXTURE_ALPHA it is replaced by 255.
    EXPECT_EQ(t->rgba[3], 255) << "a colour-only texture is opaque";
    // Green at column 3, row 2 is 2 * 60 = 120. Rows stored bottom up would give row 1 here, which
    // is 60.
    EXPECT_EQ(t->rgba[(2 * 8 + 3) * 4 + 1], 120) << "row 2 from the top";

    EXPECT_EQ(loadTexture(path, TEXTURE_COLOR), t) << "listed texture handed back";
    Texture withAlpha = loadTexture(path, TEXTURE_COLOR | TEXTURE_ALPHA);
    EXPECT_NE(withAlpha, t);
    EXPECT_EQ(withAlpha->rgba[3], 0);
    EXPECT_EQ(withAlpha->rgba[7], 128);
    scaleTexture(t, 0.2f, 0.2f);
    EXPECT_NE(loadTexture(path, TEXTURE_COLOR), t);

    Entity cube = createCube();
    entityTexture(cube, t);
    entityTexture(cube, withAlpha, 0, 0);
    EXPECT_EQ(inspectEntity(cube).texture, withAlpha) << "a new texture replaces the old";
    std::filesystem::remove(path);
}

TEST_F(SceneTest, MissingTextureFileGivesNoneAndOneLine) {
    Entity cam = makeCamera();
    Entity cube = createCube();
    ::testing::internal::CaptureStderr();
    Texture t = loadTexture("/nonexistent/engine3d/Bricks.png", TEXTURE_COLOR);
    // Ends the capture before anything else runs, so that only the output of loadTexture is
    // counted.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("Bricks.png"), std::string::npos) << err;
    // A null texture is accepted and leaves the cube without one.
    entityTexture(cube, t);
    scaleTexture(t, 0.5f, 0.5f); // harmless on none
    EXPECT_EQ(inspectEntity(cube).texture, nullptr);
    renderWorld();
    EXPECT_EQ(lastDrawOrder().size(), 1u) << "an untextured cube is still drawn";
}

TEST_F(SceneTest, ResetEmptiesSceneAndTextureList) {
    Entity e = createSphere(8);
    auto pixmap = std::make_shared<platform::PixmapData>();
    pixmap->width = pixmap->height = 2;
    pixmap->rgba.assign(16, 1);
    loadTextureFromPixmap(pixmap);
    // Raises the frame count above zero first, so that the zero after the reset means something.
    renderWorld();
    resetScene();
    EXPECT_EQ(sceneEntityCount(), 0);
    EXPECT_EQ(textureCount(), 0);
    EXPECT_EQ(renderedFrames(), 0);
    EXPECT_FALSE(inspectEntity(e).inScene);
}
