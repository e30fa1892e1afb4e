/*
 * Places balls by hand, runs single collision steps and checks which velocities, letters and
 * contact flags change. CollideBalls works on pairs among the first BallCount balls and remembers
 * each contact in the balls' collision_with flags, so what a call does depends on the calls before
 * it. BounceOffWalls looks at one ball at a time and keeps no such memory. Velocities are compared
 * exactly, because a contact swaps or negates them and calculates no new values.
 */
#include "game_fixture.h"

namespace letterball::testing {
namespace {

struct Vel {
    float x, y, z;
};
void SetVel(TFlyingBall& b, Vel v) {
    b.StepX = v.x;
    b.StepY = v.y;
    b.StepZ = v.z;
}
void ExpectVel(const TFlyingBall& b, Vel v) {
    EXPECT_EQ(b.StepX, v.x);
    EXPECT_EQ(b.StepY, v.y);
    EXPECT_EQ(b.StepZ, v.z);
}
// VA and VB differ in size as well as sign, so a swap, a reversal and no change at all give three
// different results.
constexpr Vel VA{0.1f, 0.2f, 0.3f};
constexpr Vel VB{-0.4f, -0.5f, -0.6f};
Vel Neg(Vel v) { return {-v.x, -v.y, -v.z}; }

struct FreshContact {
    int aCaught, bCaught;
    Vel aAfter, bAfter;
    int aLetter, bLetter;
    // flagAB is a's flag for b, and flagBA is b's flag for a; the two can differ after one call.
    int flagAB, flagBA;
};

// Two flying balls swap velocity and letter, and both flags are set. With one caught, the flying
// ball reverses and only its own flag is set. With both caught, the second of the pair is treated
// like the flying one.
TEST_F(GameTest, FreshContactFollowsTheFourCases) {
    const FreshContact cases[] = {
        {0, 0, VB, VA, 1, 0, 1, 1},
        {0, 1, Neg(VA), VB, 0, 1, 1, 0},
        {1, 0, VA, Neg(VB), 0, 1, 0, 1},
        {1, 1, VA, Neg(VB), 0, 1, 0, 1},
    };
    OpenScene();
    game.BallCount = 2;
    for (const FreshContact& c : cases) {
        SCOPED_TRACE(::testing::Message() << "caught " << c.aCaught << c.bCaught);
        // Placed anew for each case, so letters and flags of the case before do not carry over.
        // The centres are 1 apart, well within contact for two balls of size 1.
        TFlyingBall& a = PutBall(0, 0, 0, 0, 0, 1.0f);
        TFlyingBall& b = PutBall(1, 1, 0, 0, 1, 1.0f);
        SetVel(a, VA);
        SetVel(b, VB);
        a.caught = c.aCaught;
        b.caught = c.bCaught;
        game.CollideBalls();
        ExpectVel(a, c.aAfter);
        ExpectVel(b, c.bAfter);
        EXPECT_EQ(a.Letter, c.aLetter);
        EXPECT_EQ(b.Letter, c.bLetter);
        EXPECT_EQ(a.collision_with[1], c.flagAB);
        EXPECT_EQ(b.collision_with[0], c.flagBA);
        // The texture has to follow the letter, or a ball would show one letter and count as
        // another.
        EXPECT_EQ(engine3d::inspectEntity(a.Entity).texture, game.LetterTextures[c.aLetter]);
        EXPECT_EQ(engine3d::inspectEntity(b.Entity).texture, game.LetterTextures[c.bLetter]);
        // Positions and spins never change here.
        EXPECT_EQ(b.x, 1.0f);
        EXPECT_EQ(a.caught, c.aCaught);
    }
}

// Contact needs a squared distance of at most 0.75 times the squared sum of the sizes, so the
// balls must overlap somewhat. For size 1 the limit is 3, a distance of about 1.73; at distance 2,
// where the surfaces just meet, there is no contact yet. Coinciding centres count as contact.
TEST_F(GameTest, ContactStartsAtTheBoundEqualityIncluded) {
    struct Case {
        float size;
        Vel offset;
        bool contact;
    };
    const Case cases[] = {
        {1.0f, {1, 1, 1}, true},        // d2 3 = 0.75 * 2^2
        {1.0f, {1, 1, 1.001f}, false},
        {1.0f, {0, 0, 2}, false},       // d2 4
        {2.5f, {3, 3, 0}, true},        // d2 18 < 18.75
        {2.5f, {3, 3, 1}, false},       // d2 19
        {2.5f, {0, 0, 0}, true},
    };
    OpenScene();
    game.BallCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " " << c.offset.z);
        TFlyingBall& a = PutBall(0, 0, 0, 0, 0, c.size);
        PutBall(1, c.offset.x, c.offset.y, c.offset.z, 1, c.size);
        SetVel(a, VA);
        game.CollideBalls();
        // Both balls fly, so a contact shows as ball 1's letter arriving on a.
        EXPECT_EQ(a.Letter, c.contact ? 1 : 0);
        EXPECT_EQ(a.collision_with[1], c.contact ? 1 : 0);
    }
}

