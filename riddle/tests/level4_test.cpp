// Level 4 and the letter-wheel row it shares with levels 6 and 8.
#include <algorithm>
#include <cmath>

#include "controls.h"
#include "wheels.h"

namespace riddle::test {
namespace {

// Wheel centres in x, 64 pixels apart. Index i here belongs to L4Wheels[i].
const std::vector<int> Centres = {170, 234, 298, 362, 426, 490, 554};

// Fixture for level 4. It runs no frame on the new level, because the first one draws the start
// letters and a test may want to seed the generator before that.
class Level4Test : public WheelTest {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 4;
    }
};

TEST_F(Level4Test, StartLettersAreSevenDrawsOnTheFirstFrameOnly) {
    platform::seedRnd(99);
    Step(0, 0);
    ASSERT_EQ(game->L4Wheels.size(), 7u);
    // The same seed replays the same numbers, so the loop can predict the wheels. It must draw in
    // the order of the wheels, one number each, from 0 for "A" to 24 for "Y".
    platform::seedRnd(99);
    std::string expected;
    for (int i = 0; i < 7; ++i) {
        const int v = platform::rand(0, 24);
        EXPECT_EQ(game->L4Wheels[i], v) << i;
        expected += static_cast<char>('A' + v);
    }
    EXPECT_EQ(ShownLetters(7), expected);
    for (int i = 0; i < 7; ++i) {
        const DrawCommand* letter = FindTextNear(std::string(1, expected[i]), Centres[i] - 10.0f);
        EXPECT_TRUE(CentredOn(*game, letter, static_cast<float>(Centres[i]), 272.0f)) << i;
    }
    EXPECT_TRUE(CentredOn(*game, FindText("Wenn das mal mehr als 10 Leute 'raus bekommen..."), 360, 68));
    // The odd y is the next float above 102, not a different position.
    EXPECT_TRUE(CentredOn(*game, FindText("01001100  01000101  01010011  01000101"), 360, 102.00000762939453f));
    EXPECT_TRUE(CentredOn(*game, FindText("01001101  01000001  01001100  00100001"), 360, 153));
    // Later frames draw nothing from the generator.
    platform::seedRnd(5);
    const auto wheels = game->L4Wheels;
    Step(0, 0);
    // If the frame had drawn a number, this would be the second one after seed 5 and would differ
    // from the first one, fetched below after seeding again. The wide range makes a match by
    // chance unlikely.
    const int next = platform::rand(0, 1000000);
    platform::seedRnd(5);
    EXPECT_EQ(next, platform::rand(0, 1000000));
    EXPECT_EQ(game->L4Wheels, wheels);
}

TEST_F(Level4Test, WheelsWrapOverAToYAndNeverShowZ) {
    Step(0, 0);
    // A click at y 237 steps a wheel up and one at y 305 steps it down. The count wraps at 25: up
    // from 24 gives 0, down from 0 gives 24.
    struct Case {
        int start;
        int y;
        int expected;
    } cases[] = {{24, 237, 0}, {0, 305, 24}, {0, 237, 1}, {1, 305, 0}, {12, 237, 13}, {23, 237, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " at " << c.y);
        game->L4Wheels[3] = c.start;
        Step(362, c.y, 1);
        EXPECT_EQ(game->L4Wheels[3], c.expected);
        // The step shows in the frame of the click.
        EXPECT_EQ(ShownLetters(7)[3], 'A' + c.expected);
        Step(0, 0);
    }
    // A full turn either way is 25 steps and passes every letter but Z.
    for (int y : {237, 305}) {
        game->L4Wheels[0] = 5;
        std::string seen;
        for (int n = 0; n < 25; ++n) {
            Step(170, y, 1);
            seen += ShownLetters(7)[0];
            Step(0, 0);
        }
        EXPECT_EQ(game->L4Wheels[0], 5);
        // The two directions collect the letters in different orders. From 5 the upper arrow shows
        // "G" first and the lower one "E", so sorting lets both be compared with the same string.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    }
}

TEST_F(Level4Test, ArrowAreasAreStrictAndWantExactlyOnePress) {
    Step(0, 0);
    // The arrows reach 24 pixels to each side of the centre and 15 up and down: x 210 to 258, with
    // y 222 to 252 for up and 290 to 320 for down. The letter itself at y 272 is dead, and so are
    // two or three presses at once.
    struct Case {
        int x, y, presses;
        int change; // of wheel 1 (centre 234)
    } cases[] = {
        {234, 222, 1, 1},  {234, 221, 1, 0},  {234, 252, 1, 1}, {234, 253, 1, 0},
        {234, 290, 1, -1}, {234, 289, 1, 0},  {234, 320, 1, -1}, {234, 321, 1, 0},
        {210, 237, 1, 1},  {209, 237, 1, 0},  {258, 237, 1, 1}, {259, 237, 1, 0},
        {234, 237, 2, 0},  {234, 305, 3, 0},  {234, 272, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " x" << c.presses);
        // Starting at 10 keeps clear of the wrap, so a step shows as plain 11 or 9, and the other
        // six wheels must still hold 10.
        game->L4Wheels = {10, 10, 10, 10, 10, 10, 10};
        Click(c.x, c.y, c.presses);
        EXPECT_EQ(game->L4Wheels[1], 10 + c.change);
        for (int i : {0, 2, 3, 4, 5, 6}) EXPECT_EQ(game->L4Wheels[i], 10);
    }
}

TEST_F(Level4Test, KamilleSetByClicksOpensLevel5AndWrongWordsChangeNothing) {
    platform::seedRnd(7);
    Step(0, 0);
    // "KAMILLF" is wrong in its last letter alone, so this also shows that all seven wheels count
    // and that a wrong OK does not reset them.
    SetWheels(game->L4Wheels, Centres, "KAMILLF");
    Click(612, 272);
    EXPECT_EQ(game->Level, 4);
    EXPECT_EQ(WheelWord(game->L4Wheels), "KAMILLF");
    SetWheels(game->L4Wheels, Centres, "KAMILLE");
    Click(612, 272);
    EXPECT_EQ(game->Level, 5);
}

TEST_F(Level4Test, TheTextsAreTheHeadingAndTheFourBinaryLines) {
    Step(0, 0);
    struct Case {
        const char* text;
        int font;
    } cases[] = {
        {"Wenn das mal mehr als 10 Leute 'raus bekommen...", 0},
        {"01001100  01000101  01010011  01000101", 1},
        {"01001101  01001001  01000011  01001000", 1},
        {"01001110  01001111  01000011  01001000", 1},
        {"01001101  01000001  01001100  00100001", 1},
    };
    for (const Case& c : cases) {
        const DrawCommand* t = FindText(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->font, game->Fonts[c.font].get()) << c.text;
        EXPECT_EQ(t->r, 0);
    }
    // The binary lines spell the clue: "LESE MICH NOCH MAL!" - read the read-me again.
    std::string decoded;
    // Starts at 1 to leave out the heading. Each line holds four groups of 8 digits with two
    // spaces between, hence steps of 10: the groups start at 0, 10, 20 and 30. The first,
    // 01001100, is 76, the letter "L".
    for (int i = 1; i <= 4; ++i) {
        std::string line = cases[i].text;
        for (std::size_t p = 0; p < line.size(); p += 10)
            decoded += static_cast<char>(std::stoi(line.substr(p, 8), nullptr, 2));
        decoded += ' ';
    }
    EXPECT_EQ(decoded, "LESE MICH NOCH MAL! ");
}

} // namespace
} // namespace riddle::test
