// Level 5: pictures, degree scales and two tile rows read as one answer.
#include <algorithm>

#include "controls.h"
#include "levels.h"
#include "solve.h"

namespace riddle::test {
namespace {

// Fixture for level 5. The frame at the end of SetUp lets the game fill both rows, so the tests
// can read them at once. Row A stands for the first 11 characters of the answer and row B for the
// other 10.
class Level5Test : public RiddlePlayer {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 5;
        Step(0, 0);
    }
    static int AX(int i) { return 200 + 32 * i; }
    // Row B is shifted by 16 pixels, half a tile, so its centres lie between those of row A.
    static int BX(int i) { return 216 + 32 * i; }
    static std::string Row(const std::vector<std::string>& tiles) {
        std::string s;
        for (const auto& t : tiles) s += t;
        return s;
    }
};

TEST_F(Level5Test, StartRowsHoldTheAnswersCharactersRowAInAlphabeticalOrder) {
    const std::string answer = L5Answer;
    const std::string a = Row(game->L5RowA), b = Row(game->L5RowB);
    // Row A must equal the sorted characters exactly, while row B need only hold the right ones in
    // some order other than the solution.
    std::string sortedA = answer.substr(0, 11);
    std::sort(sortedA.begin(), sortedA.end());
    EXPECT_EQ(a, sortedA);
    ASSERT_EQ(b.size(), 10u);
    EXPECT_NE(b, answer.substr(11));
    std::string x = b, y = answer.substr(11);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    EXPECT_EQ(x, y);
    EXPECT_EQ(game->L5SelectedA, -1);
    EXPECT_EQ(game->L5SelectedB, -1);
}

TEST_F(Level5Test, PicturesAndDegreeScalesStandWhereTheThermometersAre) {
    const auto t1 = ImageDraws(game->ImgT1), t2 = ImageDraws(game->ImgT2), u = ImageDraws(game->ImgU);
    ASSERT_EQ(t1.size(), 1u);
    ASSERT_EQ(t2.size(), 1u);
    ASSERT_EQ(u.size(), 2u);
    // Fractions of the window, so a few float steps off the whole pixel.
    EXPECT_FLOAT_EQ(t1[0].x, 72.0f);
    EXPECT_FLOAT_EQ(t1[0].y, 136.0f);
    EXPECT_FLOAT_EQ(u[0].x, 216.0f);
    EXPECT_FLOAT_EQ(u[0].y, 136.0f);
    EXPECT_FLOAT_EQ(t2[0].x, 432.0f);
    EXPECT_FLOAT_EQ(u[1].x, 576.0f);
    // 765 is three times 255, so the picture is drawn in full white, without a tint.
    EXPECT_EQ(t1[0].r + t1[0].g + t1[0].b, 765);
    std::vector<const DrawCommand*> labels;
    for (const DrawCommand& c : Log())
        if (c.kind == DrawCommand::Text && c.text.find("°") != std::string::npos) labels.push_back(&c);
    ASSERT_EQ(labels.size(), 16u);
    for (int k = 0; k < 8; ++k) {
        const std::string text = std::to_string(40 + 10 * k) + "\xC2\xB0";
        for (int t = 0; t < 2; ++t) {
            // The labels are in drawing order, eight for the left scale and then eight for the
            // right, so t * 8 + k picks step k of scale t. They climb from 40 degrees at y 176.8
            // to 110 degrees at y 36.8.
            const DrawCommand& c = *labels[t * 8 + k];
            EXPECT_EQ(c.text, text);
            EXPECT_FLOAT_EQ(c.x, t == 0 ? 104.0f : 464.0f);
            EXPECT_NEAR(c.y, 176.8f - 20 * k, 1e-3);
            EXPECT_EQ(c.r, 0);
        }
    }
}

// At most one of the two rows holds a selection. A click in the other row moves it there, so a
// swap needs two clicks in a row on the same side.
TEST_F(Level5Test, TheSelectionMovesBetweenRowsAndSwapsStayWithinARow) {
    const auto a0 = game->L5RowA, b0 = game->L5RowB;
    Click(AX(1), 272);
    EXPECT_EQ(game->L5SelectedA, 1);
    Click(BX(3), 305); // the other row: the selection moves, nothing swaps
    EXPECT_EQ(game->L5SelectedA, -1);
    EXPECT_EQ(game->L5SelectedB, 3);
    EXPECT_EQ(game->L5RowA, a0);
    EXPECT_EQ(game->L5RowB, b0);
    Click(AX(4), 272);
    EXPECT_EQ(game->L5SelectedA, 4);
    EXPECT_EQ(game->L5SelectedB, -1);
    Click(AX(9), 272);
    auto a1 = a0;
    std::swap(a1[4], a1[9]);
    EXPECT_EQ(game->L5RowA, a1);
    EXPECT_EQ(game->L5SelectedA, -1);
    Click(BX(0), 305);
    Click(BX(0), 305); // the selected tile again: deselect only
    EXPECT_EQ(game->L5SelectedB, -1);
    EXPECT_EQ(game->L5RowB, b0);
    Click(BX(2), 305);
    Click(BX(7), 305);
    auto b1 = b0;
    std::swap(b1[2], b1[7]);
    EXPECT_EQ(game->L5RowB, b1);
}

TEST_F(Level5Test, HitRowsOfTheTwoRowsAndTheDeadRowsBetween) {
    // Tiles reach from 14 pixels before the centre to 16 after it. Row A therefore ends at y 288
    // and row B begins at 291, and the rows 289 and 290 between them select nothing. AX(2) + 17 is
    // the dead column between two tiles.
    struct Case {
        int x, y;
        int a, b;
    } cases[] = {
        {AX(0), 258, 0, -1}, {AX(0), 257, -1, -1}, {AX(0), 288, 0, -1}, {AX(0), 289, -1, -1},
        {BX(0), 290, -1, -1}, {BX(0), 291, -1, 0}, {BX(0), 321, -1, 0}, {BX(0), 322, -1, -1},
        {AX(10) + 16, 272, 10, -1}, {AX(10) + 17, 272, -1, -1}, {BX(9) + 16, 305, -1, 9},
        {BX(0) - 15, 305, -1, -1}, {AX(2) + 17, 272, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Both selections are cleared, since one left over from the case before would turn the
        // click into a swap or a deselect.
        game->L5SelectedA = game->L5SelectedB = -1;
        Click(c.x, c.y);
        EXPECT_EQ(game->L5SelectedA, c.a);
        EXPECT_EQ(game->L5SelectedB, c.b);
    }
}

TEST_F(Level5Test, OkWantsTheAnswerAcrossBothRows) {
    Click(576, 289);
    EXPECT_EQ(game->Level, 5);
    const std::string answer = L5Answer;
    // Row A is put right first and OK is tried in between, which shows that half the answer is not
    // enough.
    Arrange(game->L5RowA, answer.substr(0, 11), 200, 272);
    Click(576, 289);
    EXPECT_EQ(game->Level, 5); // row B still off
    Arrange(game->L5RowB, answer.substr(11), 216, 305);
    EXPECT_EQ(Row(game->L5RowA) + Row(game->L5RowB), answer);
    Click(576, 289);
    EXPECT_EQ(game->Level, 6);
    // The rows keep the answer after the level has changed.
    EXPECT_EQ(Row(game->L5RowA) + Row(game->L5RowB), answer);
    EXPECT_FALSE(std::filesystem::exists("ReadMe.txt"));
}

TEST_F(Level5Test, OkAreaIsTheStrictCellAroundItsCentre) {
    const std::string answer = L5Answer;
    // The area goes 15 pixels each way from (576, 289): x 561 to 591 and y 274 to 304. Pixel 16 is
    // already outside on all four sides.
    struct Case {
        int x, y;
        bool solves;
    } cases[] = {{561, 289, true}, {560, 289, false}, {591, 289, true}, {592, 289, false},
                 {576, 274, true}, {576, 273, false}, {576, 304, true}, {576, 305, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // A case that solves leaves the game on level 6, so level and rows are set again before
        // each click.
        game->Level = 5;
        game->L5RowA = Tiles(answer.substr(0, 11));
        game->L5RowB = Tiles(answer.substr(11));
        Click(c.x, c.y);
        EXPECT_EQ(game->Level, c.solves ? 6 : 5);
    }
}

} // namespace
} // namespace riddle::test
