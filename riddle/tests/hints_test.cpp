// The hint timer, its bar and countdown, the hint button and the hints.
#include <climits>

#include "fixture.h"

namespace riddle::test {
namespace {

// Follows a hint from the running wait, with its bar and countdown, to the button that replaces
// them and the message a click brings up. Step sets the clock, and the time since TipStart decides
// when TipRunning drops to 0 and the button may appear. Level picks the row of the hint table and
// TipsShown the column. Taking a hint raises TipsShown and TipsUsed and restarts the wait, until
// the row's three hints are used up. The mouse is parked at (650, 120), away from the button at
// (32, 17), when no click is meant.
constexpr int T0 = 1000; // the clock at start-up: the intro's wait begins here

class HintsTest : public RiddleTest {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start(T0);
    }
    // The hint button's draws (ImgTipp) in this pass.
    std::vector<DrawCommand> Button() const { return ImageDraws(game->ImgTipp); }
    // One press on the hint button's place with the button due for hint cell (level, shown);
    // the intro runs the bar whatever Level holds, so it serves every row.
    void PressTippAt(int level, int shown, int t) {
        game->GameState = 0;
        game->Level = level;
        game->TipsShown = shown;
        // Ends the wait by hand, so the button is offered in the very pass that brings the press
        // and the clock need not move by a full delay.
        game->TipRunning = 0;
        Step(32, 17, 1, t);
    }
    // Finds the countdown by its place, since its text changes, and returns null when none was
    // drawn. The pointer leads into the draw log and is good only until the next Step clears it.
    const DrawCommand* Countdown() const {
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text && c.x == 4 && c.y == 4) return &c;
        return nullptr;
    }
    // Waits out the timer and clicks the button; returns the clock of the click.
    int TakeHint(int from) {
        // The first pass overruns the wait with the mouse parked, which ends it; the second, 19 ms
        // later, clicks the button that is now offered.
        Step(650, 120, 0, from + TipDelay + 1);
        Step(32, 17, 1, from + TipDelay + 20);
        return from + TipDelay + 20;
    }
};

// Whole seconds are cut, not rounded: 149999 ms is 149 s, shown as 2:29. The sign is dropped, so
// -61000 reads 1:01, and minutes run on past 59. INT_MAX is 2147483 s, or 35791 min 23 s; INT_MIN
// must read the same although it has no positive int counterpart.
TEST(FormatTime, MinutesAndTwoDigitSeconds) {
    struct Case { int ms; const char* text; };
    const Case cases[] = {
        {150000, "2:30"}, {149999, "2:29"}, {60000, "1:00"}, {59999, "0:59"}, {10000, "0:10"},
        {9999, "0:09"},   {999, "0:00"},    {0, "0:00"},     {-500, "0:00"},  {-61000, "1:01"},
        {3600000, "60:00"}, {-1, "0:00"},   {INT_MAX, "35791:23"}, {INT_MIN, "35791:23"},
    };
    for (const Case& c : cases) EXPECT_EQ(Game::FormatTime(c.ms), c.text) << c.ms;
}

// The bar is 720 x elapsed / 150000 wide, so 1 ms gives 0.0048 and half the wait 360. The
// countdown formats what is left: after 1 ms that is 149999 ms, already 2:29.
TEST_F(HintsTest, BarGrowsAndCountdownShowsWholeSecondsLeft) {
    struct Case { int elapsed; float width; const char* countdown; };
    const Case cases[] = {
        {0, 0.0f, "2:30"}, {1, 0.0048f, "2:29"}, {75000, 360.0f, "1:15"}, {149000, 715.2f, "0:01"},
        {150000, 720.0f, "0:00"},
    };
    for (const Case& c : cases) {
        Step(650, 120, 0, T0 + c.elapsed);
        const auto rects = Rects();
        ASSERT_EQ(rects.size(), 1u) << c.elapsed;
        EXPECT_EQ(rects[0].x, 0.0f);
        EXPECT_EQ(rects[0].y, 0.0f);
        EXPECT_FLOAT_EQ(rects[0].x2, c.width) << c.elapsed;
        EXPECT_EQ(rects[0].y2, 1.0f);
        EXPECT_EQ(rects[0].r, 0);
        ASSERT_NE(Countdown(), nullptr) << c.elapsed;
        EXPECT_EQ(Countdown()->text, c.countdown) << c.elapsed;
        EXPECT_TRUE(Button().empty()) << c.elapsed;
        // Holds for the last case too: at exactly 150000 ms the wait is full but not yet over.
        EXPECT_EQ(game->TipRunning, 1);
    }
}

