// Balls meeting each other and the room's walls. Only velocities, letters and
// contact flags change here; update() alone moves a ball.
#include <cmath>

#include "game.h"

namespace letterball {

namespace {

void Retexture(const Game& game, TFlyingBall& ball) {
    engine3d::entityTexture(ball.Entity, game.LetterTextures[ball.Letter], 0, 0);
}

void TurnBack(TFlyingBall& ball) {
    ball.StepX = -ball.StepX;
    ball.StepY = -ball.StepY;
    ball.StepZ = -ball.StepZ;
}

// Each letter flies on with its own velocity on the other sphere.
void Exchange(const Game& game, TFlyingBall& a, TFlyingBall& b, int i, int j) {
    float stepX = a.StepX, stepY = a.StepY, stepZ = a.StepZ;
    std::uint8_t letter = a.Letter;
    a.StepX = b.StepX;
    a.StepY = b.StepY;
    a.StepZ = b.StepZ;
    a.Letter = b.Letter;
    Retexture(game, a);
    a.collision_with[j] = 1;
    b.StepX = stepX;
    b.StepY = stepY;
    b.StepZ = stepZ;
    b.Letter = letter;
    Retexture(game, b);
    b.collision_with[i] = 1;
}

// The contact starts once the spheres overlap: at sqrt(0.75) of the radii's sum.
bool InContact(const TFlyingBall& a, const TFlyingBall& b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    float d2 = dx * dx + dy * dy + dz * dz;
    float sum = a.size + b.size;
    return !(d2 > 0.75f * (sum * sum));
}

void AnswerPair(const Game& game, TFlyingBall& a, TFlyingBall& b, int i, int j) {
    if (!InContact(a, b)) {
        a.collision_with[j] = 0;
        b.collision_with[i] = 0;
        return;
    }
    if (a.caught == 0 && a.collision_with[j] == 0) {
        if (b.caught == 0 && b.collision_with[i] == 0) {
            Exchange(game, a, b, i, j);
        } else {
            TurnBack(a);
            a.collision_with[j] = 1;
        }
        return;
    }
    if (b.collision_with[i] == 0) {
        // A caught B has its stored velocity turned as well; it shows once it is released.
        TurnBack(b);
        b.collision_with[i] = 1;
    }
}

void ForceInward(float coord, float lower, float upper, float& step) {
    if (coord <= lower)
        step = std::fabs(step);
    else if (coord >= upper)
        step = -std::fabs(step);
}

} // namespace

void Game::CollideBalls() {
    for (int i = 0; i <= BallCount - 2; ++i)
        for (int j = i + 1; j <= BallCount - 1; ++j)
            AnswerPair(*this, *Balls[i], *Balls[j], i, j);
}

void Game::BounceOffWalls() {
    constexpr float R = RoomSize;
    for (int i = 0; i < BallCount; ++i) {
        TFlyingBall& b = *Balls[i];
        float s = b.size;
        ForceInward(b.x, -1.5f * R - 1 + s, 1.5f * R + 1 - s, b.StepX);
        ForceInward(b.y, -R - 1 + s, R + 1 - s, b.StepY);
        ForceInward(b.z, -R + s, R - s, b.StepZ);
    }
}

} // namespace letterball
