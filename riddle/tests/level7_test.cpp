// Level 7: four number dials, the step selector and the joined answer.
#include "solve.h"

namespace riddle::test {
namespace {

// Drives level 7 through simulated frames and checks its state and its logged drawing together.
// Four dials hold numbers from 0 to 255, the selector at x 128 sets how far an arrow click moves a
// dial, and a press at 540, 272 compares the four numbers, written one after the other, with the
// answer. The first frame draws the random numbers, so the tests run one frame before they set
// dials or step by hand. The values here are the x centres of the dials.
const int DialX[4] = {264, 328, 392, 456};

class Level7Test : public RiddlePlayer {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 7;
    }
    // Finds the selector's fill by its cell, frame 2, in the draws of the last frame; -1 means
    // that no fill was drawn.
    float FillY() {
        for (const DrawCommand& c : ImageDraws(game->ImgColourBox))
            if (c.frame == 2) return c.y;
        return -1;
    }
};

TEST_F(Level7Test, NumbersAreFourDrawsOnTheFirstFrameAndStepStartsAtOne) {
    platform::seedRnd(21);
    Step(0, 0);
    EXPECT_TRUE(CentredOn(*game, FindText("72 26 203 99"), 360, 68));
    EXPECT_TRUE(CentredOn(*game, FindText("134"), 360, 102.00000762939453f));
    // Seeding again replays the numbers the first frame drew, so the dials can be compared without
    // fixed values.
    platform::seedRnd(21);
    ASSERT_EQ(game->L7Bytes.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game->L7Bytes[i], platform::rand(0, 255));
    EXPECT_EQ(game->L7Step, 1);
    for (int i = 0; i < 4; ++i) {
        // Two dials may hold the same number, so the search is tied to the column of this dial.
        const DrawCommand* t = FindTextNear(std::to_string(game->L7Bytes[i]), DialX[i] - 20.0f);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->font, game->Fonts[2].get());
        EXPECT_TRUE(CentredOn(*game, t, static_cast<float>(DialX[i]), 272)) << i;
    }
}

TEST_F(Level7Test, ArrowsWrapAroundInBothDirections) {
    Step(0, 0);
    // The arrow at y 237 adds the step and the one at 305 subtracts it, modulo 256: 250 + 10 = 260
    // gives 4, and 30 - 100 = -70 gives 186.
    struct Case {
        int start, step, y, expected;
    } cases[] = {
        {255, 1, 237, 0},   {0, 1, 305, 255},  {250, 10, 237, 4},  {5, 10, 305, 251},
        {200, 100, 237, 44}, {30, 100, 305, 186}, {17, 10, 237, 27}, {17, 1, 305, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " step " << c.step << " at " << c.y);
        for (int i = 0; i < 4; ++i) {
            // The other dials are put back to 9 so that a result of an earlier round can't be
            // mistaken for this one.
            game->L7Bytes = {9, 9, 9, 9};
            game->L7Bytes[i] = c.start;
            game->L7Step = c.step;
            Step(DialX[i], c.y, 1);
            EXPECT_EQ(game->L7Bytes[i], c.expected);
            // The number changes in the frame of its click.
            EXPECT_NE(FindText(std::to_string(c.expected)), nullptr);
            Step(0, 0);
        }
    }
}

TEST_F(Level7Test, OverlappingStepButtonsLetTheLowerOneWin) {
    Step(0, 0);
    // The rows walk the edges of the buttons: at x 128 a press at y 233 misses and 234 sets 100,
    // while across, 113 and 143 hit and 112 and 144 miss. A step of -1 means that the selector
    // must stay as it was, which also holds for two presses in one frame.
    struct Case {
        int x, y, presses;
        int step; // from 1 unless the click changes it
    } cases[] = {
        {128, 234, 1, 100}, {128, 233, 1, -1}, {128, 250, 1, 100}, {128, 258, 1, 10},
        {128, 260, 1, 10},  {128, 264, 1, 10}, {128, 265, 1, 10}, {128, 282, 1, 1},
        {128, 285, 1, 1},   {128, 312, 1, 1},  {113, 250, 1, 100}, {112, 250, 1, -1},
        {143, 250, 1, 100}, {144, 250, 1, -1}, {128, 250, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " x" << c.presses);
        game->L7Step = 7; // no button sets this
        Click(c.x, c.y, c.presses);
        EXPECT_EQ(game->L7Step, c.step < 0 ? 7 : c.step);
    }
    // Both buttons of an overlap show their hover cell.
    Step(128, 260);
    int hovered = 0;
    // The comparison counts as 1 for a hover cell, so this adds up the buttons under the mouse.
    for (const DrawCommand& c : ImageDraws(game->ImgColourBox)) hovered += c.frame == 1;
    EXPECT_EQ(hovered, 2);
}

