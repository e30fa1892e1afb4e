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

// Checks drawing against a command log kept by the headless backend: a test sets state, draws,
// then reads back what was recorded. Colour, alpha, blend, scale, rotation and font are set
// through free functions and outlive a single call, so the backend is reset before each test and
// log entries can be counted from zero. Image tests write small PNG files into the scratch folder,
// load them and look at the decoded cells. The last tests go below the public calls and inspect
// texels and glyph boxes directly.
class Draw : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    testsupport::ScratchDir dir{"platform-draw"};
};

TEST_F(Draw, StateReadsBackAndIsRecordedWithEachCommand) {
    // Colour channels are clamped to 0..255, so the blue of 300 reads back as 255 and is also
    // recorded as 255.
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

    // The state must be set before these calls, because each command stores the values current at
    // the moment it is drawn.
    drawRect(1, 2, 3, 4);
    drawLine(5, 6, 7, 8, false);
    drawText("Hallo", 9, 10);
    ASSERT_EQ(headless::drawLog().size(), 3u);
    const auto& rect = headless::drawLog()[0];
    EXPECT_EQ(rect.kind, headless::DrawCommand::Rect);
    // For a rectangle, x2 and y2 hold the third and fourth arguments as passed: 3 and 4, not the
    // far corner 1 + 3 and 2 + 4.
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.x2, rect.y2}), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(rect.b, 255);
    EXPECT_EQ(rect.alpha, 0.25f);
    EXPECT_EQ(rect.blend, ALPHABLEND);
    EXPECT_EQ(rect.scaleX, -1);
    EXPECT_EQ(rect.rotation, 90);
    EXPECT_FALSE(headless::drawLog()[1].lastPixel);
    EXPECT_EQ(headless::drawLog()[2].text, "Hallo");
    // No font was set, and the command records that as a null font even though the text is still
    // drawn.
    EXPECT_EQ(headless::drawLog()[2].font, nullptr);
}

TEST_F(Draw, AlphaZeroOrBelowDrawsNothing) {
    // 2 x 2 texels of 4 bytes each make 16 bytes, so this is a fully opaque white image; only the
    // alpha state can suppress it.
    auto img = imageFromPixmap(std::make_shared<PixmapData>(PixmapData{2, 2, std::vector<std::uint8_t>(16, 255)}));
    for (float a : {0.0f, -0.5f}) {
        // Emptied on each pass, so a stray command is blamed on the alpha that let it through.
        headless::clearDrawLog();
        setAlpha(a);
        drawRect(0, 0, 10, 10);
        drawLine(0, 0, 5, 5);
        drawImage(img, 0, 0);
        drawText("x", 0, 0);
        EXPECT_TRUE(headless::drawLog().empty()) << "alpha " << a;
    }
    // Alpha above 1 is accepted and still draws; only values at or below zero suppress a command.
    setAlpha(1.5f);
    drawRect(0, 0, 1, 1);
    EXPECT_EQ(headless::drawLog().size(), 1u);
}

