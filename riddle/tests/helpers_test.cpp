// The drawing and input helpers every screen shares.
#include <cmath>

#include "fixture.h"

namespace riddle::test {
namespace {

// Checks the helpers that turn fractions of the window into coordinates, hit-test the mouse, draw
// buttons, frames and centred text, and measure distances. The fixture starts the game for each
// test and empties the draw log; the tests then call a helper directly, without running a frame,
// and read back its return value or the commands it recorded. Mouse writes the game's own mouse
// fields, which stay in force until the next call. Draws pile up in the log, so loops that look at
// it clear it before each case.
class HelpersTest : public RiddleTest {
protected:
    // The base SetUp must run first because it creates the game that Start uses. The log is
    // emptied last so that nothing recorded during start-up is counted.
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        platform::headless::clearDrawLog();
    }
    void Mouse(int x, int y, int hits) {
        game->CurMouseX = x;
        game->CurMouseY = y;
        game->CurMouseHit = hits;
    }
};

TEST(PositionRule, FractionsTruncateForPixelsAndRoundToFloatForDrawing) {
    struct Case { int size; float factor; int pixel; float position; };
    const Case cases[] = {
        {340, 0.7f, 237, 238.0f},  {340, 0.9f, 305, 306.0f},  {340, 0.8f, 272, 272.0f},
        {720, 0.45f, 323, 324.0f}, {720, 0.55f, 396, 396.0f}, {720, 0.65f, 467, 467.99997f},
        {340, 0.2f, 68, 68.0f},    {340, 0.3f, 102, 102.00001f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Int(Frac(c.size, c.factor)), c.pixel) << c.size << " x " << c.factor;
        EXPECT_EQ(Pos(Frac(c.size, c.factor)), c.position) << c.size << " x " << c.factor;
    }
    // The third argument is an offset in pixels. 0.75 is exact in binary, so 720 x 0.75 is 540 and
    // the offsets give 524 and 556.
    EXPECT_EQ(Int(Frac(720, 0.75f, -16)), 524);
    EXPECT_EQ(Int(Frac(720, 0.75f, 16)), 556);
}

// For the rectangle (10, 20, 30, 40) the inside is x 11..39 and y 21..59; positions 10 and 40
// already lie outside. A width of 1 therefore has no inside at all, and a 2 x 2 rectangle has the
// single pixel (11, 21).
TEST_F(HelpersTest, MouseInRectIsStrictOnAllSides) {
    struct Case { int x, y, w, h, mx, my, inside; };
    const Case cases[] = {
        {10, 20, 30, 40, 11, 21, 1}, {10, 20, 30, 40, 39, 59, 1}, {10, 20, 30, 40, 10, 30, 0},
        {10, 20, 30, 40, 40, 30, 0}, {10, 20, 30, 40, 20, 20, 0}, {10, 20, 30, 40, 20, 60, 0},
        {10, 20, 1, 40, 10, 30, 0},  {10, 20, 1, 40, 11, 30, 0},  {10, 20, 30, 1, 20, 20, 0},
        {10, 20, 2, 2, 11, 21, 1},   {-5, -5, 10, 10, 0, 0, 1},   {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Mouse(c.mx, c.my, 0);
        EXPECT_EQ(game->MouseInRect(c.x, c.y, c.w, c.h), c.inside)
            << "rect " << c.x << "," << c.y << " " << c.w << "x" << c.h << " mouse " << c.mx << "," << c.my;
    }
}

// The cell is centred on the point and tested strictly: 100 - 16 < x < 100 + 16 leaves 85..115 for
// OK, and 75 < x < 125 leaves 76..124 for an arrow. Hovering alone picks the cell drawn, one above
// the given frame, so two presses inside still show the hovered cell but return 0.
TEST_F(HelpersTest, ImageButtonWantsExactlyOnePressInsideItsCell) {
    // OK is 32 x 32 at (100, 50): hovered for x 85..115, y 35..65. Arrows are 50 x 32.
    struct Case { bool arrows; int mx, my, hits, result, cellDrawn; };
    const Case cases[] = {
        {false, 100, 50, 1, 1, 1}, {false, 100, 50, 0, 0, 1}, {false, 100, 50, 2, 0, 1},
        {false, 85, 35, 1, 1, 1},  {false, 115, 65, 1, 1, 1}, {false, 84, 50, 1, 0, 0},
        {false, 116, 50, 1, 0, 0}, {false, 100, 34, 1, 0, 0}, {false, 100, 66, 1, 0, 0},
        {true, 75, 50, 1, 0, 2},   {true, 76, 50, 1, 1, 3},   {true, 124, 50, 1, 1, 3},
        {true, 125, 50, 1, 0, 2},
    };
    for (const Case& c : cases) {
        platform::headless::clearDrawLog();
        Mouse(c.mx, c.my, c.hits);
        const platform::Image& image = c.arrows ? game->ImgArrows : game->ImgOK;
        // Cell 2 is a resting arrow, so hovering must give 3; a fixed hovered cell of 1 would pass
        // for OK but not here.
        const int frame = c.arrows ? 2 : 0;
        EXPECT_EQ(game->ImageButton(image, frame, 100, 50), c.result) << c.mx << "," << c.my << " hits " << c.hits;
        const auto draws = ImageDraws(image);
        // Fatal on purpose, because the next lines index draws[0].
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].frame, c.cellDrawn) << c.mx << "," << c.my;
        EXPECT_EQ(draws[0].x, 100.0f);
        EXPECT_EQ(draws[0].y, 50.0f);
        EXPECT_EQ(game->CurMouseHit, c.hits) << "the press count is not used up";
    }
}

