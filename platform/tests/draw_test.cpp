// Drawing state, recorded drawing, images and fonts on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/window.h"
#include "../src/internal.h"
#include "test_support.h"

using namespace platform;
using testsupport::Rgba;

class Draw : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    testsupport::ScratchDir dir{"platform-draw"};
};

TEST_F(Draw, StateReadsBackAndIsRecordedWithEachCommand) {
    setColor(10, 20, 300);
    setAlpha(0.25f);
    setBlend(ALPHABLEND);
    setScale(-1, 2);
    setRotation(90);
    int r, g, b;
    getColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 255}));
    float sx, sy;
    getScale(sx, sy);
    EXPECT_EQ(sx, -1);
    EXPECT_EQ(sy, 2);
    EXPECT_EQ(getAlpha(), 0.25f);
    EXPECT_EQ(getBlend(), ALPHABLEND);
    EXPECT_EQ(getRotation(), 90);

    drawRect(1, 2, 3, 4);
    drawLine(5, 6, 7, 8, false);
    drawText("Hallo", 9, 10);
    ASSERT_EQ(headless::drawLog().size(), 3u);
    const auto& rect = headless::drawLog()[0];
    EXPECT_EQ(rect.kind, headless::DrawCommand::Rect);
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.x2, rect.y2}), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(rect.b, 255);
    EXPECT_EQ(rect.alpha, 0.25f);
    EXPECT_EQ(rect.blend, ALPHABLEND);
    EXPECT_EQ(rect.scaleX, -1);
    EXPECT_EQ(rect.rotation, 90);
    EXPECT_FALSE(headless::drawLog()[1].lastPixel);
    EXPECT_EQ(headless::drawLog()[2].text, "Hallo");
    EXPECT_EQ(headless::drawLog()[2].font, nullptr);
}

TEST_F(Draw, AlphaZeroOrBelowDrawsNothing) {
    auto img = imageFromPixmap(std::make_shared<PixmapData>(PixmapData{2, 2, std::vector<std::uint8_t>(16, 255)}));
    for (float a : {0.0f, -0.5f}) {
        headless::clearDrawLog();
        setAlpha(a);
        drawRect(0, 0, 10, 10);
        drawLine(0, 0, 5, 5);
        drawImage(img, 0, 0);
        drawText("x", 0, 0);
        EXPECT_TRUE(headless::drawLog().empty()) << "alpha " << a;
    }
    setAlpha(1.5f);
    drawRect(0, 0, 1, 1);
    EXPECT_EQ(headless::drawLog().size(), 1u);
}

TEST_F(Draw, NullImageAndMissingFrameDrawNothing) {
    drawImage(nullptr, 1, 1);
    auto img = imageFromPixmap(std::make_shared<PixmapData>(PixmapData{1, 1, {255, 255, 255, 255}}));
    drawImage(img, 1, 1, 1);
    drawImage(img, 1, 1, -1);
    EXPECT_TRUE(headless::drawLog().empty());
    EXPECT_EQ(imageWidth(nullptr), 0);
    EXPECT_EQ(imageFrames(nullptr), 0);
}

TEST_F(Draw, ClsFlipAndGrabAreRecorded) {
    openWindow(720, 340, 0, 60);
    EXPECT_EQ(headless::windowOpenCount(), 1);
    EXPECT_EQ(windowWidth(), 720);
    setClearColor(255, 255, 255);
    cls();
    flip();
    flip(0);
    Pixmap p = grabPixmap(3, 4, 30, 40);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 30);
    EXPECT_EQ(p->height, 40);
    EXPECT_EQ(p->rgba.size(), 30u * 40u * 4u);
    const auto& log = headless::drawLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, headless::DrawCommand::Cls);
    EXPECT_EQ(log[0].r, 255);
    EXPECT_EQ(log[1].sync, -1);
    EXPECT_EQ(log[2].sync, 0);
    EXPECT_EQ(log[3].kind, headless::DrawCommand::Grab);
}

