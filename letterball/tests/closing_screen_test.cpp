/*
 * Runs the closing screen on the headless platform and checks it from the log of draw commands it
 * leaves behind. The log is one flat list, so FramesSoFar cuts it at the flips and gives each
 * frame a clock from waitClocks, which the callback set by ClickAtWait fills while the screen
 * runs. A test that needs frames therefore calls ClickAtWait first, then ShowClosingScreen, and
 * reads the log last. The scheduled click is also what makes the screen return; the other tests
 * press their keys or button before the call.
 */
#include "game_fixture.h"

namespace letterball::testing {
namespace {

using platform::headless::DrawCommand;

class ClosingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenScene();
        LoadTestData();
        game.Music = nullptr; // the music's part has tests of its own
        platform::headless::advanceClock(3000);
        platform::waitTimer(game.FrameTimer); // the ticks that came meanwhile are not caught up
        // Read last, after the clock was advanced and the timer emptied: it is both the clock of
        // the first frame and the zero from which the fade is measured.
        start = platform::millisecs();
    }
    // Each frame's "Fangolino" title, with the clock at which it was drawn.
    struct Frame {
        int at;
        DrawCommand title{};
        // Image commands since the previous flip: none are expected during the fade and two after
        // it.
        int hands;
    };
    // Goes through the log once, collecting into the current frame until a flip closes it;
    // commands after the last flip are dropped. A frame without a logged title keeps the prefilled
    // one at alpha 0, so the position and blend checks hold for it too.
    std::vector<Frame> FramesSoFar() {
        std::vector<Frame> out;
        int hands = 0;
        DrawCommand title{};
        title.alpha = 0; // at alpha 0 nothing is drawn, so nothing is recorded
        title.x = 300;
        title.y = 70;
        title.blend = platform::ALPHABLEND;
        for (const auto& c : platform::headless::drawLog()) {
            if (c.kind == DrawCommand::Image) ++hands;
            if (c.kind == DrawCommand::Text && c.text == "Fangolino") title = c;
            if (c.kind == DrawCommand::Flip) {
                // Frame k is drawn at the clock that the k-th wait left.
                std::size_t k = out.size();
                // The third frame has k = 2 and takes waitClocks[1]. With at(), a frame that has
                // no recorded wait throws instead of reading past the end.
                out.push_back({k == 0 ? start : waitClocks.at(k - 1), title, hands});
                hands = 0;
                // Start the next frame afresh, or a title that was not drawn would look like a
                // repeat of this one.
                title = DrawCommand();
                title.alpha = 0;
                title.x = 300;
                title.y = 70;
                title.blend = platform::ALPHABLEND;
            }
        }
        return out;
    }
    // Counts waits from 1 and presses the button during wait n, just once because the count equals
    // n a single time. The screen then ends after n flips: n = 2 gives two frames.
    void ClickAtWait(int n) {
        platform::headless::onWait([this, n](int) {
            waitClocks.push_back(platform::millisecs());
            if (static_cast<int>(waitClocks.size()) == n) platform::headless::pressMouse(platform::MOUSE_LEFT);
        });
    }
    int start = 0;
    std::vector<int> waitClocks;
};

TEST_F(ClosingTest, PendingClickEndsItBeforeTheFirstFrame) {
    platform::headless::pressMouse(platform::MOUSE_LEFT);
    game.ShowClosingScreen();
    EXPECT_EQ(Flips(), 0);
    EXPECT_TRUE(Commands(DrawCommand::Text).empty());
}

