/*
 * Drives the game one pass at a time on the headless platform and compares what comes out: catch
 * bookkeeping, feedback fields, draw log and started sounds. ClickOn projects a ball's centre to
 * the window, queues the presses there, notes the point and the clock, then runs the pass, so that
 * a test can hold the feedback against what was noted. ClickTest starts from six still balls whose
 * letters match their slots, while the picking and quitting tests set up their own scene on
 * GameTest. Within a test the game carries its state from one pass to the next, so the loops over
 * cases reset what they compare.
 */
#include <algorithm>

#include "game_fixture.h"

namespace letterball::testing {
namespace {

using platform::headless::DrawCommand;

// A 6-ball level of still balls spread over the room; balls 0 .. caughtCount-1 caught.
class ClickTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenScene();
        LoadTestData();
        // Set before the balls are put, because each one is built for the current BallCount.
        game.BallCount = 6;
        // Makes a finished level count as a later one, with a fade-out and the new-level sound.
        game.FirstLevel = 0;
        const float places[6][3] = {{-6, 2, 0}, {-2, 2, -3}, {2, 2, 3}, {6, 2, 0}, {-4, -3, 0}, {4, -3, 0}};
        for (int i = 0; i < 6; ++i) PutBall(i, places[i][0], places[i][1], places[i][2]);
    }
    // Keeps the rule that the caught letters are exactly those below NextLetter. This works by
    // slot because slot and letter agree here: Catch(2) catches A and B and leaves C as the next.
    void Catch(int count) {
        for (int i = 0; i < count; ++i) game.Balls[i]->caught = 1;
        game.NextLetter = count;
    }
    void ClickOn(int slot, int presses = 1) {
        int sx = 0, sy = 0;
        ScreenOf(*game.Balls[slot], sx, sy);
        platform::headless::setMouse(sx, sy);
        platform::headless::pressMouse(platform::MOUSE_LEFT, presses);
        clickX = sx;
        clickY = sy;
        // Read before the pass, since the clock has moved on by the time FramePass returns and
        // FeedbackTime must equal the moment of the click.
        clickTime = platform::millisecs();
        game.FramePass();
    }
    int clickX = 0, clickY = 0, clickTime = 0;
};

TEST_F(ClickTest, RightClickCatchesAndStartsRisingFeedback) {
    // A FeedbackTime of 0 stands for no feedback, so the click has to happen at another clock
    // value.
    platform::headless::advanceClock(5000);
    Catch(2);
    ClickOn(2);
    EXPECT_EQ(game.Balls[2]->caught, 1);
    EXPECT_EQ(game.NextLetter, 3);
    EXPECT_EQ(game.FeedbackTime, clickTime);
    EXPECT_EQ(game.FeedbackX, clickX);
    EXPECT_EQ(game.FeedbackY, clickY);
    EXPECT_EQ(game.FeedbackFrame, 0);
    EXPECT_EQ(game.FeedbackRise, 100);
    EXPECT_FLOAT_EQ(game.FeedbackScale, 0.5f); // z = 3
    EXPECT_EQ(game.FeedbackChar, 'C');
    EXPECT_EQ(Played(), std::vector<std::string>{"ok"});
}

struct WrongCase {
    int caughtBefore;
    int clicked;
    int nextAfter;
    int released; // slot released, -1 none
    char shown;
};

TEST_F(ClickTest, WrongClickStepsBackAndReleasesTheBallCaughtLast) {
    const WrongCase cases[] = {
        {3, 5, 2, 2, 'F'},  // a flying ball out of turn
        {3, 0, 2, 2, 'A'},  // a caught ball: the last caught one goes, not the one clicked
        {3, 2, 2, 2, 'C'},  // the last caught one itself
        {0, 4, 0, -1, 'E'}, // A expected: nothing to release, never below A
        {1, 3, 0, 0, 'D'},
    };
    // All cases run on one game, so the caught flags, NextLetter and the sound list are put back
    // for each.
    for (const WrongCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.caughtBefore << " caught, click " << c.clicked);
        for (auto& ball : game.Balls)
            if (ball) ball->caught = 0;
        Catch(c.caughtBefore);
        ClickOn(c.clicked);
        EXPECT_EQ(game.NextLetter, c.nextAfter);
        for (int i = 0; i < 6; ++i) {
            // With 3 caught and slot 0 clicked, slots 0 and 1 must stay caught and slot 2 must be
            // free.
            bool shouldBeCaught = i < c.caughtBefore && i != c.released;
            EXPECT_EQ(game.Balls[i]->caught, shouldBeCaught ? 1 : 0) << "slot " << i;
        }
        EXPECT_EQ(game.FeedbackFrame, 1);
        EXPECT_EQ(game.FeedbackRise, -100);
        EXPECT_EQ(game.FeedbackChar, c.shown);
        EXPECT_EQ(Played(), std::vector<std::string>{"failure"});
        // Without this the next case would find this failure sound in Played() as well.
        platform::headless::clearSoundsStarted();
        EXPECT_FLOAT_EQ(game.FeedbackScale, 0.75f - 0.5f * game.Balls[c.clicked]->z / 6);
    }
}

