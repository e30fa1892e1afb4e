// Timer and input rules on the headless backend's manual clock and scripted input.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/timer.h"

using namespace platform;

// Drives timers, the millisecond clock, mouse and key hits and message boxes without real time or
// a real player. The tests set the clock or inject input through the headless calls, then read the
// effect through the functions a game calls. Clock, hit counters and hooks belong to the backend
// and not to a test, so the fixture resets them before each test. Hit counts and close requests
// are cleared by reading them, so the order of the queries matters.
class TimerInput : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
};

TEST_F(TimerInput, WaitMovesTheClockToEachTick) {
    headless::setClock(1000);
    Timer t = createTimer(50); // 20 ms period
    // Nothing but the wait moves the clock here, so readings of 1020, 1040 and on to 1100 show
    // that each wait runs exactly to its tick.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(waitTimer(t), 1);
        EXPECT_EQ(millisecs(), 1000 + 20 * i);
    }
}

TEST_F(TimerInput, OverrunOfTwoTicksReturnsOnceAtOnceThenTheScheduleResumes) {
    headless::setClock(0);
    Timer t = createTimer(100); // 10 ms
    ASSERT_EQ(waitTimer(t), 1);
    ASSERT_EQ(millisecs(), 10);
    headless::advanceClock(25); // 35 ms: the ticks at 20 and 30 have come
    // The result is the number of ticks that came since the last wait: those at 20 and 30, so 2.
    EXPECT_EQ(waitTimer(t), 2);
    EXPECT_EQ(millisecs(), 35) << "a tick had come, so the wait must not sleep";
    // Ticks stay on multiples of 10 from the creation time, so the next is 5 ms away at 40, not at
    // 35 + 10 = 45.
    EXPECT_EQ(waitTimer(t), 1);
    EXPECT_EQ(millisecs(), 40) << "the next tick of the original schedule, no catch-up";
    EXPECT_EQ(waitTimer(t), 1);
    EXPECT_EQ(millisecs(), 50);
}

TEST_F(TimerInput, ScheduleIsCreationTimePlusMultiplesOfThePeriod) {
    // 60 Hz does not divide a millisecond grid; rounding must not drift.
    headless::setClock(0);
    Timer t = createTimer(60);
    // A period is 16.67 ms. Rounded to 17 ms each, 600 waits would end at 10200, and cut to 16 ms
    // at 9600; only exact multiples end at 10000.
    for (int i = 0; i < 600; ++i) waitTimer(t);
    EXPECT_EQ(millisecs(), 10000);
}

TEST_F(TimerInput, OnWaitHookSeesEveryWaitInOrder) {
    std::vector<int> seen;
    // The hook gets the running number of the wait, not its ticks: the second wait covers several
    // ticks and is still reported as 2.
    headless::onWait([&](int n) { seen.push_back(n); });
    Timer t = createTimer(60);
    waitTimer(t);
    headless::advanceClock(100); // already overrun: the wait returns at once, still counted
    waitTimer(t);
    waitTimer(t);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerInput, MillisecsWrapsAsA32BitCount) {
    headless::setClock(INT_MAX);
    const int before = millisecs();
    headless::advanceClock(5);
    const int after = millisecs();
    EXPECT_EQ(before, INT_MAX);
    // INT_MAX + 5 is 2^31 + 4, which wraps to INT_MIN + 4. The difference still comes out as 5,
    // where a plain int subtraction would overflow.
    EXPECT_EQ(after, INT_MIN + 4);
    EXPECT_EQ(clockDiff(after, before), 5);
}

