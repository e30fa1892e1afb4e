// Batched image draws and edge blending in a real window (under Xvfb), read back from the back buffer.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/gl_hooks.h"
#include "platform/image.h"
#include "platform/window.h"
#include "../src/internal.h"
#include "../src/sdl/sdl_backend.h"
#include "test_support.h"

using namespace platform;
using testsupport::Rgba;

namespace {

// Draws into a real 320 x 240 window and reads the frame back, to check that draws gathered into
// batches look the same as draws sent one by one. Some tests render a scene twice, first as a
// reference with separate draws and then batched, and compare the pixels; others look for known
// colours at known places. The window is opened once for the suite, and each test starts on a
// fresh frame. Colour, alpha, blend, scale, rotation and font are state that lasts across calls,
// so tests set what they need and put much of it back.
constexpr int W = 320, H = 240;
constexpr int kCell = 16;

// Four cells of 16 x 16, each its own colour and pattern, with masked black corners.
std::vector<Rgba> stripPixels() {
    const Rgba base[4] = {{255, 40, 40, 255}, {40, 255, 40, 255}, {40, 40, 255, 255}, {250, 250, 60, 255}};
    std::vector<Rgba> px(static_cast<std::size_t>(4 * kCell) * kCell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < 4 * kCell; ++x) {
            const int cell = x / kCell, cx = x % kCell;
            Rgba c = base[cell];
            // White lines every 3, 4, 5 or 6 steps along the diagonal, depending on the cell, so a
            // wrong cell shows in its pattern as well as in its colour.
            if ((cx + y) % (cell + 3) == 0) c = {255, 255, 255, 255};
            // x + y runs from 0 to 30 in a cell. Below 4 and above 26 cut ten pixels each from the
            // top-left and bottom-right corners. This comes after the white lines, so black wins
            // where they meet.
            if (cx + y < 4 || cx + y > 2 * kCell - 6) c = {0, 0, 0, 255}; // masked away
            px[static_cast<std::size_t>(y) * 4 * kCell + x] = c;
        }
    return px;
}

class Batch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openWindow(W, H, 0, 60); }
    void SetUp() override {
        ASSERT_TRUE(windowOpen());
        testsupport::freshFrame();
    }
    Pixmap screen() { return grabPixmap(0, 0, W, H); }
    Image strip(int flags) {
        // The flags are part of the name, so each set of flags has its own file.
        const std::string path = dir.file("strip" + std::to_string(flags) + ".png");
        EXPECT_TRUE(testsupport::writePng(path, 4 * kCell, kCell, stripPixels()));
        Image img = loadAnimImage(path, kCell, kCell, 0, 4, flags);
        // With the handle in the middle, positions name cell centres and rotation turns a cell
        // about its centre.
        midHandleImage(img);
        return img;
    }
    testsupport::ScratchDir dir{"platform-batch"};
};

// Start of the four RGBA bytes of one pixel. In a pixmap 320 wide, (2, 1) is at (320 + 2) * 4 =
// 1288. The position is not checked, so it has to lie inside the pixmap.
const std::uint8_t* at(const Pixmap& p, int x, int y) { return p->rgba.data() + (static_cast<std::size_t>(y) * p->width + x) * 4; }

Image solidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto pix = std::make_shared<PixmapData>();
    pix->width = w;
    pix->height = h;
    for (int i = 0; i < w * h; ++i) pix->rgba.insert(pix->rgba.end(), {r, g, b, 255});
    return imageFromPixmap(pix, 0);
}

// Pixels that clearly show something. The OR of the channels is at least as large as the brightest
// one, so anything above 30 in a single channel counts and near-black does not.
int litCount(const Pixmap& p) {
    int n = 0;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) n += (at(p, x, y)[0] | at(p, x, y)[1] | at(p, x, y)[2]) > 30;
    return n;
}

std::vector<ImageInstance> scatteredInstances() {
    std::vector<ImageInstance> list;
    // Fixed arithmetic instead of random numbers, so both passes get the same list. Instance 1 is
    // at (57, 73) with cell 1, turned 47 degrees. The centres stay within 20 to 299 across and 20
    // to 219 down.
    for (int i = 0; i < 60; ++i)
        list.push_back({static_cast<float>(20 + (i * 37) % 280), static_cast<float>(20 + (i * 53) % 200), i % 4,
                        static_cast<float>((i * 47) % 360)});
    // Positions between pixels and a fractional angle, where a small difference in the vertex sums
    // would show up as other pixels.
    list.push_back({160.5f, 120.25f, 3, 12.5f});
    list.push_back({-5, -5, 1, 0}); // partly outside
    return list;
}