TEST_F(GameTest, FlyingPairExchangesOncePerContact) {
    OpenScene();
    game.BallCount = 2;
    TFlyingBall& a = PutBall(0, 0, 0, 0, 0, 1.0f);
    TFlyingBall& b = PutBall(1, 1, 0, 0, 1, 1.0f);
    SetVel(a, VA);
    SetVel(b, VB);
    for (int frame = 0; frame < 3; ++frame) game.CollideBalls();
    EXPECT_EQ(a.Letter, 1);
    ExpectVel(a, VB);
    ExpectVel(b, VA);
    // One frame apart clears both flags; the next contact exchanges again.
    b.x = 5;
    // The step reads the ball's own x, y and z, so setting the field is enough to part them; the
    // entity need not be moved. The squared distance is now 25, far over the limit of 3.
    game.CollideBalls();
    EXPECT_EQ(a.collision_with[1], 0);
    EXPECT_EQ(b.collision_with[0], 0);
    b.x = 1;
    game.CollideBalls();
    // The second exchange undoes the first, so a has its first letter and velocity back.
    EXPECT_EQ(a.Letter, 0);
    ExpectVel(a, VA);
}

// The first call reverses the flying ball and sets its flag alone. The second finds the caught
// ball's flag still clear and reverses that ball's stored velocity. By the third call both flags
// are set and nothing changes.
TEST_F(GameTest, FlyingBallMeetingCaughtOneTurnsBackOnceThenCaughtOneIsTurned) {
    OpenScene();
    game.BallCount = 2;
    TFlyingBall& a = PutBall(0, 0, 0, 0, 0, 1.0f);
    TFlyingBall& b = PutBall(1, 1, 0, 0, 1, 1.0f);
    SetVel(a, VA);
    SetVel(b, VB);
    b.caught = 1;
    game.CollideBalls();
    ExpectVel(a, Neg(VA));
    ExpectVel(b, VB);
    game.CollideBalls(); // still touching: the caught ball's stored velocity turns once
    ExpectVel(a, Neg(VA));
    ExpectVel(b, Neg(VB));
    EXPECT_EQ(b.collision_with[0], 1);
    game.CollideBalls();
    ExpectVel(a, Neg(VA));
    ExpectVel(b, Neg(VB));
    EXPECT_EQ(b.Letter, 1);
}

// Pairs run 0-1, 0-2, 1-2, each on the result of the one before. Letters 0, 1, 2 become 1, 0, 2,
// then 2, 0, 1, then 2, 1, 0, and the velocities travel with them. Another pair order could end
// differently.
TEST_F(GameTest, ThreeBallsInOneFrameExchangeInPairOrder) {
    OpenScene();
    game.BallCount = 3;
    const Vel vc{0.7f, 0.8f, 0.9f};
    TFlyingBall& a = PutBall(0, 0, 0, 0, 0, 1.0f);
    TFlyingBall& b = PutBall(1, 1, 0, 0, 1, 1.0f);
    TFlyingBall& c = PutBall(2, 0, 1, 0, 2, 1.0f);
    SetVel(a, VA);
    SetVel(b, VB);
    SetVel(c, vc);
    game.CollideBalls();
    EXPECT_EQ(a.Letter, 2);
    ExpectVel(a, vc);
    EXPECT_EQ(b.Letter, 1);
    ExpectVel(b, VB);
    EXPECT_EQ(c.Letter, 0);
    ExpectVel(c, VA);
    // A ball's flag for itself has no meaning, so that slot is skipped.
    for (auto* ball : {&a, &b, &c})
        for (int j = 0; j < 3; ++j)
            if (ball != game.Balls[j].get()) { EXPECT_EQ(ball->collision_with[j], 1); }
}