TEST_F(Draw, NullImageAndMissingFrameDrawNothing) {
    drawImage(nullptr, 1, 1);
    auto img = imageFromPixmap(std::make_shared<PixmapData>(PixmapData{1, 1, {255, 255, 255, 255}}));
    // The image has one frame, so 0 is the only valid index; 1 is just past the end and -1 just
    // before the start.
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
    // The argument of flip is recorded as sync: a plain flip() gives -1 and flip(0) gives 0.
    flip(0);
    Pixmap p = grabPixmap(3, 4, 30, 40);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 30);
    EXPECT_EQ(p->height, 40);
    EXPECT_EQ(p->rgba.size(), 30u * 40u * 4u);
    const auto& log = headless::drawLog();
    // Four entries are cls, two flips and the grab; opening the window and setting the clear
    // colour add none.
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
            // Cells are numbered row by row, three to a row: x = 5, y = 6 lies in cell 1 * 3 + 1 =
            // 4, whose grey is 50.
            const int cell = (y / ch) * 3 + x / cw;
            const auto v = static_cast<unsigned char>(10 * (cell + 1));
            px[static_cast<std::size_t>(y * 12 + x)] = (x % cw == 0 && y % ch == 0) ? Rgba{0, 0, 0, 255} : Rgba{v, v, v, 255};
        }
    const std::string path = dir.file("strip.png");
    ASSERT_TRUE(testsupport::writePng(path, 12, 8, px));

    // Starts at cell 2 and takes 3 cells, so frames 0, 1 and 2 are cells 2, 3 and 4 with greys 30,
    // 40 and 50. The range runs over the end of the first row, which checks the wrap to the
    // second.
    Image img = loadAnimImage(path, cw, ch, 2, 3);
    ASSERT_TRUE(img);
    EXPECT_EQ(imageWidth(img), 4);
    EXPECT_EQ(imageHeight(img), 4);
    EXPECT_EQ(imageFrames(img), 3);
    for (int f = 0; f < 3; ++f) {
        const auto& cell = *img->cells[static_cast<std::size_t>(f)];
        // Texel 5 of a 4-wide cell is (1, 1), clear of the black corner; 4 * 5 is the offset of
        // its red byte. Frame 0 must give 10 * 3 = 30.
        EXPECT_EQ(cell.rgba[4 * 5], 10 * (f + 3)) << "frame " << f << " is cell " << f + 2;
        EXPECT_EQ(cell.rgba[3], 0) << "black is transparent with the automatic flags";
        EXPECT_EQ(cell.rgba[4 * 5 + 3], 255);
    }
    // Flags given explicitly replace the automatic ones, and FILTEREDIMAGE alone does not mask, so
    // the black corner keeps alpha 255.
    Image unmasked = loadImage(path, FILTEREDIMAGE);
    ASSERT_TRUE(unmasked);
    EXPECT_EQ(unmasked->cells[0]->rgba[3], 255);
    EXPECT_EQ(imageWidth(unmasked), 12);

    EXPECT_EQ(imageHandleX(img), 0);
    midHandleImage(img);
    // The handle is the middle of one cell, 4 / 2, not of the whole 12 x 8 strip.
    EXPECT_EQ(imageHandleX(img), 2);
    EXPECT_EQ(imageHandleY(img), 2);
    setImageHandle(img, 1, 3);
    EXPECT_EQ(imageHandleY(img), 3);
    // This setting takes effect at load time: the next image, loaded whole at 12 x 8, starts with
    // its handle at 6, 4.
    autoMidHandle(true);
    Image centred = loadImage(path);
    EXPECT_EQ(imageHandleX(centred), 6);
    EXPECT_EQ(imageHandleY(centred), 4);
}