// The scale is 0.75 - 0.5 * z / 6, so z = -6 gives 1.25 and z = 4.5 gives 0.375. NextLetter is 0
// throughout, so these clicks on F are all wrong ones: the scale does not depend on the outcome.
TEST_F(ClickTest, FeedbackScaleFollowsTheBallsDepth) {
    const struct {
        float z, scale;
    } cases[] = {{0, 0.75f}, {-6, 1.25f}, {6, 0.25f}, {-3, 1.0f}, {4.5f, 0.375f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        PutBall(5, 0, 0, c.z, 5);
        ClickOn(5);
        EXPECT_FLOAT_EQ(game.FeedbackScale, c.scale);
    }
}

TEST_F(ClickTest, SeveralPressesInOnePassAreOneClick) {
    // Were the presses handled one by one, the second would hit a ball already caught, step
    // NextLetter back and show frame 1.
    ClickOn(0, 3);
    EXPECT_EQ(game.NextLetter, 1);
    EXPECT_EQ(game.Balls[0]->caught, 1);
    EXPECT_EQ(game.FeedbackFrame, 0);
}

TEST_F(ClickTest, PressWithNoBallDoesNothingAndIsNotKept) {
    platform::headless::setMouse(3, 3);
    platform::headless::pressMouse(platform::MOUSE_LEFT, 2);
    game.FramePass();
    EXPECT_EQ(game.NextLetter, 0);
    EXPECT_EQ(game.FeedbackTime, 0);
    EXPECT_TRUE(Played().empty());
    // The next pass over a ball without a press catches nothing.
    int sx = 0, sy = 0;
    ScreenOf(*game.Balls[0], sx, sy);
    platform::headless::setMouse(sx, sy);
    // Fails if the first pass left its two presses queued because they hit nothing.
    game.FramePass();
    EXPECT_EQ(game.NextLetter, 0);
    EXPECT_EQ(game.Balls[0]->caught, 0);
    EXPECT_TRUE(Commands(DrawCommand::Text).empty());
}

TEST_F(ClickTest, NearerOfTwoBallsIsPicked) {
    // Ball 1 right in front of ball 0 on the camera's line of sight.
    PutBall(0, 0, 0, 4);
    PutBall(1, 0, 0, -3);
    // Aims at ball 0, but ball 1 has the smaller z, is nearer the camera and covers it. B is out
    // of turn, and with nothing caught NextLetter stays 0.
    ClickOn(0);
    EXPECT_EQ(game.NextLetter, 0);
    EXPECT_EQ(game.FeedbackChar, 'B');
    EXPECT_EQ(game.Balls[0]->caught, 0);
}

TEST_F(ClickTest, FeedbackRisesAndFadesForOneSecond) {
    platform::headless::advanceClock(1000);
    Catch(1);
    ClickOn(1);
    const float s = game.FeedbackScale;
    EXPECT_FLOAT_EQ(s, 1.0f); // z = -3
    int passes = 0;
    // The cap keeps the test from hanging if the feedback is never cleared.
    while (game.FeedbackTime != 0 && passes < 100) {
        platform::headless::clearDrawLog();
        // The pass draws with the clock it starts at and then moves it, so the time is taken
        // first.
        int now = platform::millisecs();
        game.FramePass();
        ++passes;
        float t = (now - clickTime) / 1000.0f;
        auto texts = Commands(DrawCommand::Text);
        auto images = Commands(DrawCommand::Image);
        // The first pass at or after one second draws nothing and resets FeedbackTime, which ends
        // the loop.
        if (t >= 1) {
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(game.FeedbackTime, 0);
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(texts[0].text, "B");
        // The offsets of the letter grow with the scale, those of the hand do not; both rise 100
        // pixels a second. Half a second after the click, with s = 1, the letter is at clickY - 82
        // with alpha 0.5 and the hand at clickY - 50.
        EXPECT_NEAR(texts[0].x, clickX + 12 * s, 1e-3);
        EXPECT_NEAR(texts[0].y, clickY - 32 * s - t * 100, 1e-3);
        EXPECT_NEAR(texts[0].alpha, 1 - t, 1e-6);
        EXPECT_FLOAT_EQ(texts[0].scaleX, s);
        EXPECT_EQ(images[0].image, game.Hands.get());
        EXPECT_EQ(images[0].frame, 0);
        EXPECT_NEAR(images[0].x, clickX - 12, 1e-3);
        EXPECT_NEAR(images[0].y, clickY - t * 100, 1e-3);
        EXPECT_EQ(images[0].blend, platform::ALPHABLEND);
    }
    // One second at 60 passes a second, with some room for whole milliseconds and the closing
    // pass.
    EXPECT_GE(passes, 59);
    EXPECT_LE(passes, 62);
}

// Two balls and the mouse on the camera's line of sight through the room's
// centre; each ball may jump sideways off or onto that line in its own update.
struct PickCase {
    const char* what;
    float x0, z0, step0; // ball 0: x, z and StepX
    float x1, z1, step1; // ball 1
    // The null character, not the digit 0.
    char clicked;        // the letter the click lands on, 0 for none
};

TEST_F(GameTest, EachBallIsPickedBeforeItMovesAndAfterTheBallsBeforeIt) {
    // In the third case ball 0 is hit first and then moves away, so ball 1 is hit in its own turn
    // and the later hit wins. In the last case ball 1 covers nothing but the empty line at first;
    // ball 0 then steps from -8 to 0 in front of it, and neither is hit in its own turn.
    const PickCase cases[] = {
        {"a ball leaving the line in its own update is still clicked", 0, 0, 5, 8, 0, 0, 'A'},
        {"a ball reaching the line in its own update is not", -5, 0, 5, 8, 0, 0, 0},
        {"a ball behind one that moved off earlier in the pass is clicked", 0, -3, 5, 0, 4, 0, 'B'},
        {"a ball in front that moves only after its pick hides the one behind", 0, 4, 0, 0, -3, 5, 'B'},
        {"a ball that moved in front earlier in the pass hides the one behind", -8, -3, 8, 0, 4, 0, 0},
    };
    OpenScene();
    LoadTestData();
    game.BallCount = 2;
    game.FirstLevel = 0;
    platform::headless::advanceClock(1000);
    // Stands at the centre only to find the window point that all cases click.
    PutBall(0, 0, 0, 0);
    int sx = 0, sy = 0;
    ScreenOf(*game.Balls[0], sx, sy);
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        PutBall(0, c.x0, 0, c.z0).StepX = c.step0;
        PutBall(1, c.x1, 0, c.z1).StepX = c.step1;
        // A caught A would leave NextLetter at 1, and the next click on B would then finish this
        // two-ball level and start a level change.
        game.NextLetter = 0;
        // An earlier case's feedback would otherwise pass for a click in this one.
        game.FeedbackTime = 0;
        platform::headless::setMouse(sx, sy);
        platform::headless::pressMouse(platform::MOUSE_LEFT);
        game.FramePass();
        if (c.clicked == 0) {
            EXPECT_EQ(game.FeedbackTime, 0);
        } else {
            EXPECT_NE(game.FeedbackTime, 0);
            EXPECT_EQ(game.FeedbackChar, c.clicked);
        }
    }
}

TEST_F(ClickTest, LastCatchStartsTheNextLevelWithinThePass) {
    Catch(5);
    // The pass returns only after both fades, so the new level is complete when the checks begin.
    ClickOn(5);
    EXPECT_EQ(game.BallCount, 8);
    EXPECT_EQ(game.NextLetter, 0);
    // Contacts during the fade-in may have swapped letters: each is on one ball.
    std::vector<int> letters;
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(game.Balls[i], nullptr);
        letters.push_back(game.Balls[i]->Letter);
        EXPECT_EQ(game.Balls[i]->caught, 0);
        EXPECT_EQ(game.Balls[i]->collision_with.size(), 8u);
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(game.Balls[8], nullptr);
    // The level change leaves the feedback of the last catch in place, as its fade-out still draws
    // it.
    EXPECT_EQ(game.FeedbackChar, 'F');
    EXPECT_EQ(Played(), (std::vector<std::string>{"ok", "new level"}));
}

TEST_F(GameTest, FrameLoopEndsOnEscapeBeforeCloseAndOnClose) {
    OpenScene();
    // With no balls a pass has nothing to move or pick, so only the quit requests matter.
    game.BallCount = 0;
    for (int which : {0, 1}) {
        int waits = 0;
        // The request arrives in the third wait, after the third flip, so the loop must end
        // without drawing a fourth frame.
        platform::headless::onWait([&](int) {
            if (++waits != 3) return;
            if (which == 0) platform::headless::pressKey(platform::KEY_ESCAPE);
            else platform::headless::requestClose();
        });
        platform::headless::clearDrawLog();
        game.FrameLoop();
        EXPECT_EQ(Flips(), 3);
    }
    // The hook refers to the loop's local counter, which is gone by now.
    platform::headless::onWait(nullptr);
    // Escape pending with a close request: Escape is asked first, the request stays.
    platform::headless::pressKey(platform::KEY_ESCAPE);
    platform::headless::requestClose();
    EXPECT_TRUE(game.QuitRequested());
    EXPECT_TRUE(platform::closeRequested());
}

} // namespace
} // namespace letterball::testing
