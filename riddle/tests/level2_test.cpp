// Level 2: the letter ring, the word, delete and submit.
#include <cmath>
#include <map>

#include "solve.h"

namespace riddle::test {
namespace {

// Where the ring puts some of its letters.
const std::map<char, std::pair<int, int>> RingSpots = {
    {'A', {540, 42}}, {'B', {570, 45}}, {'G', {667, 154}},
    {'N', {539, 297}}, {'T', {412, 185}}, {'Z', {509, 45}},
};

// Fixture for level 2. It sets GameState and Level by hand and runs no Step afterwards, so a test
// that reads the draw log has to step or click first.
class Level2Test : public RiddlePlayer {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 2;
    }
    // Finds a letter by moving the mouse over the ring until its hover circle shows.
    std::pair<int, int> Spot(char c) {
        // A letter in RingSpots returns its table entry at once, so Spot('A') is {540, 42} without
        // a search. Other letters go through RingSpot.
        if (auto it = RingSpots.find(c); it != RingSpots.end()) return it->second;
        return RingSpot(c);
    }
    // The two buttons are 32 pixels apart on the same row, Delete at x 524 and Submit at x 556.
    void Submit() { Click(556, 204); }
    void Delete() { Click(524, 204); }
};

// Takes each tabled letter at its exact spot, then probes the edge of the area around "A". Both
// parts empty L2Word before each press, because a letter already in the word is refused and a
// leftover would look like a miss.
TEST_F(Level2Test, LettersSitOnTheRingAndAreTakenWithinFifteenPixels) {
    for (const auto& [letter, spot] : RingSpots) {
        SCOPED_TRACE(letter);
        game->L2Word.clear();
        Step(spot.first, spot.second, 1);
        EXPECT_EQ(game->L2Word, std::string(1, letter));
        const auto circles = ImageDraws(game->ImgO);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].x, static_cast<float>(spot.first));
        EXPECT_EQ(circles[0].y, static_cast<float>(spot.second));
        EXPECT_EQ(circles[0].r, 128);
        EXPECT_EQ(circles[0].g, 180);
        EXPECT_EQ(circles[0].b, 255);
        EXPECT_TRUE(CentredOn(*game, FindTextNear(std::string(1, letter), spot.first - 8.0f), static_cast<float>(spot.first),
                              static_cast<float>(spot.second)));
        // With one letter taken, the ring letter and the word are the same text. The loop keeps
        // overwriting the pointer, so it ends on the last match, which is the word and not the
        // ring letter.
        const DrawCommand* word = nullptr; // drawn after the ring, in the middle
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text && c.text == game->L2Word) word = &c;
        EXPECT_TRUE(CentredOn(*game, word, 540, 170));
    }
    // The limit is a round distance, not a square: (10, 10) is about 14.1 pixels away and takes
    // the letter, while (11, 11) is about 15.6 away and does not. Exactly 15 is already outside.
    struct Case {
        int dx, dy;
        bool taken;
    } cases[] = {{14, 0, true}, {15, 0, false}, {0, -14, true}, {0, 15, false}, {10, 10, true}, {11, 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        game->L2Word.clear();
        Step(540 + c.dx, 42 + c.dy, 2); // letters take any number of presses
        EXPECT_EQ(game->L2Word, c.taken ? "A" : "");
        EXPECT_EQ(ImageDraws(game->ImgO).size(), c.taken ? 1u : 0u);
    }
}

TEST_F(Level2Test, SpellingTakesLettersOnceAndGreysThemFromTheNextFrame) {
    Spell("WOLK");
    EXPECT_EQ(game->L2Word, "WOLK");
    // "O" is already in "WOLK", so pressing it again must neither add a second one nor show the
    // hover circle.
    const auto o = Spot('O');
    Step(o.first, o.second, 1);
    EXPECT_EQ(game->L2Word, "WOLK");
    EXPECT_TRUE(ImageDraws(game->ImgO).empty());
    const auto e = Spot('E');
    Step(e.first, e.second, 1);
    EXPECT_EQ(game->L2Word, "WOLKE");
    const DrawCommand* letter = FindText("E");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->r, 0); // black in the frame it is taken
    // A frame with the mouse off the ring and no press, so the change from 0 to 200 comes from the
    // letter being in the word and not from a new click.
    Step(0, 0);
    letter = FindText("E");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->r, 200);
}

