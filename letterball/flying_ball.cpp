// A letter ball: made with a random velocity and spin, flown one step a frame.
#include <cstdint>

#include "game.h"

namespace letterball {

namespace {

struct Tint {
    int count, r, g, b;
};

// Each level size has its own colour, so a new level looks new.
constexpr Tint Tints[] = {
    {4, 200, 200, 200}, {6, 96, 96, 255}, {8, 0, 200, 0},   {10, 255, 0, 255},
    {12, 255, 255, 0},  {14, 255, 0, 0},  {16, 0, 255, 128}, {18, 0, 255, 255},
    {20, 255, 0, 128},  {22, 0, 128, 255}, {24, 128, 255, 0}, {26, 255, 128, 0},
};

void TintBall(const engine3d::Entity& entity, int ballCount) {
    for (const Tint& t : Tints) {
        if (t.count == ballCount) {
            engine3d::entityColor(entity, t.r, t.g, t.b);
            return;
        }
    }
}

// A velocity component in [-0.05 k, 0.05 k), from one draw.
float DrawStep(float k) {
    double u = platform::rnd();
    return static_cast<float>(k * (static_cast<double>(-0.05f) + static_cast<double>(0.1f) * u));
}

// A spin component in [-0.5 k, 0.5 k) degrees, from one draw.
float DrawSpin(float k) {
    double u = platform::rnd();
    return static_cast<float>(k * (-0.5 + u));
}

} // namespace

float BallSize(int ballCount) {
    return static_cast<float>(2.5 - 1.5 * (ballCount - 4) / 22.0);
}

float SpeedFactor(int ballCount) {
    return static_cast<float>(0.5 + ballCount / 26.0);
}

double ShadowAlpha(float y) {
    double h = (static_cast<double>(y) + Game::RoomSize) / Game::RoomSize;
    return static_cast<double>(0.1f) - static_cast<double>(0.1f) * h;
}

TFlyingBall::TFlyingBall(int ballCount)
    : collision_with(ballCount > 0 ? static_cast<std::size_t>(ballCount) : 0, 0) {}

std::unique_ptr<TFlyingBall> TFlyingBall::Create(const Game& game, std::uint8_t letter) {
    auto ball = std::make_unique<TFlyingBall>(game.BallCount);

    ball->Entity = engine3d::createSphere(16);
    engine3d::entityPickMode(ball->Entity, engine3d::PICK_SPHERE, true);

    ball->Letter = letter;
    engine3d::entityTexture(ball->Entity, game.LetterTextures[letter], 0, 0);

    TintBall(ball->Entity, game.BallCount);

    ball->size = BallSize(game.BallCount);
    engine3d::scaleEntity(ball->Entity, ball->size, ball->size, ball->size);
    engine3d::entityRadius(ball->Entity, ball->size, ball->size);
    engine3d::entityShininess(ball->Entity, 1.0f);

    // The six draws in this order: the tests replay them.
    float k = SpeedFactor(game.BallCount);
    ball->StepX = DrawStep(k);
    ball->StepY = DrawStep(k);
    ball->StepZ = DrawStep(k);
    ball->x_rotate = DrawSpin(k);
    ball->y_rotate = DrawSpin(k);
    ball->z_rotate = DrawSpin(k);

    ball->Shade = engine3d::createSphere(8);
    engine3d::entityColor(ball->Shade, 0, 0, 0);
    return ball;
}

int TFlyingBall::update() {
    if (caught == 1) return 0;
    x += StepX;
    y += StepY;
    z += StepZ;
    engine3d::positionEntity(Entity, x, y, z);
    engine3d::turnEntity(Entity, x_rotate, y_rotate, z_rotate);
    PlaceShadow();
    return 0;
}

void TFlyingBall::PlaceShadow() {
    constexpr int R = Game::RoomSize;
    double h = (static_cast<double>(y) + R) / R;
    float f = static_cast<float>(static_cast<double>(0.9f) + static_cast<double>(0.6f) * h);
    // Just above the floor, whose plane is at -R - 1.
    engine3d::positionEntity(Shade, x, static_cast<float>(-R - static_cast<double>(0.9f)), z);
    engine3d::scaleEntity(Shade, f * size, 0, f * size);
    engine3d::entityAlpha(Shade, static_cast<float>(ShadowAlpha(y)));
}

} // namespace letterball
