// Presenting in a real window (under Xvfb): a frame equal to the one on screen is
// left out, every other one is presented, and kept scenery looks as if drawn anew.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/gl_hooks.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/window.h"
#include "../src/sdl/sdl_backend.h"
#include "test_support.h"

using namespace platform;

namespace {

constexpr int W = 320, H = 240;

// A strip of four 16 x 16 cells: soft round blots, white, coverage in alpha, as the
// game's splatters are.
Image blots(testsupport::ScratchDir& dir) {
    const std::string path = dir.file("blots.png");
    std::vector<testsupport::Rgba> px(64 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            const int cx = x % 16, cell = x / 16;
            const double dx = cx - 7.5, dy = y - 7.5, r = 3.5 + cell;
            const double d = std::sqrt(dx * dx + dy * dy);
            const int a = d < r ? 255 : d < r + 2.5 ? static_cast<int>(255 * (r + 2.5 - d) / 2.5) : 0;
            px[static_cast<std::size_t>(y) * 64 + x] = {255, 255, 255, static_cast<std::uint8_t>(a)};
        }
    EXPECT_TRUE(testsupport::writePng(path, 64, 16, px));
    Image img = loadAnimImage(path, 16, 16, 0, 4, MASKEDIMAGE | FILTEREDIMAGE);
    midHandleImage(img);
    return img;
}

class Present : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setAppTitle("Bildtest");
        openWindow(W, H, 0, 60);
    }
    void SetUp() override {
        ASSERT_TRUE(windowOpen());
        testsupport::freshFrame();
        flip(0);
    }
    // Presents the frame that `draw` makes (after a cls); true when it was presented.
    static bool present(const std::function<void()>& draw) {
        const auto before = sdl::presentCount();
        cls();
        draw();
        flip(0);
        return sdl::presentCount() > before;
    }
    testsupport::ScratchDir dir{"platform-present"};
};

TEST_F(Present, ATwoDimensionalWindowHasNoDepthBufferAndA3DWindowHasOne) {
    GLint bits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_EQ(bits, 0);
    open3DWindow(W, H, 0, 60);
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_GT(bits, 0);
    openWindow(W, H, 0, 60);
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_EQ(bits, 0);
}

TEST_F(Present, AFrameEqualToTheScreenIsLeftOutAndEveryChangeIsPresented) {
    Image img = blots(dir);
    Image other = blots(dir); // the same size and place in its atlas, its own texels
    struct Scene {
        float x = 100, y = 80;
        int frame = 1, blend = ALPHABLEND, r = 255, clearR = 0;
        float alpha = 1;
        std::string text = "Tipp";
        const Image* image = nullptr;
    };
    const auto drawScene = [](const Scene& s) {
        return [s] {
            setBlend(s.blend);
            setColor(s.r, 255, 255);
            setAlpha(s.alpha);
            drawImage(*s.image, s.x, s.y, s.frame);
            drawText(s.text, 10, 10);
            drawRect(200, 150, 30, 20);
            setAlpha(1);
        };
    };
    Scene base;
    base.image = &img;
    struct Change {
        const char* what;
        std::function<void(Scene&)> apply;
    } changes[] = {
        {"a quarter pixel to the right", [](Scene& s) { s.x += 0.25f; }},
        {"another cell", [](Scene& s) { s.frame = 2; }},
        {"another blend mode", [](Scene& s) { s.blend = LIGHTBLEND; }},
        {"another tint", [](Scene& s) { s.r = 254; }},
        {"another alpha", [](Scene& s) { s.alpha = 0.9f; }},
        {"another text", [](Scene& s) { s.text = "Tipq"; }},
        {"another image", [&](Scene& s) { s.image = &other; }},
    };
    ASSERT_TRUE(present(drawScene(base)));
    EXPECT_FALSE(present(drawScene(base))) << "the same frame again";
    EXPECT_FALSE(present(drawScene(base)));
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Scene changed = base;
        c.apply(changed);
        EXPECT_TRUE(present(drawScene(changed)));
        EXPECT_TRUE(present(drawScene(base))) << "and back";
        EXPECT_FALSE(present(drawScene(base)));
    }
    setClearColor(10, 0, 0);
    EXPECT_TRUE(present(drawScene(base))) << "another clear colour";
    setClearColor(0, 0, 0);
    EXPECT_TRUE(present(drawScene(base)));
    sdl::requestRepaint();
    EXPECT_TRUE(present(drawScene(base))) << "a repaint asked for";
    EXPECT_FALSE(present(drawScene(base)));
    // A frame that does not clear first draws over what the back buffer holds.
    const auto before = sdl::presentCount();
    drawScene(base)();
    flip(0);
    EXPECT_GT(sdl::presentCount(), before) << "no cls";
    // The same frame presented with default synchronisation keeps the 60 Hz pace.
    ASSERT_TRUE(present(drawScene(base)));
    cls();
    drawScene(base)();
    flip();
    const auto skippedBefore = sdl::skippedCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) {
        cls();
        drawScene(base)();
        flip();
    }
    EXPECT_EQ(sdl::skippedCount() - skippedBefore, 6u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80)) << "six slots of 1/60 s";
}