TEST_F(Draw, TooFewCellsIsReported) {
    const std::string path = dir.file("small.png");
    ASSERT_TRUE(testsupport::writePng(path, 8, 4, testsupport::solid(8, 4, {255, 0, 0, 255})));
    testing::internal::CaptureStderr();
    // An 8 x 4 picture holds cells 0 and 1 only. Two cells from cell 1 on would need cell 2, so
    // the whole load fails instead of returning a shorter image.
    Image img = loadAnimImage(path, 4, 4, 1, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(img);
    // The message has to name the file, since the caller only gets a null image back.
    EXPECT_NE(err.find("small.png"), std::string::npos) << err;
}

TEST_F(Draw, BackslashPathsLoad) {
    std::filesystem::create_directories(dir.path / "Data" / "gfx");
    const std::string path = (dir.path / "Data" / "gfx" / "Cursor.png").string();
    ASSERT_TRUE(testsupport::writePng(path, 2, 2, testsupport::solid(2, 2, {9, 9, 9, 255})));
    const auto here = std::filesystem::current_path();
    // The path under test is relative, so the working directory is moved for the load. It belongs
    // to the whole process and is put back before the check, so a failing check cannot leave it
    // changed.
    std::filesystem::current_path(dir.path);
    Image img = loadImage("Data\\gfx\\Cursor.png");
    std::filesystem::current_path(here);
    EXPECT_TRUE(img);
}

TEST_F(Draw, BuiltInFontMeasuresAndIsCurrentWithoutAFont) {
    EXPECT_EQ(getFont(), nullptr);
    const int w1 = textWidth("A");
    EXPECT_GE(w1, 8) << "cells of at least 8 x 16 pixels";
    EXPECT_EQ(textWidth("AAAA"), 4 * w1);
    // These eight characters take two bytes each in UTF-8, so measuring by bytes would give 16
    // cells instead of 8.
    EXPECT_EQ(textWidth("ÄÖÜäöüß°"), 8 * w1) << "every German letter has a glyph of its own width";
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_GE(textHeight("x"), 16);
}

TEST_F(Draw, TrueTypeFontMeasuresRealWidths) {
    Font f = loadFont(testsupport::sansFontPath(), 18);
    ASSERT_TRUE(f);
    setFont(f);
    EXPECT_EQ(getFont(), f);
    const int wI = textWidth("i"), wW = textWidth("W");
    EXPECT_GT(wW, wI) << "proportional widths";
    // Widths add up exactly: no kerning is applied between the two letters.
    EXPECT_EQ(textWidth("Wi"), wW + wI);
    EXPECT_GT(textWidth("ä"), 0);
    EXPECT_EQ(textWidth("ä"), textWidth("a")) << "Liberation Sans draws ä on the advance of a";
    // An empty string still has the height of a line, which for size 18 may lie between 18 and 24
    // pixels.
    EXPECT_GE(textHeight(""), 18);
    EXPECT_LE(textHeight(""), 24);
    drawText("Rätselspiel", 0, 0);
    EXPECT_EQ(headless::drawLog().back().font, f.get());
    setFont(nullptr);
    EXPECT_EQ(getFont(), nullptr);
    // The logged command keeps the font it was drawn with; changing the current font later does
    // not rewrite it.
    EXPECT_EQ(headless::drawLog().back().font, f.get());
}

TEST_F(Draw, GlyphsAreRasterisedOnceNotPerFrame) {
    Font f = loadFont(testsupport::sansFontPath(), 18);
    ASSERT_TRUE(f);
    setFont(f);
    drawText("Rätselspiel €", 0, 0); // € is outside the up-front set
    // Read after the first draw, when the glyph for € has already been added; from here on the
    // same text must leave the atlas unchanged.
    const unsigned version = f->atlasVersion;
    for (int frame = 0; frame < 10; ++frame) {
        drawText("Rätselspiel €", 0, 0);
        (void)textWidth("Rätselspiel €");
    }
    EXPECT_EQ(f->atlasVersion, version);
}

TEST_F(Draw, BatchRecordsEachInstanceLikeASingleDrawInOrder) {
    const std::string path = dir.file("strip.png");
    ASSERT_TRUE(testsupport::writePng(path, 12, 4, testsupport::solid(12, 4, {200, 100, 50, 255})));
    Image strip = loadAnimImage(path, 4, 4, 0, 3);
    ASSERT_EQ(imageFrames(strip), 3);
    setColor(10, 20, 30);
    setAlpha(0.5f);
    setBlend(ALPHABLEND);
    setScale(2, -1);
    // Differs from each rotation in the table, so a recorded rotation that matches can only have
    // come from the instance.
    setRotation(33);
    struct Want {
        ImageInstance in;
        bool drawn;
    };
    // The fields are x, y, frame and rotation. The strip has frames 0 to 2, so frames 3 and -1 are
    // skipped without ending the batch, leaving four commands.
    const Want table[] = {
        {{5, 6, 2, 90}, true},   {{-1, 0, 0, 0}, true},     {{7, 8, 3, 45}, false}, // frame past the end
        {{1, 2, -1, 10}, false}, {{9.5f, 3.25f, 1, -30}, true}, {{0, 0, 2, 359}, true},
    };
    std::vector<ImageInstance> instances;
    for (const auto& w : table) instances.push_back(w.in);
    drawImageBatch(strip, instances);

    // Walks the log in step with the drawn rows only, so a skipped instance must leave no gap and
    // the order must match.
    std::size_t k = 0;
    const auto& log = headless::drawLog();
    for (const auto& w : table) {
        if (!w.drawn) continue;
        ASSERT_LT(k, log.size());
        const auto& c = log[k++];
        EXPECT_EQ(c.kind, headless::DrawCommand::Image);
        EXPECT_EQ(c.image, strip.get());
        EXPECT_EQ(c.frame, w.in.frame);
        EXPECT_EQ(c.x, w.in.x);
        EXPECT_EQ(c.y, w.in.y);
        EXPECT_EQ(c.rotation, w.in.rotation);
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{10, 20, 30}));
        EXPECT_EQ(c.alpha, 0.5f);
        EXPECT_EQ(c.blend, ALPHABLEND);
        EXPECT_EQ(c.scaleX, 2);
        EXPECT_EQ(c.scaleY, -1);
    }
    // Catches surplus commands after the last expected one, which the loop would not notice.
    EXPECT_EQ(k, log.size());
    EXPECT_EQ(getRotation(), 33) << "the batch leaves the current rotation alone";

    headless::clearDrawLog();
    drawImageBatch(nullptr, instances);
    drawImageBatch(strip, {});
    // Set last, because a zero alpha earlier would hide a command wrongly drawn for the null image
    // or the empty list.
    setAlpha(0);
    drawImageBatch(strip, instances);
    EXPECT_TRUE(headless::drawLog().empty());
}

