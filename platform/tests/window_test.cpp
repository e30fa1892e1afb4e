// The SDL backend in a real window (under Xvfb): pixels read back from the back buffer.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/app.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/gl_hooks.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "test_support.h"

using namespace platform;
using testsupport::Rgba;

namespace {

constexpr int W = 400, H = 200;

// The edges start inverted, so the first picked pixel sets all four through min and max. An empty
// box keeps these start values, so check empty() before trusting an edge. Because x1 and y1 are
// inclusive, the width is x1 - x0 + 1.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // x1, y1 inclusive
    int count = 0;
    bool empty() const { return count == 0; }
};

// Rows lie one after another without padding, four bytes a pixel: in a pixmap 8 wide, pixel (2, 1)
// starts at byte (1 * 8 + 2) * 4 = 40. The caller keeps x and y inside the pixmap.
const std::uint8_t* at(const Pixmap& p, int x, int y) { return p->rgba.data() + (static_cast<std::size_t>(y) * p->width + x) * 4; }

// Bounding box of the pixels a predicate picks.
Box inkBox(const Pixmap& p, const std::function<bool(const std::uint8_t*)>& pick) {
    Box b;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x)
            if (pick(at(p, x, y))) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

// One channel above 40 is enough, so faint smoothed edges count as ink too. This only separates
// ink from background when the background is near black.
bool lit(const std::uint8_t* px) { return px[0] > 40 || px[1] > 40 || px[2] > 40; }
// Ink at half coverage or more: where a smoothed glyph's edge really lies.
bool halfLit(const std::uint8_t* px) { return px[0] > 127 || px[1] > 127 || px[2] > 127; }

// With the default flags black is the mask colour, so a black image needs other flags to be seen.
Image solidImage(int w, int h, Rgba c, int flags = AUTOIMAGEFLAGS) {
    auto pix = std::make_shared<PixmapData>();
    pix->width = w;
    pix->height = h;
    for (int i = 0; i < w * h; ++i) pix->rgba.insert(pix->rgba.end(), {c.r, c.g, c.b, c.a});
    return imageFromPixmap(pix, flags);
}

// One window serves the whole suite, so GL state changed by one test can reach the next.
// WindowText inherits the suite set-up, and gtest runs that once more for its own suite.
class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The message box test searches for the window by this exact title, so both strings have
        // to change together.
        setAppTitle("Fenstertest");
        openWindow(W, H, 0, 60);
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test draws
        // without a window.
        ASSERT_TRUE(windowOpen());
        testsupport::freshFrame();
    }
    Pixmap screen() { return grabPixmap(0, 0, W, H); }
};

TEST_F(Window, ImageWithCentredHandleIsCentredOnThePoint) {
    Image img = solidImage(10, 6, {255, 0, 0, 255});
    midHandleImage(img);
    drawImage(img, 50, 40);
    const Box b = inkBox(screen(), [](const std::uint8_t* p) { return p[0] > 200 && p[1] < 50; });
    // The handle of a 10 x 6 image is (5, 3), so drawing at (50, 40) covers x from 45 to 54 and y
    // from 37 to 42. The count of 60 also shows that the inside has no holes.
    EXPECT_EQ(b.x0, 45);
    EXPECT_EQ(b.x1, 54);
    EXPECT_EQ(b.y0, 37);
    EXPECT_EQ(b.y1, 42);
    EXPECT_EQ(b.count, 60);
}

