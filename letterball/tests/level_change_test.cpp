/*
 * Checks how a level is built and how one level gives way to the next. The placement tests seed
 * the generator, replay the expected draws with ReplayPlacement, seed it again and let the game do
 * the same, so positions and the number of draws must both agree. The level change tests go
 * through Run, which hooks every wait of StartLevel, records ball 0 and the time its frame was
 * drawn, and calls the onFrame hooks so that a test can send input in the middle of a fade. The
 * replay depends on the exact order of draws, so a change to that order in the game must be made
 * here too.
 */
#include <algorithm>
#include <functional>

#include "game_fixture.h"

namespace letterball::testing {
namespace {

using platform::headless::DrawCommand;

// Whole-number coordinates, as the placement draws them.
struct Spot {
    int x, y, z;
};

// Overlap of a candidate position with a placed ball, worked out here on its own.
bool Overlaps(Spot p, float s, const TFlyingBall& other) {
    float dx = p.x - other.x, dy = p.y - other.y, dz = p.z - other.z;
    float sum = s + other.size;
    // Centres must be more than about 0.87 of the summed sizes apart. For two balls of size 1 the
    // limit is 3: an offset of (1, 1, 1) is refused, (2, 0, 0) is accepted.
    return dx * dx + dy * dy + dz * dz <= 0.75f * (sum * sum);
}

struct RangeCase {
    int count;
    // The largest distance of a centre from 0, along x and along y and z. More balls means smaller
    // balls, which may go nearer the walls.
    int xMax, yzMax;
};

TEST_F(GameTest, EveryLevelSizePlacesWholeNumberBallsApartInsideTheRanges) {
    const RangeCase cases[] = {{4, 6, 3},  {6, 6, 3},  {8, 6, 3},  {10, 6, 3}, {12, 7, 4}, {14, 7, 4},
                               {16, 7, 4}, {18, 7, 4}, {20, 7, 4}, {22, 7, 4}, {24, 7, 4}, {26, 8, 5}};
    OpenScene();
    for (const RangeCase& c : cases) {
        for (int seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.count << " balls, seed " << seed);
            platform::seedRnd(seed * 977 + c.count);
            // Clears the layout of the previous seed, so that slots past the new count are empty.
            game.FreeBalls();
            game.BallCount = c.count;
            game.CreateAndPlaceBalls();
            for (int i = 0; i < 26; ++i) {
                if (i >= c.count) {
                    EXPECT_EQ(game.Balls[i], nullptr);
                    continue;
                }
                const TFlyingBall& b = *game.Balls[i];
                EXPECT_EQ(b.Letter, i);
                EXPECT_EQ(b.x, std::trunc(b.x));
                EXPECT_EQ(b.y, std::trunc(b.y));
                EXPECT_EQ(b.z, std::trunc(b.z));
                EXPECT_LE(std::fabs(b.x), c.xMax);
                EXPECT_LE(std::fabs(b.y), c.yzMax);
                EXPECT_LE(std::fabs(b.z), c.yzMax);
                // The position is held twice, in the ball's fields and in its scene entity, and
                // the two must agree.
                auto info = engine3d::inspectEntity(b.Entity);
                EXPECT_EQ(info.localPosition.x, b.x);
                EXPECT_EQ(info.localPosition.z, b.z);
                auto shade = engine3d::inspectEntity(b.Shade);
                EXPECT_FLOAT_EQ(shade.localPosition.y, -6.9f);
                // The shadow's alpha depends on height alone: y = -3 gives 0.05 and y = 3 gives
                // -0.05.
                EXPECT_NEAR(shade.alpha, -b.y / 60.0f, 1e-6);
                // Looking only at lower slots covers each pair once.
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(Overlaps({int(b.x), int(b.y), int(b.z)}, b.size, *game.Balls[j]))
                        << i << " overlaps " << j;
            }
        }
    }
}

// The draws of one level change, replayed here: each ball's six reals, then
// position attempts until one is free; after 1000 refusals in a row every
// ball made so far is placed anew.
std::vector<Spot> ReplayPlacement(int count, float size, int xr, int yr, std::vector<Spot> preset = {}) {
    std::vector<Spot> spots = preset;
    // Compares with balls below upTo only. During a restart the higher slots still hold old
    // positions, and these must not block the new ones.
    auto free = [&](Spot p, int upTo) {
        for (int j = 0; j < upTo; ++j) {
            float dx = float(p.x - spots[j].x), dy = float(p.y - spots[j].y), dz = float(p.z - spots[j].z);
            float sum = size + size;
            if (dx * dx + dy * dy + dz * dz <= 0.75f * (sum * sum)) return false;
        }
        return true;
    };
    auto place = [&](int i) {
        for (int n = 0; n < 1000; ++n) {
            // The braces matter: they guarantee that x, y and z are drawn from left to right,
            // which the arguments of a function call would not.
            Spot p{platform::rand(-xr, xr), platform::rand(-yr, yr), platform::rand(-yr, yr)};
            if (free(p, i)) {
                spots[i] = p;
                return true;
            }
        }
        return false;
    };
    for (int i = static_cast<int>(preset.size()); i < count; ++i) {
        // The values are not needed here, but drawing them keeps the generator in step with the
        // game.
        for (int r = 0; r < 6; ++r) platform::rnd();
        // Only makes room for the slot. A ball is compared with those before it, so this value is
        // never read before it is replaced.
        spots.push_back({99, 99, 99});
        if (place(i)) continue;
        bool ok = false;
        while (!ok) {
            ok = true;
            // Stops at the first ball that finds no place, and the outer loop begins again from
            // ball 0. No new reals are drawn, since the balls exist already.
            for (int j = 0; j <= i && ok; ++j) ok = place(j);
        }
    }
    return spots;
}

TEST_F(GameTest, PlacementDrawsRealsThenPositionsBallByBall) {
    OpenScene();
    for (int count : {4, 12, 26}) {
        SCOPED_TRACE(count);
        game.FreeBalls();
        game.BallCount = count;
        float size = BallSize(count);
        // The cast drops the fraction, so a size of 1.5 gives ranges of 7 and 4.
        int xr = static_cast<int>(1.5f * 6 - size), yr = static_cast<int>(6 - size);
        platform::seedRnd(321);
        auto expected = ReplayPlacement(count, size, xr, yr);
        // The draw that follows the placement. Comparing it later shows that the game made exactly
        // as many draws as the replay, which equal positions alone would not prove.
        double next = platform::rnd();
        platform::seedRnd(321);
        game.CreateAndPlaceBalls();
        EXPECT_EQ(platform::rnd(), next);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(game.Balls[i]->x, expected[i].x) << i;
            EXPECT_EQ(game.Balls[i]->y, expected[i].y) << i;
            EXPECT_EQ(game.Balls[i]->z, expected[i].z) << i;
        }
    }
}

