// The intro screen and its code lock.
#include "fixture.h"

namespace riddle::test {
namespace {

// Button centres of the lock.
constexpr int LeftX = 323, RightX = 396, UpY = 237, DownY = 305, OkX = 467, OkY = 272;
// Serves as y as well, which puts it far below the lock's lowest buttons, centred on y 305.
constexpr int Idle = 650; // a mouse position over no control (x and y)

// Starts on the intro with both wheels at 0. Dial writes the wheels directly to reach a code
// without clicking there, while Click runs a whole frame with one press, so the state and the
// drawing of that same frame can be checked afterwards.
class IntroTest : public RiddleTest {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
    }
    // The two digits as drawn in this pass, left then right.
    static std::string DrawnDigits() {
        // Takes one-character texts in drawing order, so the left wheel has to be drawn before the
        // right. Longer texts that contain digits, such as the countdown, are left out by their
        // length.
        std::string digits;
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text && c.text.size() == 1 && c.text[0] >= '0' && c.text[0] <= '9')
                digits += c.text;
        return digits;
    }
    void Click(int x, int y) { Step(x, y, 1); }
    void Dial(int left, int right) {
        game->IntroDigit1 = left;
        game->IntroDigit2 = right;
    }
};

// The buttons stand on truncated pixels: 720 x 0.45f falls just short of 324, which puts the left
// arrows at 323. Texts keep their fractions, as the y of 258.39999 shows.
TEST_F(IntroTest, FirstFrameShowsTheLockAtZeroZero) {
    Step(Idle, Idle);
    EXPECT_EQ(DrawnDigits(), "00");
    EXPECT_EQ(game->GameState, 0);
    EXPECT_EQ(game->Level, 0);
    for (const char* text : {"Knobelon Volume 2", "50    -    3    -    8", "Viel Erfolg!", "Intro",
                             "Dies ist ein Rätselspiel. Alle nötigen Hinweise sind stehts auf dem Bildschirm.",
                             "Mögliche Kobinationen = Symbole hoch Stellen", "2:30"})
        EXPECT_NE(FindText(text), nullptr) << text;
    const DrawCommand* label = FindText("Intro");
    EXPECT_EQ(label->x, 5.0f);
    EXPECT_EQ(label->y, 325.0f);
    EXPECT_EQ(FindText("Drücke diesen Button um deine")->x, 504.0f);
    EXPECT_EQ(FindText("Drücke diesen Button um deine")->y, 258.39999f);
    EXPECT_EQ(FindText("Eingabe auf Richtigkeit zu testen.")->y, 268.60001f);
    EXPECT_EQ(FindText("Hier kannst du ablesen, in welchem Level du bist.")->y, 310.0f);
    EXPECT_EQ(FindText("Dieser Balken zeigt dir an,")->r, 128);
    // Four arrows and the OK button at their centres.
    const auto arrows = ImageDraws(game->ImgArrows);
    ASSERT_EQ(arrows.size(), 4u);
    // Each row holds x, y and cell in drawing order: left up, left down, right up, right down. The
    // mouse is away from them, so the resting cells 0 and 2 are expected and not 1 and 3.
    const float at[4][3] = {{LeftX, UpY, 0}, {LeftX, DownY, 2}, {RightX, UpY, 0}, {RightX, DownY, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arrows[static_cast<std::size_t>(i)].x, at[i][0]);
        EXPECT_EQ(arrows[static_cast<std::size_t>(i)].y, at[i][1]);
        EXPECT_EQ(arrows[static_cast<std::size_t>(i)].frame, static_cast<int>(at[i][2]));
    }
    ASSERT_EQ(ImageDraws(game->ImgOK).size(), 1u);
    EXPECT_EQ(ImageDraws(game->ImgOK)[0].x, static_cast<float>(OkX));
}

