// The letter-ball game: every value the game keeps lives in one Game, so a
// test can build any level and step it frame by frame.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/engine3d.h"
#include "platform/platform.h"

namespace letterball {

struct Game;

// One letter ball of the current level.
struct TFlyingBall {
    engine3d::Entity Entity;
    engine3d::Entity Shade;
    float size = 0;
    float x = 0, y = 0, z = 0;
    float StepX = 0, StepY = 0, StepZ = 0;
    float x_rotate = 0, y_rotate = 0, z_rotate = 0;
    std::vector<std::uint8_t> collision_with;
    std::uint8_t caught = 0;
    std::uint8_t Letter = 0;

    // A bare ball: no entities, everything 0, one contact flag per ball of the level.
    explicit TFlyingBall(int ballCount);

    // Makes a ball of the level being built (reads BallCount and LetterTextures);
    // it stands at the origin until the level change places it.
    static std::unique_ptr<TFlyingBall> Create(const Game& game, std::uint8_t letter);
    // One frame of flight; a caught ball stays as it is.
    int update();
    // The shadow's place, size and fade for the ball's current height.
    void PlaceShadow();
};

// The two values that fix a ball's look and speed for a level size.
float BallSize(int ballCount);
float SpeedFactor(int ballCount);
// Shadow fade at height y: 0.1 at the floor bound, 0 at mid height, negative above.
double ShadowAlpha(float y);

struct Game {
    static constexpr int RoomSize = 6;
    static constexpr int MaxBalls = 26;
    // A ball whose placement is refused this many times in a row restarts the level's placement.
    static constexpr int PlacementTries = 1000;

    // Start-up (run_game.cpp)
    platform::Timer FrameTimer;
    engine3d::Entity Pivot;
    engine3d::Entity Camera;
    engine3d::Entity Light;
    std::vector<engine3d::Entity> RoomCubes;
    std::array<engine3d::Texture, 3> RoomTextures;
    platform::Font TitleFont;
    platform::Sound Music;
    platform::Channel MusicChannel;
    platform::Image Hands;
    platform::Sound OkSound;
    platform::Sound FailureSound;
    platform::Sound NewLevelSound;
    platform::Sound LastLevelSound;
    platform::Image BallSurface;
    std::array<engine3d::Texture, 26> LetterTextures;
    std::vector<std::unique_ptr<TFlyingBall>> Balls; // 26 slots once the first level starts

    // Frame loop (frame_loop.cpp)
    int MusicRateIndex = 0;
    int FeedbackTime = 0;
    int FeedbackX = 0, FeedbackY = 0;
    int FeedbackFrame = 0;
    int FeedbackRise = 0;
    float FeedbackScale = 0;
    int FeedbackChar = 0;

    // Level change (level_change.cpp)
    int BallCount = 0;
    int NextLetter = 0;
    std::uint8_t FirstLevel = 1;

    // The whole program after the platform's start-up; returns 0 when the player quits.
    int RunGame();

    // run_game.cpp
    void OpenWindow();
    void BuildRoom();
    void LoadTitleFont();
    void ShowStartScreen();
    void LoadData();
    void MakeLetterTextures();
    void WaitForStart();
    void StartMusic();

    // frame_loop.cpp
    void FrameLoop();
    bool QuitRequested();
    void FramePass();
    void FrameWork(); // a pass up to its presentation
    void RepeatMusic();
    int PickAndMove(int mouseX, int mouseY); // candidate index, 255 = none
    void ClickBall(int index, int mouseX, int mouseY);
    void StartFeedback(const TFlyingBall& ball, int mouseX, int mouseY, bool right);
    void ReleaseLastCaught();
    void DrawFeedback();
    void DrawFeedbackPicture(float shift);

    // contacts.cpp
    void CollideBalls();
    void BounceOffWalls();

    // level_change.cpp
    int StartLevel(int n);
    void FadeOut();
    void FreeBalls();
    void CreateAndPlaceBalls();
    void CreateAndPlaceBall(int i);
    bool PlaceBall(int i);
    void FadeIn(int startTime);

    // closing_screen.cpp
    void ShowClosingScreen();
};

} // namespace letterball
