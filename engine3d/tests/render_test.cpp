// The OpenGL renderer in a real window: frames are read back pixel by pixel.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine3d/engine3d.h"
#include "engine3d/inspect.h"
#include "scene.h"
#include "platform/draw2d.h"
#include "platform/window.h"
#include "writers.h"

using namespace engine3d;
using writers::Rgba;

namespace {

struct Pixel {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::windowOpen()) graphics3D(1000, 700, 0, 2, 60);
        resetScene();
        camera_ = createCamera();
        positionEntity(camera_, 0, 0, -14);
    }
    void TearDown() override {
        resetScene();
        for (const auto& f : files_) std::filesystem::remove(f);
    }

    // y from the top, as window coordinates; read from the frame just rendered.
    static Pixel at(int x, int y) {
        unsigned char px[4] = {};
        glReadPixels(x, platform::windowHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }
    static int brightness(Pixel p) { return p.r + p.g + p.b; }

    // A picture in four quadrants: top-left red, top-right blue, bottom-left green, bottom-right white.
    Texture quadrantTexture() {
        const std::string path = ::testing::TempDir() + "/engine3d_render_quadrants_" + std::to_string(getpid()) + ".png";
        files_.push_back(path);
        EXPECT_TRUE(writers::writePng(path, 64, 64, [](int x, int y) {
            if (y < 32) return x < 32 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
            return x < 32 ? Rgba{0, 255, 0, 255} : Rgba{255, 255, 255, 255};
        }));
        return loadTexture(path, TEXTURE_COLOR);
    }
    Texture plainTexture(const std::string& name, Rgba c) {
        const std::string path = ::testing::TempDir() + "/engine3d_render_" + name + "_" + std::to_string(getpid()) + ".png";
        files_.push_back(path);
        EXPECT_TRUE(writers::writePng(path, 16, 16, [c](int, int) { return c; }));
        return loadTexture(path, TEXTURE_COLOR);
    }

    Entity camera_;
    std::vector<std::string> files_;
};

// Which quadrant colour a pixel shows (ambient light halves each channel).
char quadrant(Pixel p) {
    const bool r = p.r > 60, g = p.g > 60, b = p.b > 60;
    if (r && g && b) return 'W';
    if (r && !g && !b) return 'R';
    if (!r && g && !b) return 'G';
    if (!r && !g && b) return 'B';
    return '?';
}

TEST_F(RenderTest, RedSphereAtTheOriginAppearsAtTheCentre) {
    Entity ball = createSphere(16);
    scaleEntity(ball, 2, 2, 2);
    entityColor(ball, 255, 0, 0);
    renderWorld();
    const Pixel c = at(500, 350);
    EXPECT_GT(c.r, 80);
    EXPECT_LT(c.g, 30);
    EXPECT_LT(c.b, 30);
    // Radius 2 seen from 14 away spans about 72 pixels each way at 90 degrees across 1000.
    struct Probe {
        int x, y;
        bool red;
    } probes[] = {{560, 350, true}, {440, 350, true}, {500, 290, true}, {500, 410, true},
                  {590, 350, false}, {410, 350, false}, {500, 260, false}, {500, 440, false}, {5, 5, false}};
    for (const auto& p : probes) {
        const Pixel px = at(p.x, p.y);
        EXPECT_EQ(px.r > 60, p.red) << p.x << "," << p.y << " r=" << px.r;
        EXPECT_LT(px.g, 30) << p.x << "," << p.y;
    }
    // What the renderer shows is what the pick finds.
    entityPickMode(ball, PICK_SPHERE);
    entityRadius(ball, 2);
    EXPECT_EQ(cameraPick(camera_, 560, 350), ball);
    EXPECT_EQ(cameraPick(camera_, 590, 350), nullptr);
}

TEST_F(RenderTest, AlphaZeroShowsNothingAndHalfBlends) {
    Entity ball = createSphere(16);
    scaleEntity(ball, 2, 2, 2);
    struct Case {
        float alpha;
        int minR, maxR;
    } cases[] = {{0, 0, 5}, {-0.5f, 0, 5}, {0.5f, 40, 90}, {1, 100, 255}, {1.5f, 100, 255}};
    for (const auto& c : cases) {
        entityAlpha(ball, c.alpha);
        renderWorld();
        const Pixel p = at(500, 350);
        EXPECT_GE(p.r, c.minR) << "alpha " << c.alpha;
        EXPECT_LE(p.r, c.maxR) << "alpha " << c.alpha;
    }
}