TEST_F(Window, MaskedBlackIsTransparent) {
    // Blue tells the two outcomes apart: a transparent pixel reads 255 in the blue channel, a
    // drawn black one reads 0.
    setClearColor(0, 0, 255);
    cls();
    // Left half black, right half green; near-black (1, 1, 1) must stay.
    auto pix = std::make_shared<PixmapData>();
    pix->width = 8;
    pix->height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgba c = x < 4 ? Rgba{0, 0, 0, 255} : x < 6 ? Rgba{0, 255, 0, 255} : Rgba{1, 1, 1, 255};
            pix->rgba.insert(pix->rgba.end(), {c.r, c.g, c.b, c.a});
        }
    // Masking has to hold under both blend modes. The second pass draws over the first without
    // clearing, which is fine because both draw the same picture in the same places.
    for (int blend : {MASKBLEND, ALPHABLEND}) {
        setBlend(blend);
        drawImage(imageFromPixmap(pix), 20, 20);                 // automatic flags: masked
        drawImage(imageFromPixmap(pix, FILTEREDIMAGE), 40, 20); // not masked
        Pixmap s = screen();
        // The image starts at x = 20, so x = 21 samples column 1 (black), 25 column 5 (green) and
        // 27 column 7 (near-black).
        EXPECT_EQ(at(s, 21, 21)[2], 255) << "masked black shows the blue behind, blend " << blend;
        EXPECT_EQ(at(s, 21, 21)[0], 0);
        EXPECT_EQ(at(s, 25, 21)[1], 255);
        EXPECT_LE(at(s, 27, 21)[2], 2) << "(1, 1, 1) is not the mask colour";
        EXPECT_EQ(at(s, 41, 21)[2], 0) << "unmasked black is drawn";
    }
}

TEST_F(Window, HalfAlphaBlends) {
    setClearColor(0, 0, 0);
    cls();
    setBlend(ALPHABLEND);
    setAlpha(0.5f);
    setColor(255, 255, 255);
    drawRect(10, 10, 20, 20);
    setAlpha(0);
    drawRect(40, 10, 20, 20);
    setAlpha(2);
    drawRect(70, 10, 20, 20);
    Pixmap s = screen();
    // White at half alpha over black gives 255 * 0.5 = 127.5, and the tolerance allows for
    // rounding either way.
    EXPECT_NEAR(at(s, 15, 15)[0], 128, 2);
    EXPECT_EQ(at(s, 45, 15)[0], 0) << "alpha 0 draws nothing";
    EXPECT_EQ(at(s, 75, 15)[0], 255) << "alpha above 1 is opaque";
}

TEST_F(Window, ScaleMinusOneMirrors) {
    auto pix = std::make_shared<PixmapData>();
    pix->width = 10;
    pix->height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) pix->rgba.insert(pix->rgba.end(), {static_cast<std::uint8_t>(x == 0 ? 255 : 0), 200, 0, 255});
    // Flags of 0 leave out masking and filtering, so the single red column keeps hard edges and
    // can be located to the pixel.
    Image img = imageFromPixmap(pix, 0);
    setScale(-1, 1);
    drawImage(img, 100, 50);
    Pixmap s = screen();
    const Box all = inkBox(s, lit);
    // The handle is the left edge here, so a scale of -1 extends the ten columns leftwards from x
    // = 100: they cover 90 to 99, with column 0 at 99.
    EXPECT_EQ(all.x0, 90);
    EXPECT_EQ(all.x1, 99);
    const Box red = inkBox(s, [](const std::uint8_t* p) { return p[0] > 200; });
    EXPECT_EQ(red.x0, 99) << "the first column lands on the right";
    EXPECT_EQ(red.x1, 99);
}

TEST_F(Window, LineWithLastPixelSetsItsEndPixel) {
    drawLine(10, 10, 30, 10, true);
    drawLine(10, 20, 30, 20, false);
    drawLine(50, 10, 50, 30, true);
    Pixmap s = screen();
    EXPECT_TRUE(lit(at(s, 10, 10)));
    EXPECT_TRUE(lit(at(s, 30, 10))) << "end pixel with the option";
    EXPECT_FALSE(lit(at(s, 31, 10)));
    EXPECT_TRUE(lit(at(s, 10, 20)));
    EXPECT_FALSE(lit(at(s, 30, 20))) << "end pixel left out without it";
    EXPECT_TRUE(lit(at(s, 50, 30)));
    // From 10 to 30 inclusive is 21 pixels, and 20 without the end pixel. The total of 62 also
    // catches stray pixels that the single probes would miss.
    EXPECT_EQ(inkBox(s, lit).count, 21 + 20 + 21);
}

TEST_F(Window, OnePixelHighRectangleCoversExactly360Pixels) {
    drawRect(0, 0, 360, 1);
    // The count and the box work together: the count alone would accept pixels in a wrong row, the
    // box alone would accept gaps.
    const Box b = inkBox(screen(), lit);
    EXPECT_EQ(b.count, 360);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.x1, 359);
    EXPECT_EQ(b.y0, 0);
    EXPECT_EQ(b.y1, 0);
}