TEST(ClockArithmetic, WrapsWithoutOverflow) {
    struct Case {
        int a, b, diff, sum;
    };
    // The expected values are taken modulo 2^32. In the fourth row the true difference is 10 -
    // 2^32, which wraps to 10, while the sum is -2 without wrapping.
    const Case cases[] = {
        {10, 3, 7, 13},
        {INT_MIN, INT_MAX, 1, -1},
        {INT_MAX, INT_MIN, -1, -1},
        {INT_MIN + 4, INT_MAX - 5, 10, -2},
        {-5, 5, -10, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
        EXPECT_EQ(clockAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
    // Signed overflow is not allowed in a constant expression, so this line compiles only if the
    // sum is formed without it.
    static_assert(clockAdd(INT_MAX, 1) == INT_MIN);
}

TEST_F(TimerInput, HitsCountBetweenQueriesAndReset) {
    struct Case {
        int button, presses;
    };
    for (const Case c : {Case{MOUSE_LEFT, 1}, Case{MOUSE_RIGHT, 3}, Case{MOUSE_MIDDLE, 2}}) {
        headless::pressMouse(c.button, c.presses);
        EXPECT_EQ(mouseHit(c.button), c.presses) << "button " << c.button;
        EXPECT_EQ(mouseHit(c.button), 0) << "the query resets button " << c.button;
    }
    headless::pressMouse(MOUSE_LEFT);
    headless::pressMouse(MOUSE_LEFT);
    // Asking for one button must leave the count of another untouched, so the two left presses are
    // still there afterwards.
    EXPECT_EQ(mouseHit(MOUSE_RIGHT), 0) << "buttons count apart";
    EXPECT_EQ(mouseHit(MOUSE_LEFT), 2);
}

TEST_F(TimerInput, KeyHitsCountPerKey) {
    headless::pressKey(KEY_ESCAPE, 2);
    headless::pressKey('A');
    EXPECT_EQ(keyHit('A'), 1);
    EXPECT_EQ(keyHit(KEY_ESCAPE), 2);
    EXPECT_EQ(keyHit(KEY_ESCAPE), 0);
    // Codes that belong to no key, below or above the range, must give 0.
    EXPECT_EQ(keyHit(-1), 0);
    EXPECT_EQ(keyHit(100000), 0);
}

TEST_F(TimerInput, CloseRequestSurvivesUntilQueried) {
    headless::requestClose();
    Timer t = createTimer(60);
    // Neither a wait nor the hit queries after it may use up the pending close request.
    waitTimer(t);
    (void)mouseHit(MOUSE_LEFT);
    (void)keyHit(KEY_ESCAPE);
    EXPECT_TRUE(closeRequested());
    EXPECT_FALSE(closeRequested()) << "the query clears it";
}

TEST_F(TimerInput, HitsMadeDuringWaitsAreKept) {
    Timer t = createTimer(60);
    // The hook runs as part of waitTimer, so one press arrives in each of the three waits and the
    // counts add up to 3.
    headless::onWait([](int n) {
        if (n <= 3) headless::pressMouse(MOUSE_LEFT);
    });
    for (int i = 0; i < 3; ++i) waitTimer(t);
    EXPECT_EQ(mouseHit(MOUSE_LEFT), 3);
}

TEST_F(TimerInput, MousePosition) {
    headless::setMouse(123, 45);
    EXPECT_EQ(mouseX(), 123);
    EXPECT_EQ(mouseY(), 45);
}

TEST_F(TimerInput, HitCountsAreExactUpToTheIntRangeAndStopThere) {
    struct Case {
        int first, second, expected;
    };
    // Sums past INT_MAX stop there, as INT_MAX - 5 + 100 does, and do not wrap negative. 80000
    // would not fit a 16-bit counter. The queries empty both counters, so each row starts from
    // zero.
    for (const Case c : {Case{INT_MAX - 1, 1, INT_MAX}, Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX - 5, 100, INT_MAX},
                         Case{40000, 40000, 80000}}) {
        headless::pressMouse(MOUSE_LEFT, c.first);
        headless::pressMouse(MOUSE_LEFT, c.second);
        headless::pressKey('A', c.first);
        headless::pressKey('A', c.second);
        EXPECT_EQ(mouseHit(MOUSE_LEFT), c.expected) << c.first << " + " << c.second;
        EXPECT_EQ(keyHit('A'), c.expected) << c.first << " + " << c.second;
    }
}

// What the player does while a message box is open belongs to the box.
TEST_F(TimerInput, InputMadeWhileAMessageBoxIsOpenIsDroppedWhenItCloses) {
    struct Case {
        const char* name;
        std::function<void()> during;
    };
    const Case cases[] = {
        {"left press", [] { headless::pressMouse(MOUSE_LEFT, 2); }},
        {"right press", [] { headless::pressMouse(MOUSE_RIGHT); }},
        {"key hit", [] { headless::pressKey(KEY_ESCAPE); }},
        {"mouse move", [] { headless::setMouse(600, 300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so presses left over from one case have to be
        // cleared here.
        headless::reset();
        // Input from before the box is the game's.
        headless::setMouse(10, 20);
        headless::pressMouse(MOUSE_LEFT);
        headless::pressKey('A');
        // The hook is called while the box is open and stands for the player acting at that
        // moment.
        headless::onNotify([&](const std::string&) { c.during(); });
        notify("Guter Versuch!");
        // In the mouse move case the pointer went to 600, 300 during the box, yet the position
        // from before it is reported.
        EXPECT_EQ(mouseX(), 10);
        EXPECT_EQ(mouseY(), 20);
        EXPECT_EQ(mouseHit(MOUSE_LEFT), 1);
        EXPECT_EQ(mouseHit(MOUSE_RIGHT), 0);
        EXPECT_EQ(keyHit('A'), 1);
        EXPECT_EQ(keyHit(KEY_ESCAPE), 0);
        EXPECT_FALSE(closeRequested());
        // Once it is closed, input counts again.
        c.during();
        headless::pressMouse(MOUSE_LEFT);
        // The left press case adds its 2 presses to the one above, making 3; the other cases leave
        // 1.
        EXPECT_EQ(mouseHit(MOUSE_LEFT), 1 + (c.name == std::string("left press") ? 2 : 0));
    }
}

TEST_F(TimerInput, ACloseRequestWhileAMessageBoxIsOpenReachesTheGameAfterIt) {
    headless::onNotify([](const std::string&) {
        headless::pressMouse(MOUSE_LEFT);
        headless::requestClose();
    });
    notify("Richtige Idee, falsches Wort.");
    // The press made during the box is dropped, but the close request made beside it is kept.
    EXPECT_EQ(mouseHit(MOUSE_LEFT), 0);
    EXPECT_TRUE(closeRequested());
    ASSERT_EQ(headless::messages().size(), 1u);
    EXPECT_EQ(headless::messages()[0], "Richtige Idee, falsches Wort.");
}