TEST_F(RenderTest, ScaledTextureRepeats) {
    Texture tex = quadrantTexture();
    ASSERT_NE(tex, nullptr);
    Entity panel = createCube();
    scaleEntity(panel, 5, 5, 0); // flat, facing the camera: only its front face may show
    entityTexture(panel, tex);
    // The panel spans x, y -5..5 at z = 0, 14 from the camera: window x 321..679, y 172..528.
    auto sample = [&](double fx, double fy) {
        return quadrant(at(static_cast<int>(321.4 + fx * 357.1), static_cast<int>(171.4 + fy * 357.1)));
    };
    renderWorld();
    EXPECT_EQ(sample(0.25, 0.25), 'R');
    EXPECT_EQ(sample(0.75, 0.25), 'B');
    EXPECT_EQ(sample(0.25, 0.75), 'G');
    EXPECT_EQ(sample(0.75, 0.75), 'W');

    scaleTexture(tex, 0.5f, 0.5f); // twice across in each direction
    renderWorld();
    const char* rows[] = {"RBRB", "GWGW", "RBRB", "GWGW"};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(sample(0.125 + 0.25 * col, 0.125 + 0.25 * row), rows[row][col]) << row << "," << col;
}

TEST_F(RenderTest, TheRoomShowsTheBackWallInTheMiddle) {
    Entity light = createLight(LIGHT_DIRECTIONAL);
    rotateEntity(light, 75, 15, 0);
    Texture bricks = plainTexture("bricks", {200, 0, 0, 255});
    Texture back = plainTexture("back", {200, 200, 0, 255});
    Texture floor = plainTexture("floor", {0, 200, 0, 255});
    Texture top = plainTexture("top", {0, 0, 200, 255});
    struct Panel {
        Vec3 scale, position;
        Texture tex;
    } panels[] = {{{10, 0, 6}, {0, -7, 0}, floor}, {{0, 7, 6}, {-10, 0, 0}, bricks}, {{10, 0, 6}, {0, 7, 0}, top},
                  {{0, 7, 6}, {10, 0, 0}, bricks},  {{10, 7, 0}, {0, 0, 6}, back}};
    for (const auto& p : panels) {
        Entity cube = createCube();
        scaleEntity(cube, p.scale.x, p.scale.y, p.scale.z);
        positionEntity(cube, p.position.x, p.position.y, p.position.z);
        entityTexture(cube, p.tex);
    }
    renderWorld();
    // The back wall's corners land a quarter of the window in from each edge (250..750, 175..525).
    struct Probe {
        int x, y;
        const char* what;
        int channel; // 0 red (side walls), 1 yellow (back), 2 green (floor), 3 blue (ceiling)
    } probes[] = {{500, 350, "centre", 1}, {260, 185, "back, top left", 1}, {740, 515, "back, bottom right", 1},
                  {240, 350, "left wall", 0}, {760, 350, "right wall", 0}, {50, 350, "left wall, near", 0},
                  {500, 540, "floor", 2},  {500, 690, "floor, near", 2}, {500, 160, "ceiling", 3},
                  {500, 10, "ceiling, near", 3}};
    for (const auto& p : probes) {
        const Pixel px = at(p.x, p.y);
        int kind = -1;
        if (px.r > 40 && px.g > 40 && px.b < 20) kind = 1;
        else if (px.r > 40 && px.g < 20 && px.b < 20) kind = 0;
        else if (px.g > 40 && px.r < 20 && px.b < 20) kind = 2;
        else if (px.b > 40 && px.r < 20 && px.g < 20) kind = 3;
        EXPECT_EQ(kind, p.channel) << p.what << " (" << px.r << "," << px.g << "," << px.b << ")";
    }
    // Lit from above: the floor is brighter than the ceiling, which only ambient light reaches.
    const Pixel f = at(500, 600), c = at(500, 100);
    EXPECT_GT(f.g, c.b + 40) << "floor " << f.g << " ceiling " << c.b;
    EXPECT_GT(c.b, 60) << "ambient light reaches the ceiling";
}