TEST_F(Window, ColourTintsImages) {
    Image img = solidImage(4, 4, {255, 255, 255, 255});
    // A white image multiplied by the colour gives the colour itself, so the tint can be read back
    // directly.
    setColor(255, 0, 128);
    drawImage(img, 5, 5);
    const Pixmap shot = screen(); // kept alive: `at` points into it
    const auto* p = at(shot, 6, 6);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 1);
}

TEST_F(Window, NullImageAndMissingFontAreHarmless) {
    // Only the two loads run while stderr is captured, so the two newlines expected below mean one
    // line of complaint for each failed load.
    testing::internal::CaptureStderr();
    Image none = loadImage("/nonexistent/Data/gfx/Cursor.png");
    Font noFont = loadFont("/nonexistent/arial.ttf", 18);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(none);
    EXPECT_FALSE(noFont);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    drawImage(none, 50, 50);
    EXPECT_TRUE(inkBox(screen(), lit).empty()) << "a null image draws nothing";
    setFont(noFont);
    drawText("Hallo", 50, 50);
    const Box b = inkBox(screen(), lit);
    EXPECT_FALSE(b.empty()) << "the built-in font draws";
    // x1 is inclusive, so x1 + 1 - 50 is the distance from the drawing point to the right edge of
    // the ink. It may differ a little from the advance, which includes the blank space beside the
    // last letter.
    EXPECT_NEAR(b.x1 + 1 - 50, textWidth("Hallo"), 2);
}

struct FontCase {
    const char* name;
    bool builtin;
};

// Runs each text test once with the built-in font and once with a loaded one. For the built-in
// case `font` stays null, and setFont takes null as the built-in font.
class WindowText : public Window, public ::testing::WithParamInterface<FontCase> {
protected:
    void SetUp() override {
        Window::SetUp();
        setBlend(ALPHABLEND);
        if (!GetParam().builtin) {
            font = loadFont(testsupport::sansFontPath(), 18);
            ASSERT_TRUE(font);
        }
        setFont(font);
    }
    Font font;
};

TEST_P(WindowText, InkStartsAtTheTopLeftCorner) {
    drawText("H", 30, 20);
    const Box b = inkBox(screen(), lit);
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x0, 30);
    EXPECT_LE(b.x0, 33);
    EXPECT_GE(b.y0, 20);
    EXPECT_LE(b.y0, 20 + textHeight("H") / 3) << "capitals start just under the ascender line";
    EXPECT_LT(b.y1, 20 + textHeight("H"));
}

TEST_P(WindowText, RenderedAdvanceEqualsMeasuredWidth) {
    const std::string word = "Wasserhahn";
    drawText(word + "l", 10, 30);
    Pixmap together = screen();
    cls();
    drawText(word, 10, 30);
    // The last letter is placed by hand at the measured end of the word. The two pictures agree
    // only if drawing advances the pen by exactly what textWidth reports.
    drawText("l", 10.0f + static_cast<float>(textWidth(word)), 30);
    Pixmap apart = screen();
    int differing = 0;
    // This compares channel bytes, not pixels, and ignores differences up to 8 so that rounding in
    // the blend does not count.
    for (std::size_t i = 0; i < together->rgba.size(); ++i)
        differing += std::abs(together->rgba[i] - apart->rgba[i]) > 8;
    EXPECT_EQ(differing, 0);
    const Box b = inkBox(together, lit);
    EXPECT_NEAR(b.x1 + 1 - 10, textWidth(word + "l"), 3);
}

