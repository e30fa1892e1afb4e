// Level 6: the note, the wheels and the two near misses.
#include "controls.h"
#include "wheels.h"

namespace riddle::test {
namespace {

// Plays level 6 without a window: the fixture drops a started game straight onto the level, then
// the tests turn its seven wheels to a word, press at 612, 272 and compare the notification boxes,
// the level number and the logged drawing. A frame has to run first, because the wheels get their
// random letters in the first frame of the level. The values here are the x positions of the
// wheels, 64 apart, and are handed to SetWheels.
const std::vector<int> Centres = {170, 234, 298, 362, 426, 490, 554};

class Level6Test : public WheelTest {
protected:
    std::vector<std::string> shown;
    void SetUp() override {
        RiddleTest::SetUp();
        platform::headless::onNotify([this](const std::string& text) { shown.push_back(text); });
        Start();
        game->GameState = 1;
        game->Level = 6;
    }
};

TEST_F(Level6Test, NearMissesShowTheirMessageEveryTimeAndKeepTheWheels) {
    platform::seedRnd(3);
    Step(0, 0);
    struct Case {
        const char* word;
        const char* message;
    } cases[] = {
        {"TOCHTER", "Richtige Idee, falsches Wort."},
        {"SCHONER", "OE passt nicht und Ö gibt's nicht - warum probierst du es so?!"},
        {"SANDWEH", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        SetWheels(game->L6Wheels, Centres, c.word);
        // The second round shows that a near miss is answered again and not just once; clearing
        // first ties the count to this click.
        for (int repeat = 0; repeat < 2; ++repeat) {
            shown.clear();
            Click(612, 272);
            if (c.message) {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0], c.message);
            } else {
                EXPECT_TRUE(shown.empty());
            }
            EXPECT_EQ(game->Level, 6);
            EXPECT_EQ(WheelWord(game->L6Wheels), c.word);
        }
        shown.clear();
        Click(612, 272, 2); // two presses: no box
        EXPECT_TRUE(shown.empty());
    }
    // One letter away from SANDWEH above: this word opens level 7 and shows no box.
    SetWheels(game->L6Wheels, Centres, "SANDWEG");
    shown.clear();
    Click(612, 272);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(game->Level, 7);
}

TEST_F(Level6Test, OnlyTheNoteIsTurnedAndItIsBarelyVisible) {
    Step(0, 0);
    const DrawCommand* note = FindText("Notiz an mich: Nicht vergessen Musik ab zu spielen");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->rotation, 90.0f);
    EXPECT_EQ(note->x, 716.0f);
    EXPECT_EQ(note->y, 34.0f);
    EXPECT_EQ(note->r, 230);
    EXPECT_EQ(note->font, game->Fonts[0].get());
    const DrawCommand* heading = FindText("Hörst du das?");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->rotation, 0.0f);
    EXPECT_EQ(heading->font, game->Fonts[2].get());
    EXPECT_TRUE(CentredOn(*game, heading, 360, 68));
    for (const DrawCommand& c : ImageDraws(game->ImgArrows)) EXPECT_EQ(c.rotation, 0.0f);
    EXPECT_EQ(FindText("Level: 6")->rotation, 0.0f);
    EXPECT_EQ(ShownLetters(7).size(), 7u);
}

TEST_F(Level6Test, HasWheelsOfItsOwn) {
    platform::seedRnd(11);
    game->Level = 4;
    Step(0, 0);
    game->Level = 6;
    Step(0, 0);
    // The same seed replays the draws: the first seven belong to level 4 and the next seven to
    // level 6, so wheels shared between the levels would break the sequence.
    platform::seedRnd(11);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(game->L4Wheels[i], platform::rand(0, 24));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(game->L6Wheels[i], platform::rand(0, 24));
}

} // namespace
} // namespace riddle::test