TEST_F(Batch, DrawsTheSamePixelsAsSingleDraws) {
    struct Case {
        const char* name;
        int flags;
        int blend;
        int r, g, b;
        float alpha, scaleX, scaleY;
    };
    // The rows cross masking, filtering, tint, alpha, enlarging and shrinking with four blend
    // modes. The negative scaleY mirrors the cells.
    const Case table[] = {
        {"masked nearest", MASKEDIMAGE, MASKBLEND, 255, 255, 255, 1, 1, 1},
        {"filtered alpha tinted", MASKEDIMAGE | FILTEREDIMAGE, ALPHABLEND, 255, 128, 0, 0.6f, 1, 1},
        {"scaled mirrored", MASKEDIMAGE | FILTEREDIMAGE, MASKBLEND, 200, 255, 100, 1, 1.75f, -1.25f},
        {"light blend", AUTOIMAGEFLAGS, LIGHTBLEND, 90, 90, 255, 0.8f, 2, 2},
        {"solid filtered halved", FILTEREDIMAGE, SOLIDBLEND, 255, 255, 255, 1, 0.5f, 0.5f},
    };
    const auto instances = scatteredInstances();
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        Image img = strip(c.flags);
        ASSERT_TRUE(img);
        // Run before both passes, so they start from the same state.
        const auto setState = [&] {
            setBlend(c.blend);
            setColor(c.r, c.g, c.b);
            setAlpha(c.alpha);
            setScale(c.scaleX, c.scaleY);
        };
        cls();
        setState();
        for (const auto& in : instances) {
            // Single draws take their angle from the current rotation, while the batch takes it
            // from the instance.
            setRotation(in.rotation);
            drawImage(img, in.x, in.y, in.frame);
        }
        setRotation(0);
        const Pixmap single = screen();
        cls();
        setState();
        setRotation(77); // not used by the batch
        drawImageBatch(img, instances);
        setRotation(0);
        const Pixmap batch = screen();
        setScale(1, 1);
        setAlpha(1);
        // Two empty frames would also be equal, so make sure first that something was drawn.
        ASSERT_GT(litCount(single), 3000) << "the single draws show";
        // Counts colour channels more than one step apart; a single step is left to rounding.
        // Alpha is not compared.
        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k) differ += std::abs(at(single, x, y)[k] - at(batch, x, y)[k]) > 1;
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(Batch, EachInstanceShowsItsOwnCellAndRotation) {
    Image img = strip(MASKEDIMAGE);
    // One cell each, far apart, unrotated except the last which turns a quarter.
    const std::vector<ImageInstance> instances = {
        {40, 40, 0, 0}, {100, 40, 1, 0}, {160, 40, 2, 0}, {220, 40, 3, 0}, {100, 120, 0, 90}};
    drawImageBatch(img, instances);
    const Pixmap s = screen();
    const auto pixels = stripPixels();
    // Looks up the source pixel, with x counted from the cell's own left edge.
    const auto cellPixel = [&](int cell, int x, int y) { return pixels[static_cast<std::size_t>(y) * 4 * kCell + cell * kCell + x]; };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Masked pixels are black in the source and leave the black background showing, so
                // they can be compared like the others.
                const Rgba want = cellPixel(i, x, y);
                // The centre of cell i is at 40 + 60 * i, and half a cell less is its left edge:
                // cell 1 covers 92 to 107 across and 32 to 47 down.
                const std::uint8_t* got = at(s, 40 + 60 * i - kCell / 2 + x, 40 - kCell / 2 + y);
                ASSERT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{want.r, want.g, want.b}))
                    << "at " << x << "," << y;
            }
    }
    // Turned 90 degrees clockwise on screen: the cell's top-left corner lands top-right.
    int same = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const Rgba want = cellPixel(0, x, y);
            // Source (x, y) lands on (107 - y, 112 + x), so the top-left pixel (0, 0) is expected
            // at (107, 112), the top-right corner.
            const std::uint8_t* got = at(s, 100 + kCell / 2 - 1 - y, 120 - kCell / 2 + x);
            same += got[0] == want.r && got[1] == want.g && got[2] == want.b;
        }
    // Up to 32 of the 256 pixels may differ, as a turned edge can fall on either side of a pixel
    // centre.
    EXPECT_GE(same, kCell * kCell - 2 * kCell) << "the quarter turn shows the cell turned";
}