TEST_P(WindowText, UmlautIsDrawn) {
    drawText("Rätselspiel", 10, 30);
    Pixmap with = screen();
    cls();
    drawText("Ratselspiel", 10, 30);
    Pixmap without = screen();
    // The second letter lies between these two columns, so a difference outside them would mean
    // that the umlaut moved its neighbours.
    const int a0 = 10 + textWidth("R"), a1 = 10 + textWidth("Rä");
    // Only x0, x1, y1 and count are filled in below; y0 keeps its start value and must not be
    // read.
    Box diff;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (std::abs(at(with, x, y)[0] - at(without, x, y)[0]) > 40) {
                diff.x0 = std::min(diff.x0, x);
                diff.x1 = std::max(diff.x1, x);
                diff.y1 = std::max(diff.y1, y);
                ++diff.count;
            }
    ASSERT_GT(diff.count, 1) << "the dots of the ä";
    EXPECT_GE(diff.x0, a0 - 1);
    EXPECT_LE(diff.x1, a1);
    EXPECT_LT(diff.y1, 30 + textHeight("ä") / 2) << "the difference is above the letter";
}

TEST_P(WindowText, ScaleAndRotationActAboutTheTopLeftCorner) {
    setScale(2, 2);
    drawText("H", 100, 50);
    const Box big = inkBox(screen(), halfLit);
    setScale(1, 1);
    cls();
    drawText("H", 100, 50);
    const Box small = inkBox(screen(), halfLit);
    // If scaling acts about the drawing point, the ink's distance from it doubles: ink starting at
    // 101 unscaled should start near 102 when scaled by 2.
    EXPECT_NEAR(big.x0 - 100, 2 * (small.x0 - 100), 2);
    EXPECT_NEAR(big.y1 - big.y0, 2 * (small.y1 - small.y0), 2);
    cls();
    setRotation(90);
    drawText("H", 100, 50);
    // A clockwise quarter turn sends the text's rightward direction down and its downward
    // direction left, so the ink must lie left of x = 100 and below y = 50.
    const Box turned = inkBox(screen(), lit);
    EXPECT_LE(turned.x1, 100) << "turned clockwise, the text hangs to the left of the point";
    EXPECT_GE(turned.y0, 50);
}

// The case name becomes part of the test name, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fonts, WindowText, ::testing::Values(FontCase{"builtin", true}, FontCase{"sans18", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The games draw the built-in font down to half size (fangolino's start screen): there
// every letter must still be tall enough to read and differ from the others of its kind.
TEST_F(Window, BuiltInLettersReadAtHalfSize) {
    setFont(nullptr);
    setBlend(ALPHABLEND);
    setScale(0.5f, 0.5f);
    struct Group {
        const char* letters;
        int minHeight; // of the ink, in pixels
    };
    const Group groups[] = {{"ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ", 5}, {"abcdefghijklmnopqrstuvwxyzäöüß", 4}, {"0123456789", 5}};
    // Each letter gets its own cell 12 pixels wide. The longest group has 30 letters, so its last
    // cell runs from 4 + 12 * 29 = 352 to 363 and still fits the 400 pixel window.
    constexpr int pitch = 12;
    for (const auto& [group, minHeight] : groups) {
        SCOPED_TRACE(group);
        cls();
        const std::vector<std::string> letters = [&] {
            std::vector<std::string> out;
            for (const char* p = group; *p;) {
                // Splits the text into UTF-8 characters: bytes of the form 10xxxxxx continue the
                // one before, so "ä" gives n = 2. The closing zero byte is no continuation byte,
                // so the scan stops there.
                int n = 1;
                while ((p[n] & 0xC0) == 0x80) ++n;
                out.emplace_back(p, n);
                p += n;
            }
            return out;
        }();
        for (std::size_t i = 0; i < letters.size(); ++i)
            drawText(letters[i], 4.0f + pitch * static_cast<float>(i), 20);
        const Pixmap s = screen();
        std::vector<std::string> pictures;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            std::string picture;
            // These start values make an empty cell fail: its height comes out as -1 - 12 + 1 =
            // -12, below any minimum.
            int top = pitch, bottom = -1;
            for (int y = 0; y < pitch; ++y)
                for (int x = 0; x < pitch - 2; ++x) {
                    // The cell is read from y = 18, two rows above the drawing position, to y =
                    // 29. The last two columns of the pitch are left out as a gap to the next
                    // letter.
                    const bool ink = halfLit(at(s, 4 + pitch * static_cast<int>(i) + x, 18 + y));
                    picture += ink ? '#' : '.';
                    if (ink) top = std::min(top, y), bottom = std::max(bottom, y);
                }
            EXPECT_GE(bottom - top + 1, minHeight) << letters[i] << " is too small to read";
            pictures.push_back(picture);
        }
        // Equal strings mean equal shapes within the cell; starting j at i + 1 compares each pair
        // once and no letter with itself.
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_NE(pictures[i], pictures[j]) << letters[i] << " and " << letters[j] << " look alike";
    }
    setScale(1, 1);
}

