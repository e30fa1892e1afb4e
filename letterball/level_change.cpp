// Ending a level and starting the next: fade-out, freeing, the closing screen
// after the last level, making and placing the new balls, fade-in.
#include "game.h"

namespace letterball {

int Game::StartLevel(int n) {
    if (FirstLevel == 0) FadeOut();
    FreeBalls();
    if (n > MaxBalls) {
        ShowClosingScreen();
        BallCount = 4;
    } else {
        BallCount = n;
    }
    NextLetter = 0;
    CreateAndPlaceBalls();

    int fadeStart = platform::millisecs();
    if (FirstLevel == 0) platform::playSound(NewLevelSound);
    FirstLevel = 0;
    FadeIn(fadeStart);

    // Clicks made while the level changed must not catch a ball of the new level.
    platform::mouseHit(platform::MOUSE_LEFT);
    return 0;
}

void Game::FadeOut() {
    int start = platform::millisecs();
    for (;;) {
        float a = 1.0f - static_cast<float>(platform::clockDiff(platform::millisecs(), start)) / 1000.0f;
        for (const auto& ball : Balls) {
            if (!ball) break;
            engine3d::entityAlpha(ball->Entity, a);
            engine3d::entityAlpha(ball->Shade, static_cast<float>(a * ShadowAlpha(ball->y)));
        }
            engine3d::renderWorld();

        // The catch that completed the level fades with the balls.
        engine3d::begin2D();
        platform::setBlend(platform::ALPHABLEND);
        platform::setAlpha(a);
        DrawFeedbackPicture(1.0f - a);
        engine3d::end2D();

        platform::flip();
        platform::waitTimer(FrameTimer);
        if (!(a > 0)) break;
    }
}

void Game::FreeBalls() {
    for (auto& ball : Balls) {
        if (!ball) continue;
        engine3d::freeEntity(ball->Entity);
        engine3d::freeEntity(ball->Shade);
        ball->Entity = nullptr;
        ball.reset();
    }
}

void Game::CreateAndPlaceBalls() {
    int count = BallCount;
    for (int i = 0; i < count; ++i) CreateAndPlaceBall(i);
}

void Game::CreateAndPlaceBall(int i) {
    Balls[i] = TFlyingBall::Create(*this, static_cast<std::uint8_t>(i));
    if (PlaceBall(i)) return;
    // Earlier balls can leave no free position at all (possible with 8 and
    // 10 balls): place every ball made so far anew, keeping its motion.
    bool placed = false;
    while (!placed) {
        placed = true;
        for (int j = 0; j <= i && placed; ++j) placed = PlaceBall(j);
    }
}

bool Game::PlaceBall(int i) {
    constexpr int R = RoomSize;
    TFlyingBall& ball = *Balls[i];
    float s = ball.size;
    int xLo = static_cast<int>(s - 1.5f * R), xHi = static_cast<int>(1.5f * R - s);
    int yLo = static_cast<int>(s - R), yHi = static_cast<int>(R - s);
    for (int attempt = 0; attempt < PlacementTries; ++attempt) {
        int x = platform::rand(xLo, xHi);
        int y = platform::rand(yLo, yHi);
        int z = platform::rand(yLo, yHi);
        bool free = true;
        for (int j = 0; j < i && free; ++j) {
            const TFlyingBall& other = *Balls[j];
            float dx = x - other.x, dy = y - other.y, dz = z - other.z;
            float sum = s + other.size;
            free = dx * dx + dy * dy + dz * dz > 0.75f * (sum * sum);
        }
        if (!free) continue;
        ball.x = static_cast<float>(x);
        ball.y = static_cast<float>(y);
        ball.z = static_cast<float>(z);
        engine3d::positionEntity(ball.Entity, ball.x, ball.y, ball.z);
        ball.PlaceShadow();
        return true;
    }
    return false;
}

void Game::FadeIn(int startTime) {
    for (;;) {
        float t = static_cast<float>(platform::clockDiff(platform::millisecs(), startTime)) / 1000.0f;
        float e = t * t;
        for (const auto& ball : Balls) {
            if (!ball) break;
            ball->update();
            engine3d::entityAlpha(ball->Entity, e);
            engine3d::entityAlpha(ball->Shade, static_cast<float>(e * ShadowAlpha(ball->y)));
        }
        CollideBalls();
        BounceOffWalls();
            engine3d::renderWorld();
        platform::flip();
        platform::waitTimer(FrameTimer);
        if (!(e < 1)) break;
    }
}

} // namespace letterball
