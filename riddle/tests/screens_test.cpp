// Start-up, the frame loop and the screen states.
#include "fixture.h"

namespace riddle::test {
namespace {

// Runs the game headless and judges it by the recorded draw commands, the Game fields and the
// saved progress file. The frame tests call Start, put GameState (0 intro, 1 levels, 2 end screen)
// and Level in place by hand, then read what a Step drew; the log covers just that latest pass.
// The two tests that call RunGame instead steer it from a wait callback and leave it through the
// ProgramExit it throws when the window is closed.
class ScreensTest : public RiddleTest {};

TEST_F(ScreensTest, StartUpOpensTheWindowAndStartsOnTheIntro) {
    Start(1234);
    EXPECT_EQ(platform::appTitle(), "Knobelon Volume 2");
    EXPECT_EQ(platform::headless::windowOpenCount(), 1);
    EXPECT_EQ(platform::windowWidth(), 720);
    EXPECT_EQ(platform::windowHeight(), 340);
    EXPECT_FALSE(platform::headless::mouseVisible());
    EXPECT_EQ(platform::mouseX(), 360);
    EXPECT_EQ(platform::mouseY(), 170);
    EXPECT_EQ(platform::getBlend(), platform::ALPHABLEND);
    EXPECT_EQ(game->TipStart, 1234);
    EXPECT_EQ(game->GameState, 0);
    EXPECT_EQ(game->Level, 0);
    EXPECT_TRUE(game->SplatterList.empty());
    // Every picture at its cell size, the strips cut into their cells.
    struct Pic { const platform::Image* image; int w, h, frames; };
    const Pic pics[] = {
        {&game->ImgCursor, 16, 16, 1},   {&game->ImgArrows, 50, 32, 4},   {&game->ImgOK, 32, 32, 2},
        {&game->ImgTipp, 64, 32, 2},     {&game->ImgO, 32, 32, 1},        {&game->ImgSplatter, 32, 32, 16},
        {&game->ImgColourBox, 32, 32, 3}, {&game->ImgT1, 32, 128, 1},     {&game->ImgT2, 32, 128, 1},
        {&game->ImgU, 64, 64, 1},
    };
    for (const Pic& p : pics) {
        // Stops the test at a picture that failed to load, before its size is asked for.
        ASSERT_TRUE(*p.image);
        EXPECT_EQ(platform::imageWidth(*p.image), p.w);
        EXPECT_EQ(platform::imageHeight(*p.image), p.h);
        EXPECT_EQ(platform::imageFrames(*p.image), p.frames);
    }
    // The cursor keeps its handle in the corner, so it is drawn exactly at the mouse position. The
    // other two are held by their middle: 50 wide gives 25, 32 high gives 16.
    EXPECT_EQ(platform::imageHandleX(game->ImgCursor), 0.0f);
    EXPECT_EQ(platform::imageHandleY(game->ImgCursor), 0.0f);
    EXPECT_EQ(platform::imageHandleX(game->ImgArrows), 25.0f);
    EXPECT_EQ(platform::imageHandleY(game->ImgTipp), 16.0f);
}

TEST_F(ScreensTest, EveryPassClearsDrawsTheCursorLastAndPresentsAtOnce) {
    Start();
    for (int gameState : {0, 1, 2, 7}) {
        game->GameState = gameState;
        // State 1 needs a level from 1 to 8, or the pass would switch to the end screen; the other
        // states keep the level they have.
        game->Level = gameState == 1 ? 1 : game->Level;
        // Leaves an odd colour behind, so the white expected of the cursor below shows that the
        // pass sets the colour itself.
        platform::setColor(10, 20, 30);
        Step(40, 300);
        const auto& log = Log();
        // Guards the index size() - 2 below: clear, cursor and present are the least a pass
        // records.
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log.front().kind, DrawCommand::Cls) << gameState;
        const DrawCommand& flip = log.back();
        EXPECT_EQ(flip.kind, DrawCommand::Flip);
        EXPECT_EQ(flip.sync, 0);
        const DrawCommand& cursor = log[log.size() - 2];
        EXPECT_EQ(cursor.kind, DrawCommand::Image);
        EXPECT_EQ(cursor.image, game->ImgCursor.get());
        EXPECT_EQ(cursor.x, 40.0f);
        EXPECT_EQ(cursor.y, 300.0f);
        EXPECT_EQ(cursor.frame, 0);
        EXPECT_EQ(cursor.r, 255);
        EXPECT_EQ(cursor.g, 255);
        EXPECT_EQ(cursor.b, 255);
    }
}

TEST_F(ScreensTest, UnknownGameStateGivesWhiteFramesAndIsWrittenBack) {
    Start();
    game->GameState = 7;
    // The press is there to show that a click in an unknown state neither draws anything more nor
    // changes the state.
    for (int frame = 0; frame < 3; ++frame) {
        Step(100, 100, 1);
        ASSERT_EQ(Log().size(), 3u) << "clear, cursor, present";
    }
    EXPECT_EQ(game->GameState, 7);
    Exit();
    const auto ints = BytesToInts(ReadBytes("FORTSCHRITT"));
    ASSERT_EQ(ints.size(), 6u);
    // The last of the six saved integers is GameState, stored unchanged even when no screen
    // belongs to it.
    EXPECT_EQ(ints[5], 7);
}

TEST_F(ScreensTest, AfterTheLastLevelTheEndScreenFollowsTwoFramesLater) {
    Start();
    game->GameState = 1;
    game->Level = 8;
    // NextLevel is called here outside a pass, so the test supplies the current time itself.
    game->CurTime = platform::millisecs();
    game->NextLevel(); // as level 8 does when solved
    // The level is already 9 while GameState is still 1, so this pass draws the level label and
    // the hint bar and only then moves to state 2. The end screen has to wait for the next pass.
    Step(650, 120);
    EXPECT_NE(FindText("Level: 9"), nullptr);
    EXPECT_EQ(Rects().size(), 1u) << "the hint bar still runs";
    EXPECT_EQ(game->GameState, 2);
    EXPECT_EQ(FindText("Game Over"), nullptr);
    Step(650, 120);
    EXPECT_NE(FindText("Game Over"), nullptr);
    EXPECT_EQ(FindText("Level: 9"), nullptr);
}

TEST_F(ScreensTest, SavedLevelOutsideTheRangeEndsOnTheEndScreen) {
    for (int level : {0, 9, 12, -3}) {
        Start();
        game->GameState = 1;
        game->Level = level;
        Step(650, 120);
        EXPECT_EQ(game->GameState, 2) << level;
        EXPECT_NE(FindText("Level: " + std::to_string(level)), nullptr);
        Step(650, 120);
        EXPECT_NE(FindText("Game Over"), nullptr) << level;
        // A fresh game and a reset platform keep the state, log and clock of one level value from
        // reaching the next.
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ScreensTest, EndScreenCountsTheHintsAndIgnoresClicks) {
    struct Case { int used; const char* line; };
    const Case cases[] = {{0, "Du hast 0 Tipps verwendet."}, {1, "Du hast 1 Tipps verwendet."},
                          {27, "Du hast 27 Tipps verwendet."}};
    Start();
    game->GameState = 2;
    game->Level = 9;
    for (const Case& c : cases) {
        game->TipsUsed = c.used;
        // Presses in the middle of the window; the checks below show that state, level and hint
        // count survive it.
        Step(360, 170, 1);
        EXPECT_NE(FindText(c.line), nullptr) << c.used;
        for (const char* text : {"Game Over", "Glückwunsch. Du hast gewonnen!",
                                 "Ich wusste, ich hätte es schwerer machen sollen..."})
            EXPECT_NE(FindText(text), nullptr) << text;
        EXPECT_TRUE(Rects().empty()) << "no hint bar";
        EXPECT_EQ(game->GameState, 2);
        EXPECT_EQ(game->Level, 9);
        EXPECT_EQ(game->TipsUsed, c.used);
    }
    EXPECT_TRUE(Messages().empty());
    // Black, and centred on x 360 with truncation.
    const DrawCommand* over = FindText("Game Over");
    EXPECT_EQ(over->r, 0);
    // textWidth measures in the current font, so the font of the heading must be set first.
    platform::setFont(game->Fonts[2]);
    // The cast to int drops the fraction: a width of 101 would give 360 - 50.5 = 309.5, drawn at
    // 309.
    const float expectedLeft = static_cast<float>(static_cast<int>(360.0f - platform::textWidth("Game Over") / 2.0f));
    EXPECT_EQ(over->x, expectedLeft);
}

TEST_F(ScreensTest, LevelLabelShowsTheLevelBelowLeft) {
    Start();
    game->GameState = 1;
    for (int level = 1; level <= 8; ++level) {
        game->Level = level;
        Step(700, 5);
        const DrawCommand* label = FindText("Level: " + std::to_string(level));
        ASSERT_NE(label, nullptr) << level;
        EXPECT_EQ(label->x, 5.0f);
        // The window is 340 high, so the label starts 15 pixels above its lower edge.
        EXPECT_EQ(label->y, 325.0f);
        EXPECT_EQ(label->r, 0);
    }
}

TEST_F(ScreensTest, ClosingTheWindowEndsTheLoopAndSavesTheProgress) {
    platform::headless::setClock(1000);
    platform::headless::onWait([](int waits) {
        if (waits == 5) platform::headless::requestClose();
    });
    // A value no normal exit gives: if RunGame returned without throwing, the check for 0 would
    // fail.
    int code = -99;
    try {
        game->RunGame();
    } catch (const platform::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 0);
    Exit();
    const auto ints = BytesToInts(ReadBytes("FORTSCHRITT"));
    ASSERT_EQ(ints.size(), 6u);
    EXPECT_GT(ints[0], 0);
    // The clock started at 1000, so a value below that shows that elapsed time is saved and not
    // the clock reading.
    EXPECT_LT(ints[0], 1000) << "five frames";
    EXPECT_EQ(std::vector<int>(ints.begin() + 1, ints.end()), (std::vector<int>{0, 1, 0, 0, 0}));
}

TEST_F(ScreensTest, TheLoopTakesOneClickPerFrameThroughTheIntroCode) {
    // Frame by frame: three turns up on the left wheel, three down on the right,
    // a double press on OK that must count for nothing, then OK; then close.
    struct Input { int x, y, presses; };
    const std::vector<Input> script = {
        {323, 237, 1}, {323, 237, 1}, {323, 237, 1}, {396, 305, 1}, {650, 120, 0}, {396, 305, 1},
        {396, 305, 1}, {467, 272, 2}, {467, 272, 0}, {467, 272, 1}, {650, 120, 0},
    };
    platform::headless::setMouse(650, 120);
    std::vector<std::pair<int, int>> digits;
    platform::headless::onWait([&](int waits) {
        // Recorded before this wait's input is handed over, so digits[k] shows the wheels after
        // the first k script entries.
        digits.emplace_back(game->IntroDigit1, game->IntroDigit2);
        // Waits count from 1 and the script from 0. The eleven entries go out on waits 1 to 11,
        // and wait 12 asks for the close.
        const std::size_t next = static_cast<std::size_t>(waits) - 1;
        if (next >= script.size()) {
            platform::headless::requestClose();
            return;
        }
        platform::headless::setMouse(script[next].x, script[next].y);
        // Entries with 0 presses just move the mouse, giving the loop a pass without a click.
        if (script[next].presses) platform::headless::pressMouse(platform::MOUSE_LEFT, script[next].presses);
    });
    int code = -99;
    try {
        game->RunGame();
    } catch (const platform::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 0);
    // The streamed text is evaluated only on failure, when the list has a first element, so
    // front() is not called on an empty list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(game->GameState, 1);
    EXPECT_EQ(game->Level, 1);
    ASSERT_GE(digits.size(), 9u);
    EXPECT_EQ(digits[3], std::make_pair(3, 0));
    // Three presses down from 0 go 9, 8, 7, so the wheel wraps below zero. Entry 8 also follows
    // the double press, which left both digits alone.
    EXPECT_EQ(digits[8], std::make_pair(3, 7));
    EXPECT_NE(FindText("Level: 1"), nullptr) << "the last frame shows level 1";
}

} // namespace
} // namespace riddle::test