TEST_F(Window, GrabOutsideTheWindowIsClipped) {
    drawRect(0, 0, 4, 4);
    // The result keeps the requested size: its pixel (0, 0) is window point (-2, -2), and its
    // pixel (3, 3) is window point (1, 1), inside the white square.
    Pixmap p = grabPixmap(-2, -2, 4, 4);
    ASSERT_EQ(p->width, 4);
    EXPECT_EQ(at(p, 0, 0)[3], 0) << "outside: transparent";
    EXPECT_EQ(at(p, 3, 3)[0], 255);
}

TEST_F(Window, Begin2DSurvivesForeignGlState) {
    // A 3D renderer may leave any projection behind; begin2D restores the pixel projection.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Under this perspective projection the rectangle would miss its pixels, so the exact position
    // and the count of 25 below show that begin2D replaced it.
    glFrustum(-1, 1, -1, 1, 1, 100);
    begin2D();
    drawRect(10, 10, 5, 5);
    end2D();
    const Box b = inkBox(screen(), lit);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.y0, 10);
    EXPECT_EQ(b.count, 25);
    // Restore the 2D set-up for the tests that follow.
    begin2D();
    end2D();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with y growing downwards. The model-view matrix is made current last, so
    // that later matrix calls do not change the projection.
    glOrtho(0, W, H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(Window, TerminatingSignalsAreTheCloseRequest) {
    // The default action of each of these signals ends the process, so merely getting past raise
    // shows that a handler is installed.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        (void)closeRequested();
        ::raise(sig);
        bool seen = false;
        Timer t = createTimer(100);
        // Polls for at most 100 timer ticks, so a lost request fails the test instead of hanging
        // it.
        for (int i = 0; i < 100 && !seen; ++i) {
            waitTimer(t);
            seen = closeRequested();
        }
        EXPECT_TRUE(seen);
        // Asking takes the request away, so one signal must not be reported twice.
        EXPECT_FALSE(closeRequested());
    }
}