TEST_F(Draw, PngCellsMaskAndHandles) {
    // A 3 x 2 strip of 4 x 4 cells; cell i is grey level 10 * (i + 1), with a black corner.
    const int cw = 4, ch = 4;
    std::vector<Rgba> px(static_cast<std::size_t>(12 * 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const int cell = (y / ch) * 3 + x / cw;
            const auto v = static_cast<unsigned char>(10 * (cell + 1));
            px[static_cast<std::size_t>(y * 12 + x)] = (x % cw == 0 && y % ch == 0) ? Rgba{0, 0, 0, 255} : Rgba{v, v, v, 255};
        }
    const std::string path = dir.file("strip.png");
    ASSERT_TRUE(testsupport::writePng(path, 12, 8, px));

    Image img = loadAnimImage(path, cw, ch, 2, 3);
    ASSERT_TRUE(img);
    EXPECT_EQ(imageWidth(img), 4);
    EXPECT_EQ(imageHeight(img), 4);
    EXPECT_EQ(imageFrames(img), 3);
    for (int f = 0; f < 3; ++f) {
        const auto& cell = *img->cells[static_cast<std::size_t>(f)];
        EXPECT_EQ(cell.rgba[4 * 5], 10 * (f + 3)) << "frame " << f << " is cell " << f + 2;
        EXPECT_EQ(cell.rgba[3], 0) << "black is transparent with the automatic flags";
        EXPECT_EQ(cell.rgba[4 * 5 + 3], 255);
    }
    Image unmasked = loadImage(path, FILTEREDIMAGE);
    ASSERT_TRUE(unmasked);
    EXPECT_EQ(unmasked->cells[0]->rgba[3], 255);
    EXPECT_EQ(imageWidth(unmasked), 12);

    EXPECT_EQ(imageHandleX(img), 0);
    midHandleImage(img);
    EXPECT_EQ(imageHandleX(img), 2);
    EXPECT_EQ(imageHandleY(img), 2);
    setImageHandle(img, 1, 3);
    EXPECT_EQ(imageHandleY(img), 3);
    autoMidHandle(true);
    Image centred = loadImage(path);
    EXPECT_EQ(imageHandleX(centred), 6);
    EXPECT_EQ(imageHandleY(centred), 4);
}

TEST_F(Draw, TooFewCellsIsReported) {
    const std::string path = dir.file("small.png");
    ASSERT_TRUE(testsupport::writePng(path, 8, 4, testsupport::solid(8, 4, {255, 0, 0, 255})));
    testing::internal::CaptureStderr();
    Image img = loadAnimImage(path, 4, 4, 1, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(img);
    EXPECT_NE(err.find("small.png"), std::string::npos) << err;
}

TEST_F(Draw, BackslashPathsLoad) {
    std::filesystem::create_directories(dir.path / "Data" / "gfx");
    const std::string path = (dir.path / "Data" / "gfx" / "Cursor.png").string();
    ASSERT_TRUE(testsupport::writePng(path, 2, 2, testsupport::solid(2, 2, {9, 9, 9, 255})));
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    Image img = loadImage("Data\\gfx\\Cursor.png");
    std::filesystem::current_path(here);
    EXPECT_TRUE(img);
}

TEST_F(Draw, BuiltInFontMeasuresAndIsCurrentWithoutAFont) {
    EXPECT_EQ(getFont(), nullptr);
    const int w1 = textWidth("A");
    EXPECT_GT(w1, 0);
    EXPECT_EQ(textWidth("AAAA"), 4 * w1);
    EXPECT_EQ(textWidth("ÄÖÜäöüß°"), 8 * w1) << "every German letter has a glyph of its own width";
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_GT(textHeight("x"), 8);
}

TEST_F(Draw, TrueTypeFontMeasuresRealWidths) {
    Font f = loadFont(testsupport::sansFontPath(), 18);
    ASSERT_TRUE(f);
    setFont(f);
    EXPECT_EQ(getFont(), f);
    const int wI = textWidth("i"), wW = textWidth("W");
    EXPECT_GT(wW, wI) << "proportional widths";
    EXPECT_EQ(textWidth("Wi"), wW + wI);
    EXPECT_GT(textWidth("ä"), 0);
    EXPECT_EQ(textWidth("ä"), textWidth("a")) << "Liberation Sans draws ä on the advance of a";
    EXPECT_GE(textHeight(""), 18);
    EXPECT_LE(textHeight(""), 24);
    drawText("Rätselspiel", 0, 0);
    EXPECT_EQ(headless::drawLog().back().font, f.get());
    setFont(nullptr);
    EXPECT_EQ(getFont(), nullptr);
    EXPECT_EQ(headless::drawLog().back().font, f.get());
}

TEST_F(Draw, GlyphsAreRasterisedOnceNotPerFrame) {
    Font f = loadFont(testsupport::sansFontPath(), 18);
    ASSERT_TRUE(f);
    setFont(f);
    drawText("Rätselspiel €", 0, 0); // € is outside the up-front set
    const unsigned version = f->atlasVersion;
    for (int frame = 0; frame < 10; ++frame) {
        drawText("Rätselspiel €", 0, 0);
        (void)textWidth("Rätselspiel €");
    }
    EXPECT_EQ(f->atlasVersion, version);
}