// A message box presents frames of its own over the screen: once it is closed the
// game's next frame is presented even when it equals the one before the box, and
// the screen shows that frame, not the box.
TEST_F(Present, AfterAMessageBoxTheFrameIsPresentedAgain) {
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
        GTEST_SKIP() << "xdotool or ImageMagick missing";
    const std::string shotPath = dir.file("after-box.png");
    const auto scene = [] {
        setColor(0, 0, 200);
        drawRect(10, 10, 300, 220);
    };
    ASSERT_TRUE(present(scene));
    ASSERT_FALSE(present(scene));
    const std::string closer =
        "(w=$(xdotool search --name '^Bildtest$' | head -1); sleep 0.6; xdotool key --window $w Return) &";
    ASSERT_EQ(std::system(closer.c_str()), 0);
    const auto before = sdl::presentCount();
    cls();
    scene();
    notify("Ein Kasten");
    flip(0);
    EXPECT_GT(sdl::presentCount(), before) << "the frame drawn around the box";
    EXPECT_TRUE(present(scene)) << "the same frame once more after the box";
    EXPECT_FALSE(present(scene));
    const std::string shot = "import -window $(xdotool search --name '^Bildtest$' | head -1) " + shotPath;
    ASSERT_EQ(std::system(shot.c_str()), 0);
    const Pixmap shown = loadPixmap(shotPath);
    ASSERT_TRUE(shown && shown->width == W && shown->height == H);
    int caption = 0, blue = 0;
    for (std::size_t i = 0; i + 3 < shown->rgba.size(); i += 4) {
        const std::uint8_t* p = shown->rgba.data() + i;
        caption += p[0] == 43 && p[1] == 87 && p[2] == 154;
        blue += p[0] < 20 && p[1] < 20 && p[2] > 180;
    }
    EXPECT_EQ(caption, 0) << "the box is still on the screen";
    EXPECT_EQ(blue, 300 * 220);
    setColor(255, 255, 255);
}