TEST_F(GameTest, BlockedLayoutRestartsThePlacementFromBallZero) {
    OpenScene();
    game.BallCount = 8;
    const std::vector<Spot> blocked = {{-4, -1, -1}, {-4, 0, 3}, {-3, 3, -1}, {1, 0, 2},
                                       {1, 0, -2},   {5, 0, -1}, {5, 0, 3}};
    platform::seedRnd(99);
    for (int i = 0; i < 7; ++i) {
        TFlyingBall& b = PutBall(i, 0, 0, 0);
        // Only the fields are moved and the entities stay at the centre, so the entity check at
        // the end shows that the restart positions every ball in the scene too.
        b.x = static_cast<float>(blocked[i].x);
        b.y = static_cast<float>(blocked[i].y);
        b.z = static_cast<float>(blocked[i].z);
        b.StepX = 0.01f * (i + 1); // the motion must survive the restart
    }
    // The layout really leaves no free position for an eighth ball.
    for (int x = -6; x <= 6; ++x)
        for (int y = -3; y <= 3; ++y)
            for (int z = -3; z <= 3; ++z) {
                bool hit = false;
                for (int j = 0; j < 7; ++j) hit = hit || Overlaps({x, y, z}, game.Balls[0]->size, *game.Balls[j]);
                ASSERT_TRUE(hit) << x << "," << y << "," << z;
            }

    platform::seedRnd(2024);
    std::vector<Spot> replay;
    {
        // Ball 7: six reals, 1000 refused positions; then balls 0 to 7 anew.
        replay = ReplayPlacement(8, game.Balls[0]->size, 6, 3, blocked);
    }
    double next = platform::rnd();
    platform::seedRnd(2024);
    game.CreateAndPlaceBall(7);
    EXPECT_EQ(platform::rnd(), next);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(game.Balls[i]->x, replay[i].x) << i;
        EXPECT_EQ(game.Balls[i]->y, replay[i].y) << i;
        EXPECT_EQ(game.Balls[i]->z, replay[i].z) << i;
        // Each ball has its own step, so a ball made anew or swapped with another would show.
        if (i < 7) { EXPECT_FLOAT_EQ(game.Balls[i]->StepX, 0.01f * (i + 1)); }
        auto info = engine3d::inspectEntity(game.Balls[i]->Entity);
        EXPECT_EQ(info.localPosition.x, replay[i].x);
    }
}

// Runs a level change and records, after every wait, the alpha of ball 0 and of
// its shadow and the clock when that frame was drawn.
struct FadeFrame {
    // Tells the old level's frames from the new one's.
    int ballCount;
    // The clock after the previous wait, as the hook runs when the clock has already moved past
    // the drawing.
    int drawnAt;
    float ballAlpha;
    float shadeAlpha;
    float ballY;
};