TEST_F(Draw, TransparentTexelsTakeTheColourOfTheNearestVisibleOne) {
    // Rows of texels: '.' transparent black, letters visible colours.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> want; // colours expected afterwards (transparent ones included)
    };
    // In the first case texel 1 is one step from R and two from G, so it takes red, and texel 2
    // takes green. With nothing visible there is no colour to take and the texels stay black.
    const Case table[] = {
        {"row", {"R..G"}, {"RRGG"}},
        {"left edge", {"...B"}, {"BBBB"}},
        {"column", {"R", ".", "."}, {"R", "R", "R"}},
        {"ring", {"...", ".G.", "..."}, {"GGG", "GGG", "GGG"}},
        {"nothing visible", {"..", ".."}, {"..", ".."}},
        {"all visible", {"RG", "BR"}, {"RG", "BR"}},
    };
    const auto colour = [](char c) -> Rgba {
        switch (c) {
        case 'R': return {255, 0, 0, 255};
        case 'G': return {0, 255, 0, 255};
        // Half transparent on purpose: a texel with partial alpha counts as visible, spreads its
        // colour and keeps its own alpha of 128.
        case 'B': return {0, 0, 255, 128};
        default: return {0, 0, 0, 0};
        }
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        PixmapData pix;
        pix.height = static_cast<int>(c.rows.size());
        pix.width = static_cast<int>(c.rows[0].size());
        for (const auto& row : c.rows)
            for (char ch : row) {
                const Rgba px = colour(ch);
                pix.rgba.insert(pix.rgba.end(), {px.r, px.g, px.b, px.a});
            }
        detail::bleedTransparent(pix);
        for (int y = 0; y < pix.height; ++y)
            for (int x = 0; x < pix.width; ++x) {
                const std::uint8_t* got = pix.rgba.data() + (static_cast<std::size_t>(y) * pix.width + x) * 4;
                const Rgba want = colour(c.want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
                // Only colour may spread. The alpha is compared with the one from before, so a
                // filled texel such as the second in "R..G" must end as 255, 0, 0 with alpha 0.
                const Rgba before = colour(c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
                EXPECT_EQ((std::vector<int>{got[0], got[1], got[2], got[3]}),
                          (std::vector<int>{want.r, want.g, want.b, before.a}))
                    << "texel " << x << "," << y;
            }
    }
}

TEST_F(Draw, FontAtlasesAreWhiteWithCoverageInAlpha) {
    Font f = loadFont(testsupport::sansFontPath(), 24, SMOOTHFONT);
    ASSERT_TRUE(f);
    // textWidth measures with the current font, so this must come first for the € to be added to
    // the atlas of this font.
    setFont(f);
    (void)textWidth("€"); // grows the atlas after loading
    for (const FontData* font : {f.get(), &detail::builtinFont()}) {
        const auto& a = font->atlas;
        ASSERT_EQ(a.rgba.size(), static_cast<std::size_t>(a.width) * a.height * 4);
        // Both counts must end above zero; otherwise an atlas left blank, or one filled solid,
        // would pass the colour check.
        std::size_t clear = 0, inked = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
            ASSERT_EQ((std::vector<int>{a.rgba[i], a.rgba[i + 1], a.rgba[i + 2]}), (std::vector<int>{255, 255, 255}))
                << "texel " << i / 4 << " of " << (font == f.get() ? "the loaded font" : "the built-in font");
            (a.rgba[i + 3] == 0 ? clear : inked)++;
        }
        EXPECT_GT(clear, 0u);
        EXPECT_GT(inked, 0u);
    }
}

TEST_F(Draw, GlyphsKeepTwoClearTexelsFromEachOther) {
    Font f = loadFont(testsupport::sansFontPath(), 30, SMOOTHFONT);
    ASSERT_TRUE(f);
    for (const FontData* font : {f.get(), &detail::builtinFont()}) {
        SCOPED_TRACE(font == f.get() ? "the loaded font" : "the built-in font");
        // Glyphs without a box, such as a space, occupy no texels and are left out.
        std::vector<const Glyph*> inked;
        for (const auto& [code, g] : font->glyphs)
            if (g.width > 0 && g.height > 0) inked.push_back(&g);
        // Guards the pair check below, which would pass without testing anything on an almost
        // empty list.
        ASSERT_GT(inked.size(), 100u);
        for (std::size_t i = 0; i < inked.size(); ++i) {
            const Glyph& a = *inked[i];
            // The gap of two texels also applies towards the four edges of the atlas.
            EXPECT_GE(a.x, 2);
            EXPECT_GE(a.y, 2);
            EXPECT_LE(a.x + a.width + 2, font->atlas.width);
            EXPECT_LE(a.y + a.height + 2, font->atlas.height);
            for (std::size_t j = i + 1; j < inked.size(); ++j) {
                const Glyph& b = *inked[j];
                // Two boxes are apart if a gap of two texels separates them on at least one axis.
                // A glyph at x = 2 with width 10 ends at 12, so a neighbour in the same row may
                // start at 14 but not at 13.
                const bool apart = a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x || a.y + a.height + 2 <= b.y ||
                                   b.y + b.height + 2 <= a.y;
                ASSERT_TRUE(apart) << "glyph boxes too close: " << i << " and " << j;
            }
        }
    }
}