TEST_F(Level7Test, TheFillFollowsANewStepOneFrameLater) {
    Step(0, 0);
    EXPECT_NEAR(FillY(), 297.6f, 1e-3);
    // The press changes the step within its own frame, but the fill is still drawn at the old
    // height; the next frame moves it from 297.6 to 250.
    Step(128, 249, 1);
    EXPECT_EQ(game->L7Step, 100);
    EXPECT_NEAR(FillY(), 297.6f, 1e-3);
    Step(0, 0);
    EXPECT_NEAR(FillY(), 250.0f, 1e-3);
    for (const DrawCommand& c : ImageDraws(game->ImgColourBox)) {
        EXPECT_FLOAT_EQ(c.scaleX, 0.6f);
        EXPECT_EQ(c.x, 128.0f);
    }
    EXPECT_EQ(FindText("100")->x, 144.0f);
}

TEST_F(Level7Test, AnySplitOfTheDigitsThatJoinsToTheAnswerSolves) {
    Step(0, 0);
    // Only the joined digits count: 190, 45, 220, 73 reads 1904522073, while 22 in place of 220
    // loses a digit and the reversed dials read 7322045190.
    struct Case {
        std::vector<int> bytes;
        bool solves;
    } cases[] = {
        {{190, 45, 220, 73}, true},  {{190, 45, 22, 73}, false}, {{19, 4, 52, 2073 % 256}, false},
        {{190, 45, 220, 74}, false}, {{73, 220, 45, 190}, false},
    };
    for (const Case& c : cases) {
        // A solved case has moved the game to level 8, so the level is set back before the next
        // press.
        game->Level = 7;
        game->L7Bytes = c.bytes;
        Click(540, 272);
        EXPECT_EQ(game->Level, c.solves ? 8 : 7) << c.bytes[0] << " " << c.bytes[1];
        EXPECT_EQ(game->L7Bytes, c.bytes);
    }
    // Every way of cutting the digits into four numbers 0..255 without leading zeros.
    const std::string answer = "1904522073";
    int splits = 0;
    // The three cuts a < b < d leave no part empty; a = 3, b = 5, d = 8 gives 190, 45, 220 and 73.
    for (std::size_t a = 1; a < answer.size(); ++a)
        for (std::size_t b = a + 1; b < answer.size(); ++b)
            for (std::size_t d = b + 1; d < answer.size(); ++d) {
                const std::string parts[4] = {answer.substr(0, a), answer.substr(a, b - a),
                                              answer.substr(b, d - b), answer.substr(d)};
                std::vector<int> bytes;
                for (const std::string& p : parts)
                    if (p.size() <= 3 && (p.size() == 1 || p[0] != '0') && std::stoi(p) <= 255)
                        bytes.push_back(std::stoi(p));
                // A part that is too long, too large or starts with a spare zero was not added, so
                // fewer than four numbers means the split can't be dialled.
                if (bytes.size() != 4) continue;
                ++splits;
                game->Level = 7;
                game->L7Bytes = bytes;
                Click(540, 272);
                EXPECT_EQ(game->Level, 8) << parts[0] << "|" << parts[1] << "|" << parts[2] << "|" << parts[3];
            }
    // Without this the test would pass even if the filter above had dropped every split.
    EXPECT_GE(splits, 1);
}

} // namespace
} // namespace riddle::test