// A bar that grows by a fraction of a pixel a frame sets new pixels only now and then:
// only those frames are presented, and what the screen shows is the bar of the frame.
TEST_F(Present, ABarGrowingByFractionsIsPresentedWhenItCoversAnotherPixel) {
    struct Case {
        float from, to;
        bool presented;
    } cases[] = {
        {100.6f, 100.9f, false}, {100.9f, 101.4f, false}, {101.4f, 101.6f, true},  {101.6f, 101.6f, false},
        {101.6f, 102.7f, true},  {102.7f, 103.48f, false}, {102.5f, 102.505f, true}, {2.2f, 2.3f, false},
    };
    // Within 1/64 pixel of a pixel centre the frame is presented to be safe (102.5 on).
    setClearColor(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        const auto bar = [](float width) {
            return [width] {
                setColor(0, 0, 0);
                drawRect(0, 0, width, 3);
                drawRect(10.25f, 20.5f, 5, 5); // still, with an edge on pixel centres
            };
        };
        sdl::requestRepaint();
        ASSERT_TRUE(present(bar(c.from)));
        EXPECT_EQ(present(bar(c.to)), c.presented);
        // The pixel row of the bar as the screen shows it: one frame again, read back.
        cls();
        bar(c.to)();
        const Pixmap row = grabPixmap(0, 1, W, 1);
        flip(0);
        int dark = 0;
        for (int x = 0; x < W; ++x) dark += row->rgba[static_cast<std::size_t>(x) * 4] < 128;
        EXPECT_EQ(dark, static_cast<int>(std::ceil(c.to - 0.5f)));
    }
    setClearColor(0, 0, 0);
    setColor(255, 255, 255);
}

// Thousands of soft black blots, a few hundred more each frame, under white text: each
// frame with its blots kept as scenery is pixel for pixel the frame drawn anew, but
// for the odd pixel that the offscreen buffer rounds one step the other way, and only
// the new blots are drawn.
TEST_F(Present, KeptSceneryLooksLikeTheFrameDrawnAnewAndDrawsOnlyWhatIsNew) {
    Image img = blots(dir);
    std::vector<ImageInstance> all;
    for (int i = 0; i < 3600; ++i)
        all.push_back({static_cast<float>((i * 73) % 340) - 10, static_cast<float>((i * 151) % 260) - 10, i % 4,
                       static_cast<float>((i * 29) % 360)});
    constexpr int Frames = 12;
    const auto frame = [&](int k, bool keep) {
        setClearColor(255, 255, 255);
        cls();
        setBlend(ALPHABLEND);
        setColor(0, 0, 0);
        drawText("Kopf", 120, 2);
        const std::size_t count = static_cast<std::size_t>(k + 1) * all.size() / Frames;
        drawImageBatch(img, std::span(all.data(), count));
        if (keep) keepScenery();
        setColor(255, 255, 255);
        setRotation(-30);
        drawText("Gelb", 40, 120);
        setRotation(0);
        drawRect(static_cast<float>(k), 200, 20, 20); // changes every frame
        return grabPixmap(0, 0, W, H);
    };
    // The first frames make the glyphs and find how the scenery buffer is drawn.
    for (int warm = 0; warm < 2; ++warm) {
        frame(0, true);
        flip(0);
    }
    std::vector<Pixmap> kept;
    std::vector<std::uint64_t> drawn;
    for (int k = 0; k < Frames; ++k) {
        const auto before = sdl::verticesDrawn();
        kept.push_back(frame(k, true));
        drawn.push_back(sdl::verticesDrawn() - before);
        flip(0);
    }
    for (int k = 0; k < Frames; ++k) {
        SCOPED_TRACE(k);
        const Pixmap fresh = frame(k, false);
        flip(0);
        int differ = 0, dark = 0, largest = 0;
        for (std::size_t i = 0; i + 3 < fresh->rgba.size(); i += 4) {
            bool other = false;
            for (std::size_t c = 0; c < 3; ++c) {
                const int step = std::abs(fresh->rgba[i + c] - kept[k]->rgba[i + c]);
                largest = std::max(largest, step);
                other = other || step != 0;
            }
            differ += other;
            dark += fresh->rgba[i] < 128;
        }
        EXPECT_GT(dark, 2000) << "the blots show";
        EXPECT_LE(largest, 1) << "steps in a colour channel";
        EXPECT_LE(differ, W * H / 1000) << "pixels rounded the other way";
        // A frame adds 300 blots (1 200 vertices); the texts and the square are a few dozen.
        if (k > 0) {
            EXPECT_LT(drawn[k], 1500u) << "vertices drawn with the scenery kept";
        }
    }
    setClearColor(0, 0, 0);
    setColor(255, 255, 255);
}

} // namespace