// The cells at 100 and 120 overlap: x 85..115 and 105..135 both hold 110, while the one at 140
// begins at 125. Both report the click because the first call leaves the press count as it was.
TEST_F(HelpersTest, TwoButtonsUnderTheMouseBothReportTheClick) {
    Mouse(110, 50, 1);
    EXPECT_EQ(game->ImageButton(game->ImgOK, 0, 100, 50), 1);
    EXPECT_EQ(game->ImageButton(game->ImgOK, 0, 120, 50), 1);
    EXPECT_EQ(game->ImageButton(game->ImgOK, 0, 140, 50), 0);
}

// A scale of -1 flips the picture about its centre, but the hit area must keep its positive width,
// so the limits stay 85 and 115.
TEST_F(HelpersTest, MirroredButtonKeepsItsRectangle) {
    platform::setScale(-1, 1);
    for (int mx : {84, 85, 115, 116}) {
        Mouse(mx, 50, 1);
        EXPECT_EQ(game->ImageButton(game->ImgOK, 0, 100, 50), (mx >= 85 && mx <= 115) ? 1 : 0) << mx;
    }
    platform::setScale(1, 1);
}

// The frame is centred: 100 ± 20 gives x 80 and 120, and 50 ± 10.5 gives y 39.5 and 60.5. The odd
// height shows that the half is not cut to a whole pixel. Each edge starts where the one before it
// ended, top first, and the last closes the ring.
TEST_F(HelpersTest, DrawFrameRunsClockwiseWithEveryEndPixel) {
    platform::headless::clearDrawLog();
    game->DrawFrame(100, 50, 40, 21);
    struct Edge { float x1, y1, x2, y2; };
    const Edge edges[] = {{80, 39.5f, 120, 39.5f}, {120, 39.5f, 120, 60.5f}, {120, 60.5f, 80, 60.5f},
                          {80, 60.5f, 80, 39.5f}};
    std::vector<DrawCommand> lines;
    for (const DrawCommand& c : Log())
        if (c.kind == DrawCommand::Line) lines.push_back(c);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].x, edges[i].x1) << i;
        EXPECT_EQ(lines[i].y, edges[i].y1) << i;
        EXPECT_EQ(lines[i].x2, edges[i].x2) << i;
        EXPECT_EQ(lines[i].y2, edges[i].y2) << i;
        EXPECT_TRUE(lines[i].lastPixel) << i;
    }
}

TEST_F(HelpersTest, DrawTextCenteredTruncatesTowardZeroWithTheScale) {
    for (int font = 0; font < 3; ++font) {
        platform::setFont(game->Fonts[static_cast<std::size_t>(font)]);
        const std::string text = "Knobelon";
        const int w = platform::textWidth(text);
        const int h = platform::textHeight(text);
        // A font without a size would make the half width 0, and the cases would no longer show
        // any centring.
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        // Offsets from the exact centre, chosen to be exact in float.
        struct Case { float sx, sy, dx, dy; int left, top; };
        const Case cases[] = {
            {1, 1, 100.75f, 20.5f, 100, 20}, {1, 1, -3.5f, -3.5f, -3, -3}, {2, 2, 209.75f, 0.25f, 209, 0},
            {1, 0.5f, -0.5f, 7.0f, 0, 7},    {-1, 1, 10.5f, 1.5f, 10, 1},
        };
        for (const Case& c : cases) {
            platform::setScale(c.sx, c.sy);
            platform::headless::clearDrawLog();
            // Adds half the scaled size that the helper takes off again, so exactly dx is left to
            // truncate, whatever the font's metrics.
            const float x = static_cast<float>(w) * c.sx / 2 + c.dx;
            const float y = static_cast<float>(h) * c.sy / 2 + c.dy;
            game->DrawTextCentered(text, x, y);
            const DrawCommand* drawn = FindText(text);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->x, static_cast<float>(c.left)) << "font " << font << " dx " << c.dx;
            EXPECT_EQ(drawn->y, static_cast<float>(c.top)) << "font " << font << " dy " << c.dy;
        }
        platform::setScale(1, 1);
    }
}

// With no width to take off, x is just cut: 209.99998 becomes 209, not 210. The empty text must
// still be recorded as a draw.
TEST_F(HelpersTest, DrawTextCenteredOfAnEmptyTextStartsAtTheTruncatedPoint) {
    platform::setFont(game->Fonts[1]);
    platform::headless::clearDrawLog();
    game->DrawTextCentered("", 209.99998f, 50.0f);
    const DrawCommand* drawn = FindText("");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->x, 209.0f);
}

// The sums use whole numbers, such as (1, 1) to (-2, -3) giving the root of 9 + 16, so the results
// can be compared for equality. The root of 2 has no exact float, which makes it the case that
// exposes a narrowed result.
TEST(Distance, IsExactInDoublePrecision) {
    struct Case { float x1, y1, x2, y2; double d; };
    const Case cases[] = {
        {0, 0, 3, 4, 5.0}, {7, 7, 7, 7, 0.0}, {1, 1, -2, -3, 5.0}, {540, 42, 555, 42, 15.0},
        {0, 0, 1, 1, std::sqrt(2.0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::Distance(c.x1, c.y1, c.x2, c.y2), c.d) << c.x2 << "," << c.y2;
    // Not narrowed to float.
    EXPECT_NE(Game::Distance(0, 0, 1, 1), static_cast<double>(static_cast<float>(std::sqrt(2.0))));
}

} // namespace
} // namespace riddle::test