class LevelChangeTest : public GameTest {
protected:
    // Runs StartLevel to its end and returns one record for each wait.
    std::vector<FadeFrame> Run(int n) {
        std::vector<FadeFrame> frames;
        int lastClock = platform::millisecs();
        platform::headless::onWait([&](int) {
            const auto& b = game.Balls[0];
            if (b)
                frames.push_back({game.BallCount, lastClock, engine3d::inspectEntity(b->Entity).alpha,
                                  engine3d::inspectEntity(b->Shade).alpha, b->y});
            else
                frames.push_back({game.BallCount, lastClock, -99, -99, 0}); // the closing screen: no balls
            // The next frame is drawn at this time.
            lastClock = platform::millisecs();
            // The number passed counts from 1 and starts again with each Run, while the hooks
            // themselves stay registered.
            for (auto& f : onFrame) f(static_cast<int>(frames.size()));
        });
        game.StartLevel(n);
        // The hook refers to local variables, so it must be gone before they are.
        platform::headless::onWait(nullptr);
        return frames;
    }
    std::vector<std::function<void(int)>> onFrame;
};

TEST_F(LevelChangeTest, FirstLevelFadesInWithoutFadeOutOrFeedback) {
    OpenScene();
    LoadTestData();
    // An odd start time shows that the fade counts from its own beginning and not from clock 0.
    platform::headless::advanceClock(777);
    const int start = platform::millisecs();
    auto frames = Run(4);
    EXPECT_EQ(game.FirstLevel, 0);
    EXPECT_EQ(game.BallCount, 4);
    EXPECT_TRUE(Played().empty()) << "no new-level sound for the first level";
    ASSERT_GE(frames.size(), 60u);
    ASSERT_LE(frames.size(), 63u);
    EXPECT_EQ(Flips(), static_cast<int>(frames.size()));
    EXPECT_TRUE(Commands(DrawCommand::Text).empty());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        float t = (frames[i].drawnAt - start) / 1000.0f;
        // The fade-in is quadratic: after half a second the ball's alpha is 0.25, and the shadow
        // has a quarter of its normal alpha.
        EXPECT_NEAR(frames[i].ballAlpha, t * t, 1e-5) << i;
        EXPECT_NEAR(frames[i].shadeAlpha, t * t * (-frames[i].ballY / 60.0f), 1e-5) << i;
        // Only the last frame may reach full alpha, so the fade ends as soon as it does.
        if (i + 1 < frames.size()) { EXPECT_LT(frames[i].ballAlpha, 1.0f); }
    }
    EXPECT_GE(frames.back().ballAlpha, 1.0f);
    // One frame late at 60 a second gives (1 + 1/60) squared, about 1.034.
    EXPECT_LT(frames.back().ballAlpha, 1.04f);
    // The balls already fly during the fade-in.
    EXPECT_NE(frames.front().ballY, frames.back().ballY);
}