// Checks the empty word first, then that a deleted letter can be taken again, then the edges of
// the button and the number of presses.
TEST_F(Level2Test, DeleteTakesBackOneLetterAndNothingOnAnEmptyWord) {
    Delete();
    EXPECT_EQ(game->L2Word, "");
    Spell("DRA");
    Delete();
    EXPECT_EQ(game->L2Word, "DR");
    const auto a = Spot('A');
    Click(a.first, a.second); // clickable again
    EXPECT_EQ(game->L2Word, "DRA");
    // The hit area runs 15 pixels each way from (524, 204): x 509 to 539 and y 189 to 219, both
    // ends included. At x 540 the word stays "XYZ", so that column does not reach Submit either,
    // which would have cleared it.
    struct Case {
        int x, y;
        bool deletes;
    } cases[] = {{509, 204, true}, {508, 204, false}, {539, 204, true}, {540, 204, false},
                 {524, 189, true}, {524, 188, false}, {524, 219, true}, {524, 220, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        game->L2Word = "XYZ";
        Click(c.x, c.y);
        EXPECT_EQ(game->L2Word, c.deletes ? "XY" : "XYZ");
    }
    game->L2Word = "XYZ";
    // Two presses in one go delete nothing, unlike the ring, where a letter is taken with any
    // number of presses.
    Click(524, 204, 2);
    EXPECT_EQ(game->L2Word, "XYZ");
}

TEST_F(Level2Test, DeleteIsTheMirroredRedOkAndSubmitTheGreenOne) {
    Step(0, 0);
    const auto oks = ImageDraws(game->ImgOK);
    ASSERT_EQ(oks.size(), 2u);
    EXPECT_EQ(oks[0].x, 524.0f);
    EXPECT_EQ(oks[0].scaleX, -1.0f);
    // Packs the colour into one number with three decimal digits per channel, so 255196196 reads
    // as 255, 196, 196. The largest value, 255255255, still fits an int.
    EXPECT_EQ(oks[0].r * 1000000 + oks[0].g * 1000 + oks[0].b, 255196196);
    EXPECT_EQ(oks[1].x, 556.0f);
    EXPECT_EQ(oks[1].scaleX, 1.0f);
    EXPECT_EQ(oks[1].r * 1000000 + oks[1].g * 1000 + oks[1].b, 196255196);
}

TEST_F(Level2Test, SubmitAlwaysClearsTheWordAndSolvesOnlyExactAnswers) {
    // The cases share one game and build on each other, so their order matters. "WOLKE" is one
    // letter short and "DRACHENX" one too long, and neither sets a flag. The second "DRACHEN"
    // shows that a solved flag stays at 1 and is not toggled.
    struct Case {
        const char* word;
        int s1, s2, s3;
    } cases[] = {
        {"WOLKE", 0, 0, 0}, {"DRACHENX", 0, 0, 0}, {"", 0, 0, 0},
        {"DRACHEN", 0, 1, 0}, {"DRACHEN", 0, 1, 0}, {"FOLGSAM", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        game->L2Word = c.word;
        Submit();
        EXPECT_EQ(game->L2Word, "");
        EXPECT_EQ(game->L2Solved1, c.s1);
        EXPECT_EQ(game->L2Solved2, c.s2);
        EXPECT_EQ(game->L2Solved3, c.s3);
        EXPECT_EQ(game->Level, 2);
    }
    // Solved riddles are grey, open ones black.
    Step(0, 0);
    // At this point flags 2 and 3 are set and flag 1 is not, so the four lines of the solved
    // riddles are expected at 220 and the two of the open one at 0.
    struct Line {
        const char* text;
        int grey;
    } lines[] = {{"Was antwortest du der Tochter", 0}, {"von Typhon und Echidna?", 0}, {"1957", 220},
                 {"20Mhz", 220}, {"Oxonium- und Hydroxidionen liegen", 220},
                 {"je zu 10^-7 mol/l vor (298K).", 220}};
    for (const Line& l : lines) {
        const DrawCommand* t = FindText(l.text);
        ASSERT_NE(t, nullptr) << l.text;
        EXPECT_EQ(t->r, l.grey) << l.text;
        EXPECT_EQ(t->x, 36.0f) << l.text;
    }
    EXPECT_FLOAT_EQ(FindText("1957")->y, 156.4f);
    // The solving submit clears the word as well.
    game->L2Word = "WOLKEN";
    // "WOLKEN" is the last answer still open. With the flags left by the loop above it completes
    // the set, and the level changes within this submit.
    Submit();
    EXPECT_EQ(game->Level, 3);
    EXPECT_EQ(game->L2Word, "");
}

TEST_F(Level2Test, TheWordShrinksItsFontAsItGrows) {
    // The cases sit on both sides of each change: up to 7 letters use font 2, 8 to 15 use font 1,
    // and from 16 on font 0.
    struct Case {
        const char* word;
        int font;
    } cases[] = {{"ABCDEFG", 2}, {"ABCDEFGH", 1}, {"ABCDEFGHIJKLMNO", 1}, {"ABCDEFGHIJKLMNOP", 0},
                 {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        game->L2Word = c.word;
        // Each word starts with "A", so this press is refused. The frame draws the word at its
        // given length without adding to it.
        Step(540, 42, 1); // over "A", already taken: nothing changes
        EXPECT_EQ(game->L2Word, c.word);
        const DrawCommand* t = FindText(c.word);
        ASSERT_NE(t, nullptr);
        // Compares pointers, so it must be the very font object held in Fonts, not just one of
        // equal size.
        EXPECT_EQ(t->font, game->Fonts[c.font].get());
        EXPECT_TRUE(ImageDraws(game->ImgO).empty());
    }
}

} // namespace
} // namespace riddle::test
