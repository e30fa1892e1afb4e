/*
 * Checks how a ball is made and how it moves from frame to frame. Create takes size, tint and
 * speed from game.BallCount and its velocity and spin from the random generator, so the test seeds
 * the generator, notes the draws, seeds it again and compares. Update adds the velocity to the
 * position, turns the entity and then fits the shadow to the new height. A caught ball skips all
 * of this but keeps its velocity for its release.
 */
#include "game_fixture.h"

namespace letterball::testing {
namespace {

// Where one draw u in [0, 1) lands: the rules give each range per unit of the
// speed factor k by its start and width, the velocity's numbers at their 32-bit
// values; the arithmetic is in double and the result a 32-bit float.
struct DrawRange {
    double start, width;
};
// These two are float values widened to double, which differ slightly from the double literals
// -0.05 and 0.1. The exact comparisons below depend on that.
constexpr DrawRange VelocityRange{-0.05f, 0.1f}; // [-0.05 k, 0.05 k)
constexpr DrawRange SpinRange{-0.5, 1.0};         // [-0.5 k, 0.5 k) degrees
// Rounds to float once, at the end. The results are compared for equality, so the order of the
// operations matters: a draw of 0.75 gives a spin of 0.25 k.
float FromDraw(const DrawRange& range, double k, double u) {
    return static_cast<float>(k * (range.start + range.width * u));
}

struct MakeCase {
    int ballCount;
    float size;
    float speed;
    bool tinted;
    int r, g, b;
};

// Size falls in a straight line from 2.5 at 4 balls to 1 at 26, by 1.5 / 22 a ball, and goes on
// falling beyond: 28 balls give about 0.864. Speed is 0.5 + count / 26, so 13 balls give exactly
// 1. Counts that are not a level of their own, such as 5, 13 and 28, leave the ball white.
const MakeCase MakeCases[] = {
    {4, 2.5f, 0.6538461f, true, 200, 200, 200},
    {6, 2.3636364f, 0.7307692f, true, 96, 96, 255},
    {8, 2.2272727f, 0.8076923f, true, 0, 200, 0},
    {10, 2.0909091f, 0.8846154f, true, 255, 0, 255},
    {12, 1.9545455f, 0.9615385f, true, 255, 255, 0},
    {14, 1.8181818f, 1.0384615f, true, 255, 0, 0},
    {16, 1.6818182f, 1.1153846f, true, 0, 255, 128},
    {18, 1.5454545f, 1.1923077f, true, 0, 255, 255},
    {20, 1.4090909f, 1.2692308f, true, 255, 0, 128},
    {22, 1.2727273f, 1.3461538f, true, 0, 128, 255},
    {24, 1.1363636f, 1.4230769f, true, 128, 255, 0},
    {26, 1.0f, 1.5f, true, 255, 128, 0},
    {5, 2.4318182f, 0.6923077f, false, 255, 255, 255},
    {13, 1.8863636f, 1.0f, false, 255, 255, 255},
    {28, 0.8636364f, 1.5769231f, false, 255, 255, 255},
};

// Six draws are used in a fixed order: the velocity's x, y, z, then the spin's x, y, z. Swapping
// two of them or adding one would change every later random value for the same seed.
TEST_F(GameTest, CreateSetsSizeTintSpeedAndDrawsSixRealsInOrder) {
    OpenScene();
    for (const MakeCase& c : MakeCases) {
        SCOPED_TRACE(c.ballCount);
        game.BallCount = c.ballCount;
        platform::seedRnd(4711 + c.ballCount);
        // The seventh value is the one that must come next if Create takes just six.
        double u[7];
        for (double& v : u) v = platform::rnd();
        // Back to the same seed, so Create meets the values just noted. Nothing that draws may
        // come between this and the call.
        platform::seedRnd(4711 + c.ballCount);

        auto ball = TFlyingBall::Create(game, 7);
        double after = platform::rnd();

        EXPECT_FLOAT_EQ(ball->size, c.size);
        const float k = static_cast<float>(0.5 + c.ballCount / 26.0);
        EXPECT_FLOAT_EQ(k, c.speed);
        EXPECT_EQ(SpeedFactor(c.ballCount), k);
        EXPECT_EQ(ball->StepX, FromDraw(VelocityRange, k, u[0]));
        EXPECT_EQ(ball->StepY, FromDraw(VelocityRange, k, u[1]));
        EXPECT_EQ(ball->StepZ, FromDraw(VelocityRange, k, u[2]));
        EXPECT_EQ(ball->x_rotate, FromDraw(SpinRange, k, u[3]));
        EXPECT_EQ(ball->y_rotate, FromDraw(SpinRange, k, u[4]));
        EXPECT_EQ(ball->z_rotate, FromDraw(SpinRange, k, u[5]));
        EXPECT_EQ(after, u[6]) << "Create drew more than six reals";
        // A looser check against the table's rounded speed; the small margin allows for that
        // rounding.
        for (float step : {ball->StepX, ball->StepY, ball->StepZ}) {
            EXPECT_GE(step, -0.05f * c.speed - 1e-6f);
            EXPECT_LT(step, 0.05f * c.speed + 1e-6f);
        }

        // One contact flag for each ball of the level, the ball itself included.
        EXPECT_EQ(ball->collision_with.size(), static_cast<std::size_t>(c.ballCount));
        EXPECT_EQ(ball->Letter, 7);
        EXPECT_EQ(ball->caught, 0);
        EXPECT_EQ(ball->x, 0.0f);

        auto info = engine3d::inspectEntity(ball->Entity);
        EXPECT_EQ(info.kind, engine3d::KIND_SPHERE);
        EXPECT_EQ(info.segments, 16);
        EXPECT_EQ(info.red, c.r);
        EXPECT_EQ(info.green, c.g);
        EXPECT_EQ(info.blue, c.b);
        EXPECT_FLOAT_EQ(info.localScale.x, c.size);
        EXPECT_FLOAT_EQ(info.localScale.z, c.size);
        // The pick radius matches the drawn size, so a ball is hit where it is seen.
        EXPECT_FLOAT_EQ(info.radiusX, c.size);
        EXPECT_EQ(info.pickMode, engine3d::PICK_SPHERE);
        EXPECT_TRUE(info.obscurer);
        EXPECT_FLOAT_EQ(info.shininess, 1.0f);
        EXPECT_EQ(info.texture, game.LetterTextures[7]);

        // The shadow waits at the origin, unscaled and opaque, until it is placed.
        auto shade = engine3d::inspectEntity(ball->Shade);
        EXPECT_EQ(shade.segments, 8);
        EXPECT_EQ(shade.red + shade.green + shade.blue, 0);
        EXPECT_EQ(shade.texture, nullptr);
        // A pickable shadow could be hit in place of a ball.
        EXPECT_EQ(shade.pickMode, engine3d::PICK_NONE);
        EXPECT_FLOAT_EQ(shade.localScale.x, 1.0f);
        EXPECT_FLOAT_EQ(shade.alpha, 1.0f);
        EXPECT_FLOAT_EQ(shade.localPosition.y, 0.0f);
    }
}

// A negative count is treated as zero; converted directly to a size it would become enormous. The
// constructor alone makes no entity.
TEST_F(GameTest, ConstructedBallHasOneFlagPerBallOrNoneAtZero) {
    for (int count : {0, -3, 1, 26}) {
        TFlyingBall ball(count);
        EXPECT_EQ(ball.collision_with.size(), static_cast<std::size_t>(count > 0 ? count : 0));
        EXPECT_EQ(ball.Entity, nullptr);
    }
}

// The radius is 1.5 + 0.1 y times the ball's size and the alpha is -y / 60. At y = -3 that gives
// 1.2 and 0.05; at y = 0 alpha reaches zero, and above that it is negative.
struct ShadowCase {
    float y;
    float radiusFactor; // shadow radius / size
    float alpha;
};

TEST_F(GameTest, UpdateMovesTurnsAndCastsShadowByHeight) {
    OpenScene();
    game.BallCount = 10;
    const ShadowCase cases[] = {
        {-6, 0.9f, 0.1f}, {0, 1.5f, 0.0f}, {3, 1.8f, -0.05f}, {6, 2.1f, -0.1f}, {-3, 1.2f, 0.05f},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.y);
        // Starts a quarter below the height under test, and the step of 0.25 brings it there. The
        // expected shadow thus belongs to the position after the move, not before it.
        TFlyingBall& ball = PutBall(0, 1.0f, c.y - 0.25f, 2.0f);
        ball.StepX = 0.5f;
        ball.StepY = 0.25f;
        ball.StepZ = -1.0f;
        ball.y_rotate = 10.0f;
        EXPECT_EQ(ball.update(), 0);
        EXPECT_FLOAT_EQ(ball.x, 1.5f);
        EXPECT_FLOAT_EQ(ball.y, c.y);
        EXPECT_FLOAT_EQ(ball.z, 1.0f);
        auto info = engine3d::inspectEntity(ball.Entity);
        EXPECT_FLOAT_EQ(info.localPosition.x, 1.5f);
        EXPECT_FLOAT_EQ(info.localPosition.y, c.y);
        EXPECT_NEAR(info.localRotation.y, 10.0f, 1e-3);
        auto shade = engine3d::inspectEntity(ball.Shade);
        EXPECT_FLOAT_EQ(shade.localPosition.x, 1.5f);
        // The shadow follows the ball in x and z but stays at this height, just above the lower
        // limit of -7 at which balls turn back.
        EXPECT_FLOAT_EQ(shade.localPosition.y, -6.9f);
        EXPECT_FLOAT_EQ(shade.localPosition.z, 1.0f);
        EXPECT_NEAR(shade.localScale.x, c.radiusFactor * ball.size, 1e-5);
        // No height at all: the shadow sphere is flattened into a disc.
        EXPECT_EQ(shade.localScale.y, 0.0f);
        EXPECT_NEAR(shade.localScale.z, c.radiusFactor * ball.size, 1e-5);
        EXPECT_NEAR(shade.alpha, c.alpha, 1e-6);
    }
}

// Velocity and spin are both set, so an update that ignored the caught flag would show in the
// position or the rotation.
TEST_F(GameTest, CaughtBallAndItsShadowStandStill) {
    OpenScene();
    game.BallCount = 4;
    TFlyingBall& ball = PutBall(0, 2, 1, 0);
    ball.StepX = ball.StepY = ball.StepZ = 0.3f;
    ball.x_rotate = 5;
    // Puts the shadow in place before the snapshot, since a new one is still unscaled at the
    // origin.
    ball.PlaceShadow();
    ball.caught = 1;
    auto before = engine3d::inspectEntity(ball.Entity);
    auto shadeBefore = engine3d::inspectEntity(ball.Shade);
    for (int frame = 0; frame < 3; ++frame) ball.update();
    auto after = engine3d::inspectEntity(ball.Entity);
    auto shadeAfter = engine3d::inspectEntity(ball.Shade);
    EXPECT_EQ(ball.x, 2.0f);
    EXPECT_EQ(after.localPosition.x, before.localPosition.x);
    EXPECT_EQ(after.localRotation.x, before.localRotation.x);
    EXPECT_EQ(shadeAfter.localScale.x, shadeBefore.localScale.x);
    EXPECT_EQ(shadeAfter.alpha, shadeBefore.alpha);
    // Released, it flies on with the velocity it has.
    ball.caught = 0;
    ball.update();
    // 2 + 0.3: just one step, so the three updates while caught were not saved up.
    EXPECT_FLOAT_EQ(ball.x, 2.3f);
}

} // namespace
} // namespace letterball::testing