TEST_F(LevelChangeTest, LaterLevelFadesOutWithTheLastFeedbackThenFadesIn) {
    OpenScene();
    LoadTestData();
    platform::headless::advanceClock(5000);
    game.FirstLevel = 0;
    game.BallCount = 4;
    game.NextLetter = 4;
    for (int i = 0; i < 4; ++i) PutBall(i, -6.0f + 4 * i, 1, 0).caught = 1;
    // A free ball with a step would move if the fade-out still updated the balls, so it shows that
    // they stand still.
    game.Balls[1]->caught = 0;
    const float frozenX = game.Balls[1]->x;
    game.Balls[1]->StepX = 0.5f;
    game.FeedbackTime = 0; // the fade draws the values whatever the time holds
    game.FeedbackX = 400;
    game.FeedbackY = 300;
    game.FeedbackFrame = 0;
    game.FeedbackRise = 100;
    game.FeedbackScale = 0.5f;
    game.FeedbackChar = 'D';
    const int start = platform::millisecs();
    std::vector<float> ballXDuringFadeOut;
    onFrame.push_back([&](int) {
        // The old count limits the samples to the fade-out, because slot 1 holds another ball
        // afterwards.
        if (game.BallCount == 4 && game.Balls[1]) ballXDuringFadeOut.push_back(game.Balls[1]->x);
    });
    auto frames = Run(6);
    EXPECT_EQ(Played(), std::vector<std::string>{"new level"});

    // Becomes the number of frames before the switch to six balls.
    std::size_t fadeOut = 0;
    while (fadeOut < frames.size() && frames[fadeOut].ballCount == 4) ++fadeOut;
    ASSERT_GE(fadeOut, 60u);
    ASSERT_LE(fadeOut, 63u);
    // Taken over the whole run, so the counts below also show that the fade-in draws no feedback.
    auto texts = Commands(DrawCommand::Text);
    auto images = Commands(DrawCommand::Image);
    // The last fade-out frame (alpha 0 or below) draws nothing of the feedback.
    ASSERT_EQ(texts.size(), fadeOut - 1);
    ASSERT_EQ(images.size(), texts.size());
    for (float x : ballXDuringFadeOut) EXPECT_EQ(x, frozenX);
    for (std::size_t i = 0; i < fadeOut; ++i) {
        // The fade-out is linear, and p is the share of the second gone by. After a quarter of a
        // second a is 0.75 and the letter is at y = 300 - 16 - 25 = 259.
        float a = 1 - (frames[i].drawnAt - start) / 1000.0f;
        float p = 1 - a;
        EXPECT_NEAR(frames[i].ballAlpha, a, 1e-5);
        EXPECT_NEAR(frames[i].shadeAlpha, a * (-1.0f / 60.0f), 1e-5);
        if (i + 1 == fadeOut) {
            EXPECT_LE(a, 0.0f);
            continue;
        }
        EXPECT_GT(a, 0.0f);
        EXPECT_EQ(texts[i].text, "D");
        EXPECT_NEAR(texts[i].alpha, a, 1e-5);
        EXPECT_FLOAT_EQ(texts[i].scaleX, 0.5f);
        EXPECT_NEAR(texts[i].x, 400 + 6.0f, 1e-3);
        EXPECT_NEAR(texts[i].y, 300 - 16.0f - p * 100, 1e-3);
        EXPECT_EQ(images[i].image, game.Hands.get());
        EXPECT_NEAR(images[i].x, 388, 1e-3);
        EXPECT_NEAR(images[i].y, 300 - p * 100, 1e-3);
        EXPECT_EQ(images[i].frame, 0);
    }

    EXPECT_EQ(game.BallCount, 6);
    EXPECT_EQ(game.NextLetter, 0);
    std::size_t fadeIn = frames.size() - fadeOut;
    EXPECT_GE(fadeIn, 60u);
    EXPECT_LE(fadeIn, 62u);
    EXPECT_GE(frames.back().ballAlpha, 1.0f);
    // The old balls left the scene.
    EXPECT_EQ(engine3d::sceneEntityCount(), 3 + 2 * 6);
}

TEST_F(LevelChangeTest, ClicksDuringTheChangeAreDroppedEscapeAndCloseAreKept) {
    OpenScene();
    game.FirstLevel = 0;
    game.BallCount = 4;
    for (int i = 0; i < 4; ++i) PutBall(i, -6.0f + 4 * i, 0, 0);
    // Each fade takes about 60 frames, so 10 and 30 fall in the fade-out, 80 and 100 in the
    // fade-in.
    onFrame.push_back([](int frame) {
        if (frame == 10) platform::headless::pressMouse(platform::MOUSE_LEFT, 2);
        if (frame == 30) platform::headless::pressKey(platform::KEY_ESCAPE);
        if (frame == 80) platform::headless::requestClose();
        if (frame == 100) platform::headless::pressMouse(platform::MOUSE_LEFT);
    });
    Run(6);
    EXPECT_EQ(platform::mouseHit(platform::MOUSE_LEFT), 0);
    // The key press waits through the rest of the change for the frame loop to find.
    EXPECT_EQ(platform::keyHit(platform::KEY_ESCAPE), 1);
    EXPECT_TRUE(platform::closeRequested());
}

TEST_F(LevelChangeTest, TwentySixIsALevelAboveItTheClosingScreenLeadsToFour) {
    OpenScene();
    game.FirstLevel = 0;
    game.BallCount = 24;
    // Three rows of eight, with x from -8 to 6 and y at -4, 0 and 4.
    for (int i = 0; i < 24; ++i) PutBall(i, -8.0f + (i % 8) * 2, -4.0f + (i / 8) * 4, 0);
    Run(26);
    EXPECT_EQ(game.BallCount, 26);
    EXPECT_NE(game.Balls[25], nullptr);

    // A click pending from the fade-out ends the closing screen at once.
    onFrame.push_back([](int frame) {
        if (frame == 5) platform::headless::pressMouse(platform::MOUSE_LEFT);
    });
    // Leaves only the second run's drawing for the text check below.
    platform::headless::clearDrawLog();
    Run(28);
    EXPECT_EQ(game.BallCount, 4);
    EXPECT_EQ(game.NextLetter, 0);
    // Four balls replace 26, so no slot may keep one of the old ones.
    for (int i = 4; i < 26; ++i) EXPECT_EQ(game.Balls[i], nullptr);
    auto texts = Commands(DrawCommand::Text);
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const auto& c) { return c.text == "Fangolino"; }));
}

} // namespace
} // namespace letterball::testing
