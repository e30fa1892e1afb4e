// What every level leaves behind for the rest of the frame, how each one is
// left, and the splatter drawing.
#include <array>

#include "splatter.h"
#include "solve.h"

namespace riddle::test {
namespace {

// Checks what holds across the levels: a level leaves rotation and scale neutral for the drawing
// after it, one press on the solving spot moves on and restarts the hint timer, and two presses in
// a frame do not. The fixture starts the game in state 1 and leaves the choice of level to the
// test; the parameterised one below also seeds the random numbers. A last test calls the splatter
// drawing directly, outside a frame.
class LevelsTest : public RiddleTest {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
    }
};

TEST_F(LevelsTest, EveryLevelHandsBackRotationZeroAndScaleOne) {
    // Mouse positions over each level's turned or scaled drawing.
    const struct {
        int level, x, y;
    } cases[] = {{1, 200, 150}, {2, 524, 204}, {3, 100, 170}, {4, 170, 237},
                 {5, 200, 272}, {6, 716, 100}, {7, 128, 260}, {8, 264, 305}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        game->Level = c.level;
        // The first frame only hovers and the second presses, so both ways of drawing are covered;
        // the check after them makes sure that the press did not solve the level.
        Step(c.x, c.y, 0);
        Step(c.x, c.y, 1);
        ASSERT_EQ(game->Level, c.level);
        float sx = 0, sy = 0;
        platform::getScale(sx, sy);
        EXPECT_EQ(platform::getRotation(), 0.0f);
        EXPECT_EQ(sx, 1.0f);
        EXPECT_EQ(sy, 1.0f);
        // The level label after the level is upright and unscaled.
        const DrawCommand* label = FindText("Level: " + std::to_string(c.level));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->rotation, 0.0f);
        EXPECT_EQ(label->scaleX, 1.0f);
    }
}

// Each level brought by clicks to where one press solves it; seeds give the
// random start values of the levels that have them.
struct SolvingCase {
    int level;
    int seed;
};
// GoogleTest finds this by argument lookup and uses it to name the case in its messages instead of
// dumping its bytes.
void PrintTo(const SolvingCase& c, std::ostream* os) { *os << "level " << c.level << ", seed " << c.seed; }

class SolvingPressTest : public RiddlePlayer, public ::testing::WithParamInterface<SolvingCase> {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = GetParam().level;
        // The seed has to be set before Prepare runs the first frames, in which a level may draw
        // its start values.
        platform::seedRnd(GetParam().seed);
    }
};

TEST_P(SolvingPressTest, TwoPressesDoNothingAndOnePressOpensTheNextLevelWithANewHintTimer) {
    const int level = GetParam().level;
    // A fatal failure inside Prepare returns only from Prepare; the macro ends the test too,
    // before it presses on an unprepared level.
    ASSERT_NO_FATAL_FAILURE(Prepare(level));
    const Spot press = SolvingPress[level];
    const int tipStart = game->TipStart;
    Click(press.x, press.y, 2);
    EXPECT_EQ(game->Level, level);
    EXPECT_EQ(game->TipStart, tipStart);

    // The clock jumps ahead by ten seconds per level, 30000 ms for level 3, so a timer that was
    // not restarted can't match it by chance.
    const int clock = platform::millisecs() + 10000 * level;
    Step(press.x, press.y, 1, clock);
    EXPECT_EQ(game->Level, level + 1);
    EXPECT_EQ(game->TipStart, clock);
    // The label after the level routine already names the new level.
    EXPECT_NE(FindText("Level: " + std::to_string(level + 1)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SolvingPressTest,
                         ::testing::Values(SolvingCase{1, 1}, SolvingCase{2, 2}, SolvingCase{3, 3},
                                           SolvingCase{4, 7}, SolvingCase{5, 5}, SolvingCase{6, 3},
                                           SolvingCase{7, 77}, SolvingCase{8, 123}),
                         [](const ::testing::TestParamInfo<SolvingCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(LevelsTest, DrawAllUsesTheColourAndScaleInForceAndEndsUnturned) {
    // The four values are x, y, frame and rotation, with a position left of the window and the
    // rotations 0 and 359 among them.
    for (auto [x, y, f, r] : {std::array<int, 4>{10, 20, 3, 45}, {-40, 400, 15, 359}, {100, 100, 0, 0}}) {
        auto s = std::make_shared<TSplatter_lvl1>();
        s->x = x;
        s->y = y;
        s->f = f;
        s->r = r;
        game->SplatterList.push_back(s);
    }
    platform::headless::clearDrawLog();
    // Colour and scale must come through to the draws, while the rotation of 77 must give way to
    // each splatter's own and end at 0.
    platform::setColor(10, 20, 30);
    platform::setScale(2, 2);
    platform::setRotation(77);
    TSplatter_lvl1::DrawAll(*game);
    const auto draws = ImageDraws(game->ImgSplatter);
    ASSERT_EQ(draws.size(), 3u);
    const int expected[3][4] = {{10, 20, 3, 45}, {-40, 400, 15, 359}, {100, 100, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].x, static_cast<float>(expected[i][0]));
        EXPECT_EQ(draws[i].y, static_cast<float>(expected[i][1]));
        EXPECT_EQ(draws[i].frame, expected[i][2]);
        EXPECT_EQ(draws[i].rotation, static_cast<float>(expected[i][3]));
        // Packs the colour into one number to compare it at once: 10 * 10000 + 20 * 100 + 30 =
        // 102030.
        EXPECT_EQ(draws[i].r * 10000 + draws[i].g * 100 + draws[i].b, 102030);
        EXPECT_EQ(draws[i].scaleX, 2.0f);
    }
    EXPECT_EQ(platform::getRotation(), 0.0f);
    // Drawing must not use up the list.
    EXPECT_EQ(game->SplatterList.size(), 3u);
}

} // namespace
} // namespace riddle::test
