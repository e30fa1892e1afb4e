// Batched image draws and edge blending in a real window (under Xvfb), read back from the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/window.h"
#include "test_support.h"

using namespace platform;
using testsupport::Rgba;

namespace {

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
            if ((cx + y) % (cell + 3) == 0) c = {255, 255, 255, 255};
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
        setColor(255, 255, 255);
        setAlpha(1);
        setBlend(MASKBLEND);
        setScale(1, 1);
        setRotation(0);
        setFont(nullptr);
        setClearColor(0, 0, 0);
        cls();
    }
    Pixmap screen() { return grabPixmap(0, 0, W, H); }
    Image strip(int flags) {
        const std::string path = dir.file("strip" + std::to_string(flags) + ".png");
        EXPECT_TRUE(testsupport::writePng(path, 4 * kCell, kCell, stripPixels()));
        Image img = loadAnimImage(path, kCell, kCell, 0, 4, flags);
        midHandleImage(img);
        return img;
    }
    testsupport::ScratchDir dir{"platform-batch"};
};

const std::uint8_t* at(const Pixmap& p, int x, int y) { return p->rgba.data() + (static_cast<std::size_t>(y) * p->width + x) * 4; }

int litCount(const Pixmap& p) {
    int n = 0;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) n += (at(p, x, y)[0] | at(p, x, y)[1] | at(p, x, y)[2]) > 30;
    return n;
}

std::vector<ImageInstance> scatteredInstances() {
    std::vector<ImageInstance> list;
    for (int i = 0; i < 60; ++i)
        list.push_back({static_cast<float>(20 + (i * 37) % 280), static_cast<float>(20 + (i * 53) % 200), i % 4,
                        static_cast<float>((i * 47) % 360)});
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
    const Case table[] = {
        {"masked nearest", MASKEDIMAGE, MASKBLEND, 255, 255, 255, 1, 1, 1},
        {"filtered alpha tinted", MASKEDIMAGE | FILTEREDIMAGE, ALPHABLEND, 255, 128, 0, 0.6f, 1, 1},
        {"scaled mirrored", MASKEDIMAGE | FILTEREDIMAGE, MASKBLEND, 200, 255, 100, 1, 1.75f, -1.25f},
        {"light blend", AUTOIMAGEFLAGS, LIGHTBLEND, 90, 90, 255, 0.8f, 2, 2},
        {"solid mipmapped", MIPMAPPEDIMAGE | FILTEREDIMAGE, SOLIDBLEND, 255, 255, 255, 1, 0.5f, 0.5f},
    };
    const auto instances = scatteredInstances();
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        Image img = strip(c.flags);
        ASSERT_TRUE(img);
        const auto setState = [&] {
            setBlend(c.blend);
            setColor(c.r, c.g, c.b);
            setAlpha(c.alpha);
            setScale(c.scaleX, c.scaleY);
        };
        cls();
        setState();
        for (const auto& in : instances) {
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
        ASSERT_GT(litCount(single), 3000) << "the single draws show";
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
    const auto cellPixel = [&](int cell, int x, int y) { return pixels[static_cast<std::size_t>(y) * 4 * kCell + cell * kCell + x]; };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const Rgba want = cellPixel(i, x, y);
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
            const std::uint8_t* got = at(s, 100 + kCell / 2 - 1 - y, 120 - kCell / 2 + x);
            same += got[0] == want.r && got[1] == want.g && got[2] == want.b;
        }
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
    for (int flags : {int(FILTEREDIMAGE), FILTEREDIMAGE | MIPMAPPEDIMAGE}) {
        Image img = loadAnimImage(path, kCell, kCell, 0, 4, flags);
        ASSERT_TRUE(img);
        midHandleImage(img);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE("flags " + std::to_string(flags) + " cell " + std::to_string(frame));
            cls();
            setBlend(SOLIDBLEND);
            setScale(5, 5);
            const std::vector<ImageInstance> one = {{160, 120, frame, 30}};
            drawImageBatch(img, one);
            setScale(1, 1);
            const Pixmap s = screen();
            int wrong = 0, shown = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint8_t* p = at(s, x, y);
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
        setClearColor(255, 0, 0);
        cls();
        setBlend(blend);
        setScale(4.5f, 4.5f);
        setRotation(20);
        drawImage(img, 160, 120);
        const std::vector<ImageInstance> more = {{60, 60, 0, 45}, {260, 180, 0, 10}};
        drawImageBatch(img, more);
        setRotation(0);
        setScale(1, 1);
        const Pixmap s = screen();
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
    const Case table[] = {
        {"smooth alpha 45", font, ALPHABLEND, 45, 1},      {"smooth mask 45", font, MASKBLEND, 45, 1},
        {"smooth alpha 30 enlarged", font, ALPHABLEND, 30, 2.5f}, {"smooth alpha -60 shrunk", font, ALPHABLEND, -60, 0.6f},
        {"built-in alpha 45 enlarged", nullptr, ALPHABLEND, 45, 3},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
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

} // namespace