TEST_F(ClosingTest, TextsFadeInThenAlphaStaysBelowOneAndHandsShow) {
    ClickAtWait(10 * 60 + 90); // some ten seconds into the second phase
    game.ShowClosingScreen();
    auto frames = FramesSoFar();
    ASSERT_GT(frames.size(), 600u);
    // No frame has this alpha, so a run without a fade would fail the comparison in the second
    // phase.
    float lastFirstPhase = -1;
    bool sawSecond = false;
    for (const Frame& f : frames) {
        int e = f.at - start;
        if (e < 1500) {
            EXPECT_FALSE(sawSecond);
            // The fade is linear over 1500 ms: at 750 ms alpha is 0.5.
            EXPECT_NEAR(f.title.alpha, e / 1500.0f, 1e-6) << e;
            EXPECT_EQ(f.hands, 0);
            lastFirstPhase = f.title.alpha;
        } else {
            sawSecond = true;
            // The title keeps the alpha of the last fading frame and does not jump to 1.
            EXPECT_EQ(f.title.alpha, lastFirstPhase);
            EXPECT_EQ(f.hands, 2);
        }
        EXPECT_FLOAT_EQ(f.title.scaleX, 1.0f);
        EXPECT_EQ(f.title.blend, platform::ALPHABLEND);
        EXPECT_EQ(f.title.x, 300);
        EXPECT_EQ(f.title.y, 70);
    }
    EXPECT_TRUE(sawSecond);
    // Alpha passes 0.98 at 1470 ms, so the last fading frame must fall in the final 30 ms of the
    // phase.
    EXPECT_GT(lastFirstPhase, 0.98f);
    EXPECT_LT(lastFirstPhase, 1.0f);
    EXPECT_EQ(frames.front().title.alpha, 0.0f);

    // The hands stand at their two places, the lines at half scale.
    bool checkedHands = false;
    for (const auto& c : platform::headless::drawLog()) {
        if (c.kind == DrawCommand::Image && !checkedHands) {
            EXPECT_EQ(c.x, 140);
            EXPECT_EQ(c.y, 360);
            EXPECT_EQ(c.frame, 0);
            checkedHands = true;
        }
        if (c.kind == DrawCommand::Text && c.text == "Wieder neu starten mit Mausklick.") {
            EXPECT_EQ(c.x, 240);
            EXPECT_EQ(c.y, 628);
            EXPECT_FLOAT_EQ(c.scaleX, 0.5f);
        }
    }
    EXPECT_TRUE(checkedHands);
}

TEST_F(ClosingTest, TextsOfOneFrameInOrder) {
    ClickAtWait(2);
    game.ShowClosingScreen();
    std::vector<std::string> texts;
    for (const auto& c : Commands(DrawCommand::Text)) texts.push_back(c.text);
    const std::vector<std::string> expected = {
        "Fangolino", "BRAVO, BRAVISSIMO!", "Du hast im höchsten Level", "alle 26 Buchstabenbälle in der",
        "richtigen Reihenfolge gefangen!", "Wieder neu starten mit Mausklick."};
    EXPECT_EQ(texts, expected); // the first frame, at alpha 0, showed nothing
    EXPECT_EQ(Flips(), 2);
    EXPECT_TRUE(Played().empty()) << "silent without music";
}

// Input already waiting when the screen is entered, and whether the call must leave by ProgramExit
// instead of returning.
struct ExitCase {
    bool escape, close, click;
    bool exits;
};

TEST_F(ClosingTest, EscapeOrCloseEndsTheProgramAfterTheFirstFrameAClickWins) {
    const ExitCase cases[] = {
        {true, false, false, true},
        {false, true, false, true},
        {true, true, false, true},
        {true, false, true, false},
        {false, true, true, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.escape << c.close << c.click);
        // The cases share one log; emptying it makes the flip count below cover this case alone.
        platform::headless::clearDrawLog();
        if (c.escape) platform::headless::pressKey(platform::KEY_ESCAPE);
        if (c.close) platform::headless::requestClose();
        if (c.click) platform::headless::pressMouse(platform::MOUSE_LEFT);
        bool exited = false;
        try {
            game.ShowClosingScreen();
        } catch (const platform::ProgramExit& e) {
            exited = true;
            EXPECT_EQ(e.code, 0);
        }
        EXPECT_EQ(exited, c.exits);
        // A click is acted on before anything is drawn, while escape or close lets one frame
        // through first.
        EXPECT_EQ(Flips(), c.exits ? 1 : 0);
        // Whatever was not acted on stays pending for the frame loop.
        if (!c.exits) {
            // Reading also clears, so these checks leave nothing behind for the next case.
            EXPECT_EQ(platform::keyHit(platform::KEY_ESCAPE), c.escape ? 1 : 0);
            EXPECT_EQ(platform::closeRequested(), c.close);
        } else {
            // With escape and close both pending, the exit may leave one of them unread. Reading
            // both keeps it out of the next case, which expects no close request.
            platform::keyHit(platform::KEY_ESCAPE);
            platform::closeRequested();
        }
    }
}

} // namespace
} // namespace letterball::testing