TEST_F(Batch, NeighbourCellsDoNotBleedIntoEachOther) {
    // Solid cells side by side: red, green, blue, white; filtered, drawn enlarged and turned.
    const std::string path = dir.file("solid.png");
    std::vector<Rgba> px;
    const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < 4 * kCell; ++x) px.push_back(colours[x / kCell]);
    ASSERT_TRUE(testsupport::writePng(path, 4 * kCell, kCell, px));
    for (int flags : {int(FILTEREDIMAGE), MASKEDIMAGE | FILTEREDIMAGE}) {
        Image img = loadAnimImage(path, kCell, kCell, 0, 4, flags);
        ASSERT_TRUE(img);
        midHandleImage(img);
        // Cells 0 to 2 are pure red, green and blue, so the cell number is also the index of the
        // one channel that may be lit. The white cell lights all three and cannot be tested this
        // way, but it would show as red and green at the edge of the blue one.
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE("flags " + std::to_string(flags) + " cell " + std::to_string(frame));
            cls();
            setBlend(SOLIDBLEND);
            // Five times 16 is 80, so about 6400 pixels should show; the check below asks for more
            // than 4000. Enlarging stretches the edge texels over several pixels, where a filter
            // reaching into the next cell is easy to see.
            setScale(5, 5);
            const std::vector<ImageInstance> one = {{160, 120, frame, 30}};
            drawImageBatch(img, one);
            setScale(1, 1);
            const Pixmap s = screen();
            int wrong = 0, shown = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint8_t* p = at(s, x, y);
                    // Black is background here, so only pixels that got some colour are examined.
                    if ((p[0] | p[1] | p[2]) == 0) continue;
                    ++shown;
                    for (int k = 0; k < 3; ++k)
                        if (k != frame && p[k] != 0) ++wrong;
                }
            EXPECT_GT(shown, 4000);
            EXPECT_EQ(wrong, 0) << "colour of another cell at the edges";
        }
    }
}

TEST_F(Batch, FilteredMaskedEdgesHaveNoDarkFringe) {
    // A red disc on black (masked away), enlarged and turned over a red background.
    const int n = 24;
    std::vector<Rgba> px;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Twice the distance from the disc's centre, which lies between two pixels; doubling
            // keeps it whole. With n = 24 it runs from -23 to 23, and the limit of 20 gives a
            // radius of 10 pixels.
            const int dx = 2 * x + 1 - n, dy = 2 * y + 1 - n;
            px.push_back(dx * dx + dy * dy < (n - 4) * (n - 4) ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255});
        }
    const std::string path = dir.file("disc.png");
    ASSERT_TRUE(testsupport::writePng(path, n, n, px));
    Image img = loadImage(path); // masked and filtered
    ASSERT_TRUE(img);
    midHandleImage(img);
    for (int blend : {ALPHABLEND, MASKBLEND}) {
        SCOPED_TRACE("blend " + std::to_string(blend));
        // Red on red should leave a plain red window. Black from the masked texels, if the filter
        // mixed it into the edge, would show as darker red.
        setClearColor(255, 0, 0);
        cls();
        setBlend(blend);
        setScale(4.5f, 4.5f);
        setRotation(20);
        drawImage(img, 160, 120);
        // The disc is drawn both singly and through a batch in the same frame, so both ways are
        // checked at once.
        const std::vector<ImageInstance> more = {{60, 60, 0, 45}, {260, 180, 0, 10}};
        drawImageBatch(img, more);
        setRotation(0);
        setScale(1, 1);
        const Pixmap s = screen();
        // Counts any pixel that is not nearly pure red, so a green or blue tinge fails too.
        int dark = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) dark += at(s, x, y)[0] < 250 || at(s, x, y)[1] > 5 || at(s, x, y)[2] > 5;
        EXPECT_EQ(dark, 0);
    }
}

