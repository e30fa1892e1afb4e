// Level 1: splatters, white texts, colour boxes and the OK button.
#include "levels.h"
#include "splatter.h"
#include "wheels.h"

namespace riddle::test {
namespace {

// Plays level 1 with scripted clicks and reads back the game's state and the draw log. A press
// above row 306 adds six splatters to SplatterList, and these are drawn black beneath white texts,
// making them readable. The texts name the colours to set on three boxes, each of which steps
// through five states. OK compares the states with L1Required1 to L1Required3 and, when they fit,
// empties the list and moves on to level 2. SetUp enters the level by setting GameState and Level
// directly, so no intro code is dialled.
class Level1Test : public RiddleTest {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 1;
    }
    // Cell 2 carries a box's colour, so keeping just that cell leaves one draw per box, from left
    // to right, and the result can be indexed by box.
    std::vector<DrawCommand> BoxFills() {
        std::vector<DrawCommand> fills;
        for (const DrawCommand& c : ImageDraws(game->ImgColourBox))
            if (c.frame == 2) fills.push_back(c);
        return fills;
    }
};

struct Rgb {
    int r, g, b;
};
// The colour each box shows per state, copied from the level's design.
const Rgb Expected[3][5] = {
    {{255, 128, 0}, {0, 128, 128}, {255, 128, 128}, {255, 0, 0}, {0, 0, 255}},
    {{0, 128, 0}, {0, 255, 0}, {0, 128, 255}, {255, 128, 0}, {255, 255, 0}},
    {{128, 255, 128}, {0, 0, 255}, {255, 0, 255}, {255, 128, 0}, {0, 128, 255}},
};

// The splatter area ends at row 305; from 306 down the presses belong to the controls. One press
// or three in a frame give the same six splatters. The random draws are part of the rule: for each
// splatter the y offset, the x offset, the cell and the rotation, 24 in all, in that order.
TEST_F(Level1Test, PressesAboveRow306MakeSixSplattersWithFourDrawsEachInOrder) {
    struct Case {
        int x, y, presses;
        std::size_t splatters;
    } cases[] = {
        {200, 150, 1, 6}, {200, 150, 3, 6}, {200, 305, 1, 6}, {10, 0, 1, 6},
        {200, 306, 1, 0}, {328, 324, 1, 0}, {200, 339, 2, 0}, {200, 150, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " x" << c.presses);
        game->SplatterList.clear();
        platform::seedRnd(4711);
        Step(c.x, c.y, c.presses);
        ASSERT_EQ(game->SplatterList.size(), c.splatters);
        // The same seed replays the sequence the frame used. Another draw made in between, or two
        // draws swapped, would shift the values that follow and fail the comparison.
        platform::seedRnd(4711);
        for (const auto& s : game->SplatterList) {
            const int dy = platform::rand(-50, 50);
            const int dx = platform::rand(-50, 50);
            const int f = platform::rand(0, 15);
            const int r = platform::rand(0, 359);
            EXPECT_EQ(s->x, c.x + dx);
            EXPECT_EQ(s->y, c.y + dy);
            EXPECT_EQ(s->f, f);
            EXPECT_EQ(s->r, r);
        }
    }
}

// Two clicks give 12 splatters. The third pass has no press, so its log shows the whole list
// without adding to it.
TEST_F(Level1Test, SplattersAccumulateAndAreDrawnBlackOldestFirstBeforeTheWhiteTexts) {
    Step(100, 100, 1);
    Step(600, 200, 1);
    Step(600, 200, 0);
    ASSERT_EQ(game->SplatterList.size(), 12u);
    const auto draws = ImageDraws(game->ImgSplatter);
    ASSERT_EQ(draws.size(), 12u);
    // Walks the list in step with the draws. The sizes were checked to be equal, so the iterator
    // cannot run past the end.
    auto it = game->SplatterList.begin();
    for (const DrawCommand& d : draws) {
        const auto& s = *it++;
        EXPECT_EQ(d.x, static_cast<float>(s->x));
        EXPECT_EQ(d.y, static_cast<float>(s->y));
        EXPECT_EQ(d.frame, s->f);
        EXPECT_EQ(d.rotation, static_cast<float>(s->r));
        // The parts are never negative, so a sum of 0 means that all three are 0.
        EXPECT_EQ(d.r + d.g + d.b, 0);
        EXPECT_EQ(d.scaleX, 1.0f);
    }
    // Splatters lie under the texts they reveal; the texts are white.
    const DrawCommand* gelb = FindText("Gelb");
    ASSERT_NE(gelb, nullptr);
    // Positions in the log stand for drawing order; -1 means not found. The text is recognised by
    // its address, which works because no pass runs in between and the log stays as it is.
    std::ptrdiff_t lastSplatter = -1, firstWhite = -1;
    for (std::size_t i = 0; i < Log().size(); ++i) {
        if (Log()[i].kind == DrawCommand::Image && Log()[i].image == game->ImgSplatter.get())
            lastSplatter = static_cast<std::ptrdiff_t>(i);
        if (firstWhite < 0 && &Log()[i] == gelb) firstWhite = static_cast<std::ptrdiff_t>(i);
    }
    EXPECT_LT(lastSplatter, firstWhite);
    // The ground, the headline and the splatters are kept as scenery: the mark lies between.
    std::ptrdiff_t mark = -1, marks = 0;
    for (std::size_t i = 0; i < Log().size(); ++i)
        if (Log()[i].kind == DrawCommand::Scenery) {
            mark = static_cast<std::ptrdiff_t>(i);
            ++marks;
        }
    EXPECT_EQ(marks, 1);
    EXPECT_GT(mark, lastSplatter);
    EXPECT_LT(mark, firstWhite);
    EXPECT_EQ(gelb->r, 255);
    EXPECT_EQ(gelb->rotation, -30.0f);
}

// The rotation is kept by the platform between draws, so a text drawn after a turned one comes out
// straight only if the rotation is set back. The texts expected at 0 and the final check for 0
// cover this.
TEST_F(Level1Test, WhiteTextsHaveTheirFontsAndRotationsAndTheRotationEndsAtZero) {
    Step(0, 0);
    struct Case {
        const char* text;
        int font;
        float rotation;
    } cases[] = {
        {"Gelb", 1, -30},        {"Rot", 2, 45},        {"Lila", 0, 0},
        {"Bananen!", 1, 90},     {"Elefanten!", 1, 180}, {"Gummibäume!", 1, -20},
        {"Wenn euch das gefällt, spielt Nebelhain ;)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DrawCommand* t = FindText(c.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->rotation, c.rotation);
        EXPECT_EQ(t->font, game->Fonts[c.font].get());
        EXPECT_EQ(t->r, 255);
        EXPECT_EQ(t->g, 255);
    }
    EXPECT_EQ(platform::getRotation(), 0.0f);
    const DrawCommand* headline = FindText("Kaum das erste Level, und schon schamlose Werbung!");
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->r, 0);
    // The places are fractions of the 720 x 340 window: 360 is half the width and 34 a tenth of
    // the height.
    EXPECT_TRUE(CentredOn(*game, headline, 360, 34));
    EXPECT_TRUE(CentredOn(*game, FindText("Lila"), 288, 306));
    EXPECT_TRUE(CentredOn(*game, FindText("Rot"), 648, 204));
    EXPECT_TRUE(CentredOn(*game, FindText("Wenn euch das gefällt, spielt Nebelhain ;)"), 360, 47.6f));
}

// The fills are drawn before the click is handled, so the clicking frame still has the old colour.
// Six clicks pass the wrap: the fifth leads from state 4 to 0 and the sixth to 1.
TEST_F(Level1Test, BoxesStepModFiveAndShowTheNewColourFromTheNextFrame) {
    const int xs[3] = {328, 360, 392};
    // Pointers to the game's own fields let one loop read and reset all three boxes.
    int* states[3] = {&game->L1BoxState1, &game->L1BoxState2, &game->L1BoxState3};
    for (int box = 0; box < 3; ++box) {
        SCOPED_TRACE(box);
        for (int click = 0; click < 6; ++click) {
            const int before = click % 5;
            Step(xs[box], 324, 1);
            EXPECT_EQ(*states[box], (click + 1) % 5);
            auto fills = BoxFills();
            ASSERT_EQ(fills.size(), 3u);
            // The fill of the clicking frame still shows the old state.
            EXPECT_EQ(fills[box].x, static_cast<float>(xs[box]));
            EXPECT_EQ(fills[box].y, 324.0f);
            EXPECT_EQ(fills[box].r, Expected[box][before].r);
            EXPECT_EQ(fills[box].g, Expected[box][before].g);
            EXPECT_EQ(fills[box].b, Expected[box][before].b);
            // A pass without a press shows the new state's colour and changes nothing.
            Step(0, 0);
            fills = BoxFills();
            const int after = (click + 1) % 5;
            EXPECT_EQ(fills[box].r, Expected[box][after].r);
            EXPECT_EQ(fills[box].g, Expected[box][after].g);
            EXPECT_EQ(fills[box].b, Expected[box][after].b);
        }
        *states[box] = 0;
    }
}

// The boxes are 32 wide and their centres 32 apart, so strict edges leave a dead column between
// neighbours: box 1 takes x 313..343, box 2 starts at 345, and 344 belongs to neither. Vertically
// 309..339 counts. These rows all lie below the splatter area, so a missed box must not make
// splatters either.
TEST_F(Level1Test, BoxHitAreasAreStrictAndWantExactlyOnePress) {
    struct Case {
        int x, y, presses;
        int s1, s2, s3;
    } cases[] = {
        {313, 324, 1, 1, 0, 0}, {312, 324, 1, 0, 0, 0}, {343, 324, 1, 1, 0, 0},
        {344, 324, 1, 0, 0, 0}, {345, 324, 1, 0, 1, 0}, {376, 324, 1, 0, 0, 0},
        {392, 309, 1, 0, 0, 1}, {392, 308, 1, 0, 0, 0}, {392, 339, 1, 0, 0, 1},
        {360, 324, 2, 0, 0, 0}, {408, 324, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " x" << c.presses);
        game->L1BoxState1 = game->L1BoxState2 = game->L1BoxState3 = 0;
        Step(c.x, c.y, c.presses);
        EXPECT_EQ(game->L1BoxState1, c.s1);
        EXPECT_EQ(game->L1BoxState2, c.s2);
        EXPECT_EQ(game->L1BoxState3, c.s3);
        EXPECT_TRUE(game->SplatterList.empty());
    }
}

// First checks the answer itself: red is state 3 of box 1, yellow state 4 of box 2 and purple
// state 2 of box 3, and no other state of the same box has that colour. Then 3, 4, 2 must solve
// the level, and a single wrong box must not.
TEST_F(Level1Test, OkSolvesOnlyWithTheColoursTheTextsNameAndEmptiesTheList) {
    // Red, yellow and purple: each the only one of its colour in its box.
    for (int box = 0; box < 3; ++box) {
        const int required[3] = {L1Required1, L1Required2, L1Required3};
        const Rgb want[3] = {{255, 0, 0}, {255, 255, 0}, {255, 0, 255}};
        int matches = 0;
        for (int s = 0; s < 5; ++s) {
            const Rgb& c = Expected[box][s];
            if (c.r == want[box].r && c.g == want[box].g && c.b == want[box].b) {
                ++matches;
                EXPECT_EQ(s, required[box]);
            }
        }
        EXPECT_EQ(matches, 1) << box;
    }
    struct Case {
        int s1, s2, s3;
        bool solves;
    } cases[] = {
        {3, 4, 2, true}, {3, 4, 1, false}, {3, 3, 2, false}, {0, 4, 2, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s1 << c.s2 << c.s3);
        // A solved case has moved on to level 2, so the level is set back for the next one.
        game->Level = 1;
        // Without splatters in the list, the check that solving empties it would prove nothing.
        Step(100, 100, 1); // six splatters
        game->L1BoxState1 = c.s1;
        game->L1BoxState2 = c.s2;
        game->L1BoxState3 = c.s3;
        Step(424, 324, 1);
        EXPECT_EQ(game->Level, c.solves ? 2 : 1);
        // The list is emptied only on success; after a wrong answer the six splatters remain.
        EXPECT_EQ(game->SplatterList.empty(), c.solves);
        EXPECT_EQ(game->L1BoxState1, c.s1);
        game->SplatterList.clear();
    }
}

// 408 is both the right edge of box 3, 392 + 16, and the left edge of OK, 424 - 16, and strict
// tests leave it out of both. Had that click stepped box 3, the next one on OK would not solve the
// level.
TEST_F(Level1Test, OkNeedsNoSplattersAndTheColumnBeforeItIsDead) {
    game->L1BoxState1 = L1Required1;
    game->L1BoxState2 = L1Required2;
    game->L1BoxState3 = L1Required3;
    ASSERT_TRUE(game->SplatterList.empty());
    Step(408, 324, 1); // the column between box 3 and OK
    EXPECT_EQ(game->Level, 1);
    Step(424, 324, 1);
    EXPECT_EQ(game->Level, 2);
}

// Runs without the fixture, so it has to reset the platform itself. The setters need no game, as
// they only change the platform's current colour.
TEST(SetBoxColour, LeavesTheColourForStatesOutOfRange) {
    platform::headless::reset();
    void (*setters[3])(int) = {SetBoxColour1, SetBoxColour2, SetBoxColour3};
    for (int box = 0; box < 3; ++box) {
        for (int s = 0; s < 5; ++s) {
            setters[box](s);
            int r, g, b;
            platform::getColor(r, g, b);
            EXPECT_EQ(r, Expected[box][s].r);
            EXPECT_EQ(g, Expected[box][s].g);
            EXPECT_EQ(b, Expected[box][s].b);
        }
        for (int s : {-1, 5, 100}) {
            // A marker colour that none of the five states uses, so a setter that changed it would
            // be noticed.
            platform::setColor(1, 2, 3);
            setters[box](s);
            int r, g, b;
            platform::getColor(r, g, b);
            // Packs the three parts into one number, so 1, 2, 3 gives 10000 + 200 + 3 = 10203.
            EXPECT_EQ(r * 10000 + g * 100 + b, 10203) << s;
        }
    }
}

} // namespace
} // namespace riddle::test