// The wait ends only when more than 150000 ms have passed. At 150017 the time left is -17 ms,
// which still reads 0:00.
TEST_F(HintsTest, ButtonComesOneFrameAfterTheFullWait) {
    Step(650, 120, 0, T0 + 150000);
    EXPECT_EQ(game->TipRunning, 1);
    EXPECT_TRUE(Button().empty());
    Step(650, 120, 0, T0 + 150017);
    EXPECT_EQ(game->TipRunning, 0);
    // The overrunning frame still draws bar and countdown, the button over them.
    ASSERT_EQ(Rects().size(), 1u);
    ASSERT_NE(Countdown(), nullptr);
    EXPECT_EQ(Countdown()->text, "0:00");
    ASSERT_EQ(Button().size(), 1u);
    EXPECT_EQ(Button()[0].x, 32.0f);
    EXPECT_EQ(Button()[0].y, 17.0f);
    EXPECT_EQ(Button()[0].frame, 0);
    // Afterwards only the button.
    Step(32, 17, 0, T0 + 150040);
    EXPECT_TRUE(Rects().empty());
    EXPECT_EQ(Countdown(), nullptr);
    ASSERT_EQ(Button().size(), 1u);
    // The mouse now rests on the button, so its hovered cell is drawn.
    EXPECT_EQ(Button()[0].frame, 1);
}

// The button acts on exactly one press per frame. Two leave it on offer, with TipRunning still 0
// and neither counter moved.
TEST_F(HintsTest, TwoPressesShowNoHint) {
    Step(650, 120, 0, T0 + 150001);
    Step(32, 17, 2, T0 + 150020);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(game->TipsShown, 0);
    EXPECT_EQ(game->TipsUsed, 0);
    EXPECT_EQ(game->TipRunning, 0);
}

// The 64 x 32 cell is centred on (32, 17), so strictly inside means x 1..63 and y 2..32. The first
// two cases hit opposite corners; the others lie on an edge.
TEST_F(HintsTest, ButtonRectangleIsStrict) {
    struct Case { int mx, my; bool shown; };
    const Case cases[] = {{1, 2, true}, {63, 32, true}, {0, 17, false}, {64, 17, false}, {32, 1, false},
                          {32, 33, false}};
    int clock = T0;
    for (const Case& c : cases) {
        clock += TipDelay + 1;
        // A hint taken in the case before restarts the wait and moves to the next column. Setting
        // these three fields gives each case an overdue button for the first hint again.
        game->TipStart = clock - TipDelay - 1;
        game->TipRunning = 0;
        game->TipsShown = 0;
        const std::size_t before = Messages().size();
        Step(c.mx, c.my, 1, clock);
        EXPECT_EQ(Messages().size(), before + (c.shown ? 1 : 0)) << c.mx << "," << c.my;
    }
}

// Each click sets the start of the next wait: the first comes at 1000 + 150000 + 20 = 151020, and
// TipStart must then hold that value.
TEST_F(HintsTest, ThreeHintsOfTheScreenInOrderThenNothing) {
    game->Level = 4; // on the intro screen, so no level's controls take part
    int t = T0;
    game->TipStart = t;
    for (int hint = 0; hint < 3; ++hint) {
        t = TakeHint(t);
        ASSERT_EQ(Messages().size(), static_cast<std::size_t>(hint + 1));
        EXPECT_EQ(game->TipsShown, hint + 1);
        EXPECT_EQ(game->TipsUsed, hint + 1);
        EXPECT_EQ(game->TipRunning, 1);
        EXPECT_EQ(game->TipStart, t) << "the wait restarts at the frame's time";
    }
    EXPECT_EQ(Messages()[0], "Computer arbeiten nur mit 0en und 1en und trotzdem\nstellen sie Zahlen & Buchstaben dar!");
    EXPECT_EQ(Messages()[1], "Nimm nicht immer alles so wörtlich.");
    EXPECT_EQ(Messages()[2], "Google es!");
    // After the third hint the column is 3, past the end of the row. Neither a click right away
    // nor one after a full wait or three waits may bring back the bar, the countdown or the
    // button.
    for (int late : {1, TipDelay + 1, 3 * TipDelay}) {
        Step(32, 17, 1, t + late);
        EXPECT_TRUE(Rects().empty()) << late;
        EXPECT_EQ(Countdown(), nullptr) << late;
        EXPECT_TRUE(Button().empty()) << late;
    }
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(game->TipsUsed, 3);
}