TEST_F(Batch, WhiteTextTurnedOnWhiteStaysWhite) {
    Font font = loadFont(testsupport::sansFontPath(), 28, SMOOTHFONT);
    ASSERT_TRUE(font);
    struct Case {
        const char* name;
        Font font;
        int blend;
        float rotation, scale;
    };
    // Turned and scaled text has glyph edges between pixels, where the filter mixes covered and
    // empty texels. The rows take the smooth font at several angles and sizes, and the built-in
    // font enlarged.
    const Case table[] = {
        {"smooth alpha 45", font, ALPHABLEND, 45, 1},      {"smooth mask 45", font, MASKBLEND, 45, 1},
        {"smooth alpha 30 enlarged", font, ALPHABLEND, 30, 2.5f}, {"smooth alpha -60 shrunk", font, ALPHABLEND, -60, 0.6f},
        {"built-in alpha 45 enlarged", nullptr, ALPHABLEND, 45, 3},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        // White text on white must be invisible. Glyph edges that carried a dark colour in their
        // empty texels would show up grey.
        setClearColor(255, 255, 255);
        cls();
        setFont(c.font);
        setBlend(c.blend);
        setColor(255, 255, 255);
        setScale(c.scale, c.scale);
        setRotation(c.rotation);
        drawText("Wähle die Farbe, Rätsel ÄÖÜß", 40, 20);
        drawText("gjpqy 0123456789 WMAV", 60, 120);
        setRotation(0);
        setScale(1, 1);
        const Pixmap s = screen();
        // worst keeps the darkest channel value for the message; a failure then tells a faint
        // fringe from a strong one.
        int off = 0, worst = 255;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k) {
                    off += at(s, x, y)[k] < 252;
                    worst = std::min<int>(worst, at(s, x, y)[k]);
                }
        EXPECT_EQ(off, 0) << "darkest level " << worst;
        // The same text in black shows, so the text did land in the window.
        cls();
        // Same rotation and scale as before, but black ink on the white window.
        setColor(0, 0, 0);
        setRotation(c.rotation);
        setScale(c.scale, c.scale);
        drawText("Wähle die Farbe, Rätsel ÄÖÜß", 40, 20);
        setRotation(0);
        setScale(1, 1);
        const Pixmap black = screen();
        int ink = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ink += at(black, x, y)[0] < 128;
        EXPECT_GT(ink, 100);
        setColor(255, 255, 255);
    }
}

// Shapes gathered across calls: a frame of many calls goes out in a few draw calls.

Image patternImage(int w, int h, int seed) {
    // The seed changes the colours, so the two images of a frame can be told apart. The top-left
    // pixel is fully transparent and all others are opaque, which gives the blend modes something
    // to differ on.
    auto pix = std::make_shared<PixmapData>();
    pix->width = w;
    pix->height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pix->rgba.insert(pix->rgba.end(), {static_cast<std::uint8_t>((x * 40 + seed * 90) % 256),
                                               static_cast<std::uint8_t>((y * 30 + seed * 50) % 256),
                                               static_cast<std::uint8_t>(seed ? 200 : 60),
                                               static_cast<std::uint8_t>(x == 0 && y == 0 ? 0 : 255)});
    return imageFromPixmap(pix, FILTEREDIMAGE);
}

// Colour channels more than one step apart: the software rasteriser rounds a few
// blended texels a step differently depending on how much it has gathered.
int differingChannels(const Pixmap& a, const Pixmap& b) {
    int n = 0;
    // Every fourth byte is alpha and is left out. Both pixmaps must be the same size, since the
    // length is taken from the first.
    for (std::size_t i = 0; i < a->rgba.size(); ++i)
        if (i % 4 != 3) n += std::abs(a->rgba[i] - b->rgba[i]) > 1;
    return n;
}

// A running total; the tests take the difference between two readings.
std::uint64_t drawCalls() { return sdl::drawCallCount(); }

