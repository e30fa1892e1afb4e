// The frame loop: music repetition, picking while the balls move, the click
// rules, contacts, rendering and the one-second click feedback.
#include <algorithm>

#include "game.h"

namespace letterball {

namespace {

constexpr int NoBall = 255;

// Each repetition of the tune plays at the next of these rates.
float MusicRate(int index) {
    switch (index) {
    case 1: return static_cast<float>(19.0 / 18.0);
    case 2: return static_cast<float>(17.0 / 18.0);
    default: return 1.0f;
    }
}

} // namespace

void Game::FrameLoop() {
    while (!QuitRequested()) FramePass();
}

bool Game::QuitRequested() {
    if (platform::keyHit(platform::KEY_ESCAPE) != 0) return true;
    return platform::closeRequested();
}

void Game::FramePass() {
    FrameWork();
    platform::flip();
    platform::waitTimer(FrameTimer);
}

void Game::FrameWork() {
    RepeatMusic();
    int mx = platform::mouseX();
    int my = platform::mouseY();
    int candidate = PickAndMove(mx, my);

    // Every pass takes the count, so presses never carry over to a later pass.
    int presses = platform::mouseHit(platform::MOUSE_LEFT);
    if (presses != 0 && candidate != NoBall) ClickBall(candidate, mx, my);

    CollideBalls();
    BounceOffWalls();
    engine3d::renderWorld();
    DrawFeedback();
}

void Game::RepeatMusic() {
    if (!Music || platform::channelPlaying(MusicChannel)) return;
    MusicRateIndex = (MusicRateIndex + 1) % 3;
    MusicChannel = platform::cueSound(Music);
    platform::setChannelRate(MusicChannel, MusicRate(MusicRateIndex));
    platform::setChannelPaused(MusicChannel, false);
}

int Game::PickAndMove(int mouseX, int mouseY) {
    int candidate = NoBall;
    int count = BallCount;
    // Ball i is picked after the balls before it have moved in this pass.
    for (int i = 0; i < count; ++i) {
        engine3d::Entity picked =
            engine3d::cameraPick(Camera, static_cast<float>(mouseX), static_cast<float>(mouseY));
        if (picked && picked == Balls[i]->Entity) candidate = i;
        Balls[i]->update();
    }
    return candidate;
}

void Game::ClickBall(int index, int mouseX, int mouseY) {
    TFlyingBall& ball = *Balls[index];
    if (ball.Letter == NextLetter) {
        ball.caught = 1;
        ++NextLetter;
        StartFeedback(ball, mouseX, mouseY, true);
        platform::playSound(OkSound);
        if (NextLetter == BallCount) StartLevel(BallCount + 2);
        return;
    }
    StartFeedback(ball, mouseX, mouseY, false);
    platform::playSound(FailureSound);
    NextLetter = std::max(0, NextLetter - 1);
    ReleaseLastCaught();
}

void Game::StartFeedback(const TFlyingBall& ball, int mouseX, int mouseY, bool right) {
    FeedbackTime = platform::millisecs();
    FeedbackX = mouseX;
    FeedbackY = mouseY;
    FeedbackFrame = right ? 0 : 1;
    FeedbackRise = right ? 100 : -100;
    // Nearer balls (smaller z) get a larger feedback.
    FeedbackScale = 0.75f - 0.5f * ball.z / RoomSize;
    FeedbackChar = 65 + ball.Letter;
}

void Game::ReleaseLastCaught() {
    // The caught balls are exactly those below NextLetter, so this is the one caught last.
    for (const auto& ball : Balls) {
        if (!ball) break;
        if (ball->caught == 1 && ball->Letter == NextLetter) {
            ball->caught = 0;
            break;
        }
    }
}

void Game::DrawFeedback() {
    if (FeedbackTime == 0) return;
    engine3d::begin2D();
    platform::setBlend(platform::ALPHABLEND);
    float t = static_cast<float>(platform::clockDiff(platform::millisecs(), FeedbackTime)) / 1000.0f;
    if (t >= 1) {
        FeedbackTime = 0;
    } else {
        platform::setAlpha(1 - t);
        DrawFeedbackPicture(t);
    }
    engine3d::end2D();
}

void Game::DrawFeedbackPicture(float shift) {
    float s = FeedbackScale;
    platform::setScale(s, s);
    platform::drawText(platform::chr(FeedbackChar), FeedbackX + 12 * s,
                       FeedbackY - 32 * s - shift * FeedbackRise);
    platform::drawImage(Hands, static_cast<float>(FeedbackX - 12), FeedbackY - shift * FeedbackRise,
                        FeedbackFrame);
}

} // namespace letterball