// Steps of 10 ms are far shorter than the wait; the button is there because PressTippAt clears
// TipRunning. Comparing the message count as well shows that a click opens one message, not
// several.
TEST_F(HintsTest, HintTakenIsRowOfTheScreenAndColumnOfHintsTaken) {
    struct Case { int level; int shown; const char* hint; };
    const Case cases[] = {
        {0, 0, "Was ist als Lösung gesucht?"},
        {0, 2, "Enthält die Überrschrift nicht auch Zahlen?"},
        {1, 1, "Ernsthaft? Steht doch alles da - Weiß auf Weiß!"},
        {2, 2, "potentia Hydrogenii = 7"},
        {3, 0, "Tausend und eine, um präzise zu sein."},
        {5, 2, "Überall Kommunisten!"},
        {6, 1, "Habe ich /alles/ vergessen?"},
        {7, 0, "Wie muss die Lösung beschaffen sein?"},
        {8, 2, "Die Lösung ist recht Elementar..."},
    };
    int t = T0;
    for (const Case& c : cases) {
        const std::size_t before = Messages().size();
        t += 10;
        PressTippAt(c.level, c.shown, t);
        ASSERT_EQ(Messages().size(), before + 1) << c.level << "," << c.shown;
        EXPECT_EQ(Messages().back(), c.hint);
    }
}

// rfind with position 0 matches only at the start, so it serves as a "begins with" check. The
// names themselves are not spelled out; only the fixed text around them is compared.
TEST_F(HintsTest, LevelTwoHintsNameTheirPeople) {
    const std::string first = game->Hints[2][0];
    EXPECT_EQ(first.rfind("Schon mal ein Werk von ", 0), 0u);
    EXPECT_NE(first.find(" gelesen?\nMacht nichts, ist auch nicht nötig...\nWas wollte ich schreiben?"),
              std::string::npos);
    EXPECT_EQ(game->Hints[2][1].rfind("Sternwarte Bochum!\n", 0), 0u);
    EXPECT_EQ(game->Hints[2][1].back(), '!');
    // Leaves at least four bytes between the line break and the closing exclamation mark, so the
    // name cannot be blank.
    EXPECT_GT(game->Hints[2][1].size(), std::string("Sternwarte Bochum!\n!").size() + 3);
}

// The table has rows 0..8 and columns 0..2. Any other pair must be turned away before the table is
// read, including (0, 3), the column reached once three hints have been taken.
TEST_F(HintsTest, CellsOutsideTheTableOfferNoButton) {
    struct Case { int level; int shown; bool offered; };
    const Case cases[] = {{0, 0, true}, {8, 2, true}, {9, 0, false}, {-1, 0, false}, {100, 1, false},
                          {INT_MIN, 0, false}, {0, -1, false}, {3, INT_MIN, false}, {0, 3, false}};
    int t = T0;
    for (const Case& c : cases) {
        const std::size_t before = Messages().size();
        t += 10;
        PressTippAt(c.level, c.shown, t);
        EXPECT_EQ(Button().size(), c.offered ? 1u : 0u) << c.level << "," << c.shown;
        EXPECT_EQ(Messages().size(), before + (c.offered ? 1 : 0)) << c.level << "," << c.shown;
    }
}

// From INT_MAX - 10 it takes 10 ms to the top, 1 to wrap and 100 more, 111 in all, leaving 149889
// ms or 2:29. The difference must be taken with wrap-around, or the elapsed time would come out
// hugely negative.
TEST_F(HintsTest, ClockWrapKeepsTheWait) {
    game->TipStart = INT_MAX - 10;
    Step(650, 120, 0, INT_MIN + 100); // 111 ms later across the wrap
    ASSERT_NE(Countdown(), nullptr);
    EXPECT_EQ(Countdown()->text, "2:29");
    EXPECT_EQ(game->TipRunning, 1);
    // A plain int sum would overflow here, which C++ leaves undefined, so clockAdd forms the time
    // past the wrap.
    Step(650, 120, 0, platform::clockAdd(INT_MAX - 10, TipDelay + 1));
    EXPECT_EQ(game->TipRunning, 0);
}

// The new wait starts at CurTime, the frame's time, and not at a fresh reading of the clock.
// TipsShown counts within one level and goes back to 0, while TipsUsed counts over the whole game.
TEST_F(HintsTest, NextLevelRestartsTheWaitAndKeepsTheCount) {
    game->TipsShown = 2;
    game->TipRunning = 0;
    game->TipsUsed = 5;
    game->Level = 3;
    game->CurTime = 77777;
    game->NextLevel();
    EXPECT_EQ(game->Level, 4);
    EXPECT_EQ(game->TipStart, 77777);
    EXPECT_EQ(game->TipsShown, 0);
    EXPECT_EQ(game->TipRunning, 1);
    EXPECT_EQ(game->TipsUsed, 5);
}

} // namespace
} // namespace riddle::test