// 100 cells of each of two images, 100 texts and 100 rectangles in changing colours and
// alpha, then 50 outlines of lines; `between` runs after every call.
template <class F>
void busyFrame(const Image& a, const Image& b, const Font& font, int blend, F between) {
    setBlend(blend);
    setScale(1, 1);
    for (int i = 0; i < 100; ++i) {
        // The angle changes with every call while the texture stays the same, so it must not break
        // up the batch.
        setRotation(static_cast<float>(i * 7 % 360));
        drawImage(a, static_cast<float>(10 + i * 37 % 300), static_cast<float>(10 + i * 53 % 220));
        between();
    }
    for (int i = 0; i < 100; ++i) {
        // The first of every three draws is half as wide again, which mixes scales within one
        // texture.
        setScale(i % 3 ? 1.0f : 1.5f, 1);
        drawImage(b, static_cast<float>(5 + i * 41 % 300), static_cast<float>(5 + i * 29 % 220));
        between();
    }
    setRotation(0);
    setScale(1, 1);
    setFont(font);
    for (int i = 0; i < 100; ++i) {
        // Colour and alpha change with each text. To go out together, the gathered glyphs have to
        // carry their own colour. Alpha runs from 0.4 to 1.0 in steps of 0.1.
        setColor(255 - i, 100 + i, i * 2);
        setAlpha(0.4f + static_cast<float>(i % 7) * 0.1f);
        drawText("Rätsel " + std::to_string(i), static_cast<float>(i * 23 % 280), static_cast<float>(i * 17 % 230));
        between();
    }
    for (int i = 0; i < 100; ++i) {
        setColor(i * 2, 255 - i * 2, 128);
        setAlpha(i % 2 ? 1.0f : 0.5f);
        drawRect(static_cast<float>(i * 31 % 310), static_cast<float>(i * 19 % 230), 7, 5);
        between();
    }
    setAlpha(1);
    for (int i = 0; i < 50; ++i) {
        setColor(255, i * 5, 0);
        const float x = static_cast<float>(i * 13 % 300), y = static_cast<float>(i * 11 % 220);
        // Two lines that meet in a corner; between runs once for the pair, not once per line.
        drawLine(x, y, x + 12, y, true);
        drawLine(x + 12, y, x + 12, y + 9, i % 2 == 0);
        between();
    }
    // Images take the current colour as a tint, so the next frame has to start from white again to
    // come out the same.
    setColor(255, 255, 255);
}

TEST_F(Batch, ABusyFrameIsAFewDrawCallsWithTheSamePixels) {
    const Image a = patternImage(12, 10, 0), b = patternImage(9, 14, 1);
    const Font font = loadFont(testsupport::sansFontPath(), 16, SMOOTHFONT);
    ASSERT_TRUE(font);
    for (int blend : {ALPHABLEND, MASKBLEND, SOLIDBLEND, LIGHTBLEND}) {
        SCOPED_TRACE("blend " + std::to_string(blend));
        // Reference: asking for the GL context after every call sends each call out on its own.
        cls();
        const std::uint64_t before = drawCalls();
        busyFrame(a, b, font, blend, [] { (void)handOverGLContext(); });
        const Pixmap one = screen();
        const std::uint64_t single = drawCalls() - before;
        // Four groups of 100 and one of 50 make 450 turns of the loops, each followed by a
        // handover.
        ASSERT_GE(single, 450u) << "every call drawn by itself";
        cls();
        const std::uint64_t start = drawCalls();
        busyFrame(a, b, font, blend, [] {});
        // The readback comes before the second count is taken, so shapes still waiting at the end
        // of the frame are sent and counted too.
        const Pixmap batched = screen();
        // Image a, image b, the font, rectangles, lines.
        EXPECT_LE(drawCalls() - start, 5u);
        // Ten thousand lit pixels rule out two frames that match because little was drawn.
        ASSERT_GT(litCount(batched), 10000) << "the frame shows";
        EXPECT_EQ(differingChannels(one, batched), 0);
        setFont(nullptr);
    }
}