TEST_F(RenderTest, AFaintBlackDiscDarkensTheFloorSlightly) {
    Entity light = createLight(LIGHT_DIRECTIONAL);
    rotateEntity(light, 75, 15, 0);
    Entity floor = createCube();
    scaleEntity(floor, 10, 0, 6);
    positionEntity(floor, 0, -7, 0);
    entityTexture(floor, plainTexture("floor", {180, 180, 180, 255}));
    // Under (0, -6.9, 0): window y = 350 + 350 * 6.9 / 9.8.
    const int y = 596;
    renderWorld();
    const Pixel bare = at(500, y);
    Entity disc = createSphere(8);
    entityColor(disc, 0, 0, 0);
    scaleEntity(disc, 3, 0, 3);
    positionEntity(disc, 0, -6.9f, 0);
    entityAlpha(disc, 0.1f);
    renderWorld();
    const Pixel shaded = at(500, y);
    const Pixel outside = at(250, y);
    EXPECT_GT(brightness(bare), 300);
    const double ratio = static_cast<double>(brightness(shaded)) / brightness(bare);
    EXPECT_GT(ratio, 0.8) << "slightly";
    EXPECT_LT(ratio, 0.97) << "but visibly";
    EXPECT_GT(brightness(outside), brightness(shaded)) << "only under the disc";
    entityAlpha(disc, -0.05f); // above the middle height: nothing
    renderWorld();
    EXPECT_EQ(brightness(at(500, y)), brightness(bare));
}

TEST_F(RenderTest, TwoDimensionalDrawingOverAFrameLeavesTheNextFrameIntact) {
    Entity ball = createSphere(16);
    scaleEntity(ball, 2, 2, 2);
    entityColor(ball, 255, 0, 0);
    renderWorld();
    begin2D();
    platform::setBlend(platform::ALPHABLEND);
    platform::setAlpha(1);
    platform::setColor(0, 255, 0);
    platform::drawRect(10, 10, 40, 40);
    end2D();
    EXPECT_GT(at(30, 30).g, 200) << "2D over the frame";
    EXPECT_GT(at(500, 350).r, 80) << "the 3D frame stays under it";
    platform::flip(0);
    renderWorld();
    EXPECT_LT(at(30, 30).g, 10) << "the next frame is cleared";
    EXPECT_GT(at(500, 350).r, 80) << "and rendered in 3D again";
    EXPECT_LT(at(500, 350).g, 30);
    platform::setColor(255, 255, 255);
}

TEST_F(RenderTest, AGrabbedPictureBecomesATextureTheRightWayUp) {
    // Drawn into the back buffer and grabbed, as the letter textures are made.
    begin2D();
    platform::setBlend(platform::SOLIDBLEND);
    platform::setAlpha(1);
    platform::setColor(255, 0, 0);
    platform::drawRect(0, 0, 200, 100);
    platform::setColor(0, 0, 255);
    platform::drawRect(0, 100, 200, 100);
    end2D();
    platform::Pixmap grabbed = platform::grabPixmap(0, 0, 200, 200);
    platform::setColor(255, 255, 255);
    ASSERT_NE(grabbed, nullptr);
    Texture tex = loadTextureFromPixmap(grabbed, TEXTURE_COLOR);
    ASSERT_NE(tex, nullptr);
    Entity panel = createCube();
    scaleEntity(panel, 5, 5, 0);
    entityTexture(panel, tex);
    renderWorld();
    EXPECT_EQ(quadrant(at(500, 250)), 'R') << "top half of the picture at the top";
    EXPECT_EQ(quadrant(at(500, 450)), 'B') << "bottom half at the bottom";
}

TEST_F(RenderTest, TheLightShinesAlongItsOwnForwardAxis) {
    Entity ball = createSphere(16);
    scaleEntity(ball, 3, 3, 3);
    Entity light = createLight(LIGHT_DIRECTIONAL);
    // Sphere radius 3 at distance 14: about 110 pixels across each way.
    struct Case {
        const char* name;
        Vec3 angles;
        int brightX, brightY, darkX, darkY;
    } cases[] = {
        {"shining toward +x lights the left side", {0, -90, 0}, 420, 350, 580, 350},
        {"shining toward -x lights the right side", {0, 90, 0}, 580, 350, 420, 350},
        {"pitched down lights the top", {90, 0, 0}, 500, 270, 500, 430},
        {"pitched up lights the bottom", {-90, 0, 0}, 500, 430, 500, 270},
    };
    for (const auto& c : cases) {
        rotateEntity(light, c.angles.x, c.angles.y, c.angles.z);
        renderWorld();
        const int bright = brightness(at(c.brightX, c.brightY)), dark = brightness(at(c.darkX, c.darkY));
        EXPECT_GT(bright, dark + 150) << c.name << ": " << bright << " vs " << dark;
        EXPECT_GT(dark, 200) << c.name << ": ambient light keeps the far side visible";
    }
}