// The box stands over the last presented picture; a click behind it is dropped,
// Return closes it, and the frame in the making and the drawing state come back.
TEST_F(Window, MessageBoxStandsOverTheLastFrameAndGivesTheNextOneBack) {
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
        GTEST_SKIP() << "xdotool or ImageMagick missing";
    // The process id keeps test runs going on at the same time from sharing one screenshot file.
    const std::string shotPath = "/tmp/window_test_box_" + std::to_string(::getpid()) + ".png";
    setColor(200, 0, 0);
    drawRect(0, 0, W, H);
    // The red picture is now the presented frame; the blue square drawn after it belongs to the
    // next one. The two colours later tell which frame stood behind the box.
    flip(0);
    testsupport::freshFrame();
    setColor(0, 0, 200);
    drawRect(10, 10, 40, 40);
    const Pixmap making = screen();
    setColor(10, 200, 30);
    setAlpha(0.5f);
    moveMouse(5, 5);
    (void)mouseHit(MOUSE_LEFT);
    // notify blocks until the box is closed, so this script has to run in the background. It takes
    // the screenshot after 0.6 s, clicks near the window's lower right corner, outside the box,
    // and then closes the box with Return.
    const std::string player = "(w=$(xdotool search --name '^Fenstertest$' | head -1); sleep 0.6; import -window $w " +
                               shotPath + "; xdotool mousemove --window $w 390 190 click 1; sleep 0.3; " +
                               "xdotool key --window $w Return) &";
    // With the trailing & the shell returns at once, so this checks only that the script was
    // started. A failed screenshot shows up later, when the picture is loaded.
    ASSERT_EQ(std::system(player.c_str()), 0);
    notify("Zwei Zeilen\nText");

    const Pixmap after = screen();
    EXPECT_TRUE(after->rgba == making->rgba) << "the frame in the making is not given back";
    int r, g, b;
    getColor(r, g, b);
    // Packs the three channels into one number, so a single check compares the whole colour.
    EXPECT_EQ(r * 65536 + g * 256 + b, 10 * 65536 + 200 * 256 + 30);
    EXPECT_EQ(getAlpha(), 0.5f);
    EXPECT_EQ(mouseHit(MOUSE_LEFT), 0) << "the click behind the box reached the game";
    EXPECT_EQ(mouseX(), 5);
    EXPECT_EQ(mouseY(), 5);

    const Pixmap shown = loadPixmap(shotPath);
    // Removed before the assertion, so the file does not stay behind when the test stops there.
    std::remove(shotPath.c_str());
    ASSERT_TRUE(shown && shown->width == W && shown->height == H);
    EXPECT_EQ(at(shown, 30, 30)[0], 200) << "behind the box stands the presented frame, not the one in the making";
    EXPECT_EQ(at(shown, 30, 30)[2], 0);
    // The match is exact, so this colour has to follow the one the box is drawn with. The checks
    // below take the extent of these pixels as the extent of the box.
    const Box caption = inkBox(shown, [](const std::uint8_t* p) { return p[0] == 43 && p[1] == 87 && p[2] == 154; });
    ASSERT_FALSE(caption.empty()) << "no box in the window";
    EXPECT_NEAR((caption.x0 + caption.x1) / 2, W / 2, 2) << "the box is centred";
    EXPECT_NEAR((caption.y0 + caption.y1) / 2, H / 2, 2);
    const Box text = inkBox(shown, [&](const std::uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; });
    EXPECT_GT(text.y1 - text.y0, 20) << "two lines of dark text";
    EXPECT_GE(text.x0, caption.x0);
    EXPECT_LE(text.x1, caption.x1);
}

TEST_F(Window, ClicksFromTheDisplayAreCounted) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
    moveMouse(120, 80);
    flip(0);
    (void)mouseHit(MOUSE_LEFT);
    // These clicks come through the X server, unlike calls inside the program, so they test the
    // path from display event to hit count.
    ASSERT_EQ(std::system("xdotool click 1 click 1"), 0);
    int hits = 0;
    Timer t = createTimer(100);
    // The clicks arrive some time later and perhaps in different ticks. Each mouseHit call takes
    // the count away, so the results are added up.
    for (int i = 0; i < 200 && hits < 2; ++i) {
        waitTimer(t);
        hits += mouseHit(MOUSE_LEFT);
    }
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(mouseX(), 120);
    EXPECT_EQ(mouseY(), 80);
    EXPECT_EQ(mouseHit(MOUSE_LEFT), 0);
}

TEST(WindowFailure, NoDisplayIsOneLineAndExitCodeOne) {
    // This style runs the test binary afresh for the child, which therefore does not inherit a
    // window or threads from the tests before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A display that does not answer, and none at all: no window, and no silent
    // fall-back to an invisible driver either.
    for (const char* display : {":8123", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(display ? display : "no DISPLAY");
        // The statement runs in the child process, so the changed environment does not reach other
        // tests. The other two variables are removed so that SDL cannot pick a different video
        // driver. The pattern accepts exactly one line on stderr.
        EXPECT_EXIT(
            {
                if (display)
                    ::setenv("DISPLAY", display, 1);
                else
                    ::unsetenv("DISPLAY");
                ::unsetenv("WAYLAND_DISPLAY");
                ::unsetenv("SDL_VIDEODRIVER");
                std::exit(run(0, nullptr, [] {
                    // If the window did open, the lambda would return 0 and the exit code check
                    // would fail.
                    openWindow(320, 200);
                    return 0;
                }));
            },
            ::testing::ExitedWithCode(1), "^window: [^\n]*\n$");
    }
}

TEST(WindowFailure, BadSizeIsOneLineAndExitCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(run(0, nullptr, [] {
                    // Both sizes are invalid, a zero width and a negative height.
                    openWindow(0, -5);
                    return 0;
                })),
                ::testing::ExitedWithCode(1), "^window: [^\n]*\n$");
}

} // namespace