TEST_F(Batch, OrderIsKeptAcrossTexturesAndShapes) {
    const Image red = solidImage(20, 20, 255, 0, 0);
    setBlend(ALPHABLEND);
    drawImage(red, 50, 50);     // 50..69
    setColor(0, 255, 0);
    drawRect(55, 55, 20, 20);   // over the first square
    setColor(255, 255, 255);
    drawImage(red, 60, 60);     // over the rectangle
    setColor(0, 0, 255);
    drawLine(40, 65, 90, 65, true); // over all of them
    setColor(255, 255, 255);
    const Pixmap s = screen();
    const auto rgb = [&](int x, int y) { return std::vector<int>{at(s, x, y)[0], at(s, x, y)[1], at(s, x, y)[2]}; };
    // The points go up through the layers: (52, 52) lies in the first square alone, (57, 57) under
    // the rectangle, (62, 62) under the second square, (72, 57) in the rectangle beside that
    // square, and (66, 65) on the line. Gathering both red squares together for their texture
    // would turn (62, 62) green.
    EXPECT_EQ(rgb(52, 52), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(57, 57), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(rgb(62, 62), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(72, 57), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(rgb(66, 65), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(rgb(90, 65), (std::vector<int>{0, 0, 255})) << "end pixel of the line";
    // One pixel past the end stays black, so the line stops exactly at its end point.
    EXPECT_EQ(rgb(91, 65), (std::vector<int>{0, 0, 0}));
}

TEST_F(Batch, GatheredShapesGoOutBeforeForeignGlAndDroppedTextures) {
    // What was drawn before someone else takes GL lies under what they draw.
    setColor(255, 0, 0);
    drawRect(10, 10, 50, 50);
    setColor(255, 255, 255);
    // Asking for the context sends out what has been gathered so far, so the rectangle is in the
    // buffer before the raw GL calls below.
    ASSERT_NE(handOverGLContext(), nullptr);
    glClearColor(0, 0, 1, 1);
    // Covers the whole window in blue. A rectangle sent out later than this would lie red on top
    // of it.
    glClear(GL_COLOR_BUFFER_BIT);
    Pixmap s = screen();
    EXPECT_EQ(at(s, 30, 30)[0], 0) << "the rectangle was drawn before the foreign clear";
    EXPECT_EQ(at(s, 30, 30)[2], 255);
    // An image dropped while its quads wait still shows.
    cls();
    // The image is a temporary and its last handle is gone at the end of this line, while its quad
    // may still be waiting. The texture has to last until that quad is drawn.
    drawImage(solidImage(8, 8, 0, 255, 0), 100, 100);
    drawImage(solidImage(8, 8, 255, 0, 255), 120, 100);
    s = screen();
    EXPECT_EQ(at(s, 104, 104)[1], 255);
    EXPECT_EQ(at(s, 124, 104)[0], 255);
    EXPECT_EQ(at(s, 124, 104)[2], 255);
    // 2D between begin2D and end2D is drawn inside them, not later under a foreign projection.
    cls();
    begin2D();
    drawRect(200, 20, 6, 6);
    end2D();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // An identity projection reads the rectangle's pixel coordinates as clip space, so if it were
    // still waiting it would miss its place in the window.
    glLoadIdentity();
    // Read back while the foreign projection is still in force, before the pop; afterwards a late
    // draw could pass unnoticed.
    s = screen();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Exactly the 6 x 6 rectangle, nothing lost and nothing extra.
    EXPECT_EQ(litCount(s), 36);
    EXPECT_GT(at(s, 202, 22)[0], 200);
}

TEST_F(Batch, TextKeepsItsGlyphsWhenTheAtlasGrowsMidFrame) {
    // Latin-1 is made on loading; more glyphs than that, beyond it, must grow the atlas.
    std::string second;
    const auto add = [&](char32_t c) {
        // Two-byte UTF-8, which holds for 0x80 to 0x7FF and so for all the ranges below: 0x100
        // becomes C4 80.
        second += static_cast<char>(0xC0 | (c >> 6));
        second += static_cast<char>(0x80 | (c & 0x3F));
    };
    for (char32_t c = 0x100; c < 0x180; ++c) add(c);
    // 0x3A2 is skipped because it is an unassigned gap in the Greek capitals. The three ranges
    // give 128 + 56 + 64 = 248 characters.
    for (char32_t c = 0x391; c < 0x3CA; ++c)
        if (c != 0x3A2) add(c);
    for (char32_t c = 0x410; c < 0x450; ++c) add(c);
    const std::string first = "Ab";
    const auto draw = [&](bool readBetween) {
        // Loaded anew in both runs, so the atlas has to grow in each of them and not just in the
        // first.
        const Font font = loadFont(testsupport::sansFontPath(), 48, SMOOTHFONT); // its atlas starts small
        setFont(font);
        setBlend(ALPHABLEND);
        drawText(first, 10, 10);
        // Reading a single pixel sends out the first text before the atlas changes. Without it,
        // the quads of the first text wait while the atlas grows and must still find their glyphs
        // afterwards.
        if (readBetween) (void)grabPixmap(0, 0, 1, 1);
        const int height = font->atlas.height;
        // Half size keeps more of the long text inside the window. The glyphs are still made at
        // 48, so the atlas fills up just the same.
        setScale(0.5f, 0.5f);
        drawText(second, 10, 80);
        setScale(1, 1);
        const Pixmap p = screen();
        // Without growth the comparison would test nothing, so this makes sure it happened.
        EXPECT_GT(font->atlas.height, height) << "the second text made the atlas grow";
        setFont(nullptr);
        return p;
    };
    cls();
    // The reference: the first text is already drawn when the atlas grows.
    const Pixmap apart = draw(true);
    cls();
    const Pixmap together = draw(false);
    // Two frames without text would match as well, so check that enough is visible.
    EXPECT_GT(litCount(together), 500);
    EXPECT_EQ(differingChannels(apart, together), 0);
}

} // namespace