// Each wheel wraps by itself, 9 up to 0 and 0 down to 9. There is no carry: 39 with the right
// wheel turned up becomes 30, not 40.
TEST_F(IntroTest, WheelsTurnAndWrap) {
    struct Case { int left, right; int x, y; const char* after; };
    const Case cases[] = {
        {0, 0, LeftX, UpY, "10"},   {9, 0, LeftX, UpY, "00"},   {0, 0, LeftX, DownY, "90"},
        {5, 5, LeftX, DownY, "45"}, {0, 0, RightX, UpY, "01"},  {3, 9, RightX, UpY, "30"},
        {0, 0, RightX, DownY, "09"}, {7, 1, RightX, DownY, "70"},
    };
    for (const Case& c : cases) {
        Dial(c.left, c.right);
        Click(c.x, c.y);
        // The new digit shows in the frame of the click.
        EXPECT_EQ(DrawnDigits(), c.after) << c.left << c.right << " at " << c.x << "," << c.y;
    }
}

// The wheels stand at 00, a code for which a single press on OK does bring a message, so the empty
// list shows that three presses were ignored.
TEST_F(IntroTest, TwoPressesInOneFrameTurnNothing) {
    Step(LeftX, UpY, 2);
    EXPECT_EQ(DrawnDigits(), "00");
    Step(OkX, OkY, 3);
    EXPECT_TRUE(Messages().empty());
}

// Only 00, 39 and 42 have an answer of their own; other wrong codes stay silent, among them 73,
// the right digits swapped. No case may leave the intro or reset the wheels.
TEST_F(IntroTest, OkTellsTheCodesApart) {
    struct Case { int left, right; const char* message; };
    const Case cases[] = {
        {0, 0, "Von Null an alle Zahlen durch probieren?\nViel Spaß..."},
        {3, 9, "Guter Versuch!"},
        {4, 2, "Das kann nicht immer die Antwort sein."},
        {1, 2, nullptr}, {9, 9, nullptr}, {7, 3, nullptr}, {0, 1, nullptr},
    };
    for (const Case& c : cases) {
        Dial(c.left, c.right);
        // Messages add up over the cases, so each one is judged by how far the count has grown.
        const std::size_t before = Messages().size();
        Click(OkX, OkY);
        if (c.message) {
            ASSERT_EQ(Messages().size(), before + 1) << c.left << c.right;
            EXPECT_EQ(Messages().back(), c.message);
        } else {
            EXPECT_EQ(Messages().size(), before) << c.left << c.right;
        }
        EXPECT_EQ(game->GameState, 0);
        EXPECT_EQ(game->Level, 0);
        EXPECT_EQ(DrawnDigits(), std::to_string(c.left) + std::to_string(c.right)) << "digits stay";
    }
}

TEST_F(IntroTest, MessageBoxHoldsTheFrameBeforeTheExplanations) {
    bool explanationsBeforeBox = true;
    // Called when the message is raised, while the log holds just what the frame has drawn up to
    // then. Finding the explanation there would mean it was drawn too early.
    platform::headless::onNotify([&](const std::string&) {
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text && c.text == "Dieser Balken zeigt dir an,") explanationsBeforeBox = false;
    });
    // The wheels are still at 00, so this click is sure to raise a message.
    Click(OkX, OkY);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(explanationsBeforeBox);
    EXPECT_NE(FindText("Dieser Balken zeigt dir an,"), nullptr);
}

// OK is handled in the middle of the frame: the state already says level 1, but the pass goes on
// to draw the intro to its end. The new screen first appears in the next pass.
TEST_F(IntroTest, CodeOpensLevelOneAndTheFrameStillShowsTheIntro) {
    Dial(3, 7);
    Step(OkX, OkY, 1, 50000);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(game->GameState, 1);
    EXPECT_EQ(game->Level, 1);
    EXPECT_EQ(game->TipStart, 50000);
    EXPECT_NE(FindText("Intro"), nullptr);
    EXPECT_EQ(FindText("Level: 1"), nullptr);
    // The fresh wait of level 1 is already drawn: empty bar, full countdown.
    ASSERT_EQ(Rects().size(), 1u);
    // TipStart is this frame's own time, 50000, so nothing has elapsed and the bar has no width.
    EXPECT_EQ(Rects()[0].x2, 0.0f);
    ASSERT_NE(FindText("2:30"), nullptr);

    // 17 ms later 149983 ms are left, which reads 2:29.
    Step(Idle, Idle, 0, 50017);
    EXPECT_EQ(FindText("Intro"), nullptr);
    const DrawCommand* label = FindText("Level: 1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 5.0f);
    EXPECT_EQ(label->y, 325.0f);
    EXPECT_NE(FindText("2:29"), nullptr);
}

} // namespace
} // namespace riddle::test
