// Level 8: the clues, four wheels and the way to the end screen.
#include "controls.h"
#include "wheels.h"

namespace riddle::test {
namespace {

// Checks level 8 from its first frame to the end screen by seeding the random letters, clicking
// arrows and reading the logged drawing. The wheels are numbers from 0 for A to 24 for Y, drawn in
// the first frame, so a frame runs before a test sets them. A press at 540, 272 tests the word.
// The values here are the x centres of the four wheels.
const std::vector<int> Centres = {264, 328, 392, 456};

class Level8Test : public WheelTest {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 8;
    }
};

TEST_F(Level8Test, FourWheelsOfItsOwnFollowTheWindowsMiddle) {
    platform::seedRnd(8);
    Step(0, 0);
    platform::seedRnd(8);
    ASSERT_EQ(game->L8Wheels.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game->L8Wheels[i], platform::rand(0, 24));
    const auto arrows = ImageDraws(game->ImgArrows);
    ASSERT_EQ(arrows.size(), 8u);
    // The arrows are logged in pairs, the upper one of a wheel at an even index and its lower one
    // right after it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arrows[2 * i].x, static_cast<float>(Centres[i]));
        EXPECT_EQ(arrows[2 * i].y, 237.0f);
        EXPECT_EQ(arrows[2 * i + 1].y, 305.0f);
        EXPECT_EQ(arrows[2 * i + 1].frame, 2);
    }
    EXPECT_EQ(ShownLetters(4).size(), 4u);
    const char* clues[] = {"Ich komme aus einem Zoo.", "Ich bin in großer Höhe heimisch.",
                           "Ich bin recht schwer - schwerer als ein Verwanter.", "Ich werde nicht sehr alt.",
                           "Wer bin ich?"};
    for (const char* c : clues) {
        const DrawCommand* t = FindText(c);
        ASSERT_NE(t, nullptr) << c;
        EXPECT_EQ(t->font, game->Fonts[1].get());
    }
    EXPECT_TRUE(CentredOn(*game, FindText("Wer bin ich?"), 360, 170));
    EXPECT_TRUE(CentredOn(*game, FindText("Ich bin in großer Höhe heimisch."), 360, 74.80000305175781f));
    // 3, 14, 17 and 13 stand for D, O, R and N; the letters appear only once another frame has
    // been drawn.
    game->L8Wheels = {3, 14, 17, 13};
    Step(0, 0);
    const char* dorn[] = {"D", "O", "R", "N"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(CentredOn(*game, FindTextNear(dorn[i], Centres[i] - 10.0f), static_cast<float>(Centres[i]), 272)) << i;
}

TEST_F(Level8Test, WheelsWrapAndWrongWordsChangeNothing) {
    Step(0, 0);
    // The upper arrow takes 24 on to 0, Y to A, and the lower one takes 0 back to 24, A to Y; 12
    // and 3 stay M and D.
    game->L8Wheels = {24, 0, 12, 3};
    Click(264, 237);
    Click(328, 305);
    EXPECT_EQ(WheelWord(game->L8Wheels), "AYMD");
    Click(540, 272);
    EXPECT_EQ(game->Level, 8);
    EXPECT_EQ(WheelWord(game->L8Wheels), "AYMD");
    // An arrow reacts up to 24 pixels either side of its centre: 240 to 288 for the first wheel
    // and from 304 for the second, with a gap between. A hit raises the sum of the two wheels from
    // 10 to 11.
    struct Case {
        int x;
        bool reacts;
    } cases[] = {{240, true}, {239, false}, {288, true}, {289, false}, {303, false}, {304, true}};
    for (const Case& c : cases) {
        game->L8Wheels = {5, 5, 5, 5};
        Click(c.x, 237);
        EXPECT_EQ(game->L8Wheels[0] + game->L8Wheels[1], c.reacts ? 11 : 10) << c.x;
    }
}

TEST_F(Level8Test, DornEndsTheRiddlesAndTheEndScreenFollowsTwoFramesLater) {
    platform::seedRnd(123);
    Step(0, 0);
    SetWheels(game->L8Wheels, Centres, "DORN");
    Step(540, 272, 1);
    EXPECT_EQ(game->Level, 9);
    EXPECT_EQ(game->GameState, 1);
    // This frame still draws the label of level 9 while the state changes to 2; the end screen is
    // drawn from the next frame on.
    Step(0, 0);
    EXPECT_EQ(game->GameState, 2);
    EXPECT_NE(FindText("Level: 9"), nullptr);
    EXPECT_EQ(FindText("Wer bin ich?"), nullptr);
    EXPECT_EQ(FindText("Game Over"), nullptr);
    Step(0, 0);
    EXPECT_NE(FindText("Game Over"), nullptr);
    EXPECT_EQ(FindText("Level: 9"), nullptr);
}

} // namespace
} // namespace riddle::test