// Both balls sit on the same spot, so the unchanged velocity shows that BallCount limits the pairs
// and not the number of balls that exist.
TEST_F(GameTest, NoPairsWithFewerThanTwoBalls) {
    OpenScene();
    game.BallCount = 1;
    TFlyingBall& a = PutBall(0, 0, 0, 0, 0, 1.0f);
    PutBall(1, 0, 0, 0, 1, 1.0f); // not part of the level
    SetVel(a, VA);
    game.CollideBalls();
    ExpectVel(a, VA);
    game.BallCount = 0;
    game.BounceOffWalls();
    game.CollideBalls();
    ExpectVel(a, VA);
}

// Axis 0, 1, 2 is x, y, z; the steps are that axis's velocity before and after the call.
struct WallCase {
    int axis;
    float coord;
    float size;
    float stepIn, stepOut;
};

// A wall is reached when the centre comes within one ball size of 10 in x, 7 in y or 6 in z: size
// 2.5 turns at x = 7.5. The component is given the inward sign, not simply negated, so a ball
// already beyond the wall but heading back, as at -9.5 with step 0.1, is not sent out again.
TEST_F(GameTest, WallsForceTheDirectionInward) {
    const WallCase cases[] = {
        {0, -9.0f, 1.0f, -0.1f, 0.1f},   // on the lower bound
        {0, -9.5f, 1.0f, 0.1f, 0.1f},    // beyond it, already inward
        {0, -8.99f, 1.0f, -0.1f, -0.1f}, // inside
        {0, 9.0f, 1.0f, 0.1f, -0.1f},
        {0, 9.5f, 1.0f, -0.1f, -0.1f},
        {0, -7.5f, 2.5f, -0.2f, 0.2f},
        {0, 7.4f, 2.5f, 0.2f, 0.2f},
        {1, -6.0f, 1.0f, -0.1f, 0.1f},
        {1, 6.0f, 1.0f, 0.1f, -0.1f},
        {1, 4.5f, 2.5f, 0.1f, -0.1f},
        {1, 5.9f, 1.0f, 0.1f, 0.1f},
        {2, -5.0f, 1.0f, -0.1f, 0.1f},
        {2, 5.0f, 1.0f, 0.1f, -0.1f},
        {2, 3.5f, 2.5f, 0.1f, -0.1f},
        {2, -3.4f, 2.5f, -0.1f, -0.1f},
    };
    OpenScene();
    game.BallCount = 1;
    for (const WallCase& c : cases) {
        // Walls act on the stored velocity of a caught ball too, so both states expect the same
        // result.
        for (int caught : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " at " << c.coord << " caught " << caught);
            TFlyingBall& b = PutBall(0, 0, 0, 0, 0, c.size);
            b.caught = static_cast<std::uint8_t>(caught);
            // Pointers to the three components let one loop body serve each axis.
            float* coord[] = {&b.x, &b.y, &b.z};
            float* step[] = {&b.StepX, &b.StepY, &b.StepZ};
            *coord[c.axis] = c.coord;
            *step[c.axis] = c.stepIn;
            // The other axes at the centre keep their components.
            *step[(c.axis + 1) % 3] = -0.3f;
            game.BounceOffWalls();
            EXPECT_EQ(*step[c.axis], c.stepOut);
            EXPECT_EQ(*step[(c.axis + 1) % 3], -0.3f);
        }
    }
}

} // namespace
} // namespace letterball::testing