TEST_F(RenderTest, ShininessGivesAHighlight) {
    Entity ball = createSphere(32);
    scaleEntity(ball, 3, 3, 3);
    entityColor(ball, 128, 0, 0);
    Entity light = createLight(LIGHT_DIRECTIONAL);
    rotateEntity(light, 30, 0, 0);
    auto brightestGreen = [&] {
        int best = 0;
        for (int y = 240; y <= 460; y += 4)
            for (int x = 390; x <= 610; x += 4) best = std::max(best, at(x, y).g);
        return best;
    };
    renderWorld();
    const int dull = brightestGreen();
    entityShininess(ball, 1);
    renderWorld();
    const int shiny = brightestGreen();
    EXPECT_LT(dull, 10) << "a red ball has no green without a highlight";
    EXPECT_GT(shiny, 100) << "the white highlight";
}

} // namespace

namespace {
std::vector<unsigned char> wholeFrame() {
    std::vector<unsigned char> px(static_cast<std::size_t>(platform::windowWidth()) * platform::windowHeight() * 4);
    glReadPixels(0, 0, platform::windowWidth(), platform::windowHeight(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}
std::size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}
} // namespace

// The room stands still, so it is drawn once and copied with its depth; a ball that
// cuts into the back wall and a faint disc on the floor show that depth came along.
TEST_F(RenderTest, AStillRoomIsCopiedAndEveryFrameEqualsOneDrawnAnew) {
    Entity light = createLight(LIGHT_DIRECTIONAL);
    rotateEntity(light, 75, 15, 0);
    Texture bricks = quadrantTexture();
    scaleTexture(bricks, 0.2f, 0.2f); // many repeats: the far wall samples small mipmaps
    Texture floor = plainTexture("floor", {150, 150, 150, 255});
    struct Panel {
        Vec3 scale, position;
    } panels[] = {{{10, 0, 6}, {0, -7, 0}}, {{0, 7, 6}, {-10, 0, 0}}, {{10, 0, 6}, {0, 7, 0}},
                  {{0, 7, 6}, {10, 0, 0}},  {{10, 7, 0}, {0, 0, 6}}};
    std::vector<Entity> room;
    for (const auto& p : panels) {
        Entity cube = createCube();
        scaleEntity(cube, p.scale.x, p.scale.y, p.scale.z);
        positionEntity(cube, p.position.x, p.position.y, p.position.z);
        entityTexture(cube, p.position.y < 0 ? floor : bricks);
        room.push_back(cube);
    }
    Entity ball = createSphere(16);
    entityTexture(ball, quadrantTexture());
    entityShininess(ball, 1);
    scaleEntity(ball, 2, 2, 2);
    Entity disc = createSphere(8);
    entityColor(disc, 0, 0, 0);
    entityAlpha(disc, 0.1f);

    // Frame by frame: the ball flies into the back wall and down to the floor; at
    // frame 6 a wall's texture is scaled and at frame 9 a wall moves, so the kept
    // picture must be made anew.
    auto frame = [&](int i) {
        const float t = static_cast<float>(i);
        positionEntity(ball, -6 + t, 4 - 0.9f * t, 2 + 0.4f * t);
        turnEntity(ball, 3, 5, 0);
        positionEntity(disc, -6 + t, -6.9f, 2 + 0.4f * t);
        scaleEntity(disc, 3, 0, 3);
        if (i == 6) scaleTexture(bricks, 0.25f, 0.25f);
        if (i == 9) positionEntity(room[1], -9.5f, 0, 0);
        renderWorld();
        return wholeFrame();
    };
    constexpr int Frames = 13;
    const int copiedBefore = detail::framesOverFixedScenery();
    std::vector<std::vector<unsigned char>> kept;
    for (int i = 0; i < Frames; ++i) kept.push_back(frame(i));
    const int copied = detail::framesOverFixedScenery() - copiedBefore;
    // The room must stand still for two frames (0 and 1) first; after each change the
    // floor alone is kept until the walls have stood still again.
    EXPECT_GE(copied, Frames - 2) << "frames drawn over the kept room";

    // The same frames drawn anew.
    scaleTexture(bricks, 0.2f, 0.2f);
    positionEntity(room[1], -10, 0, 0);
    rotateEntity(ball, 0, 0, 0);
    detail::keepFixedScenery(false);
    for (int i = 0; i < Frames; ++i) {
        const auto fresh = frame(i);
        EXPECT_EQ(differingPixels(kept[static_cast<std::size_t>(i)], fresh), 0u) << "frame " << i;
    }
    EXPECT_EQ(detail::framesOverFixedScenery() - copiedBefore, copied);
    detail::keepFixedScenery(true);
}
