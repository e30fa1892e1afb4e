// Long play: a scripted player goes through the whole game twice, catching
// every level from 4 to 26 balls and passing the closing screen, with wrong
// clicks mixed in. Every frame the click rules' bookkeeping and the room's
// walls are checked, and the memory after the second round is compared with
// the memory after the first.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "../../tests/support/memory_use.h"
#include "game_fixture.h"

namespace letterball::testing {
namespace {

using memory_use::HeapInUse;
using memory_use::ResidentBytes;

void WritePicture(const std::string& path, int width, int height, std::uint8_t value) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, value);
    ASSERT_TRUE(writers::writePng(path, width, height, pixels)) << path;
}

// What the player expects from the click it made in the previous frame.
struct PendingClick {
    bool active = false;
    bool right = false;
    int ball = 0;             // slot index clicked
    int letter = 0;           // its letter when clicked
    int nextLetter = 0;       // NextLetter before the click
    int ballCount = 0;
    int released = -1;        // slot a wrong click must release, -1 none
};

class LongPlayTest : public GameTest {
protected:
    static constexpr int Rounds = 2;
    static constexpr int LevelsPerRound = 12;
    static constexpr int ClosingFramesWatched = 100;
    // A level takes a fade-in and a fade-out of a second each and the catches;
    // far more means the player or the game is stuck.
    static constexpr int MaxFramesPerLevel = 3000;
    static constexpr int StuckFrames = 300;

    // Every ball of the level present, each letter on one ball, caught exactly
    // those below NextLetter, one contact flag per ball, no ball past the level.
    void CheckClickRules(int frame) {
        const int n = game.BallCount;
        ASSERT_GE(n, 4);
        ASSERT_LE(n, Game::MaxBalls);
        ASSERT_GE(game.NextLetter, 0);
        ASSERT_LE(game.NextLetter, n);
        std::vector<int> owners(n, 0);
        for (int i = 0; i < Game::MaxBalls; ++i) {
            const auto& b = game.Balls[i];
            if (i >= n) {
                ASSERT_EQ(b, nullptr) << "frame " << frame << " slot " << i;
                continue;
            }
            ASSERT_NE(b, nullptr) << "frame " << frame << " slot " << i;
            ASSERT_LT(b->Letter, n) << "frame " << frame << " slot " << i;
            ++owners[b->Letter];
            ASSERT_EQ(b->caught == 1, b->Letter < game.NextLetter)
                << "frame " << frame << " slot " << i << " letter " << int(b->Letter) << " caught "
                << int(b->caught) << " NextLetter " << game.NextLetter;
            ASSERT_EQ(b->collision_with.size(), static_cast<std::size_t>(n));
            ASSERT_EQ(engine3d::inspectEntity(b->Entity).texture, game.LetterTextures[b->Letter])
                << "frame " << frame << " slot " << i;
        }
        for (int l = 0; l < n; ++l) ASSERT_EQ(owners[l], 1) << "frame " << frame << " letter " << l;
    }

    // A centre beyond the walls the bounce uses by more than the level's largest step.
    void CheckInsideRoom(int frame) {
        constexpr float R = Game::RoomSize;
        const int n = game.BallCount;
        float maxX = 0, maxY = 0, maxZ = 0;
        for (int i = 0; i < n; ++i) {
            maxX = std::max(maxX, std::fabs(game.Balls[i]->StepX));
            maxY = std::max(maxY, std::fabs(game.Balls[i]->StepY));
            maxZ = std::max(maxZ, std::fabs(game.Balls[i]->StepZ));
        }
        // Velocities are only swapped and turned, so no step is above the drawn maximum.
        const float limit = 0.05f * SpeedFactor(n) + 1e-5f;
        ASSERT_LE(std::max({maxX, maxY, maxZ}), limit) << "frame " << frame;
        constexpr float eps = 1e-4f;
        for (int i = 0; i < n; ++i) {
            const TFlyingBall& b = *game.Balls[i];
            const float s = b.size;
            std::ostringstream where;
            where << "frame " << frame << " level " << n << " slot " << i << " at (" << b.x << ", " << b.y
                  << ", " << b.z << ") size " << s;
            ASSERT_GE(b.x, -1.5f * R - 1 + s - maxX - eps) << where.str();
            ASSERT_LE(b.x, 1.5f * R + 1 - s + maxX + eps) << where.str();
            ASSERT_GE(b.y, -R - 1 + s - maxY - eps) << where.str();
            ASSERT_LE(b.y, R + 1 - s + maxY + eps) << where.str();
            ASSERT_GE(b.z, -R + s - maxZ - eps) << where.str();
            ASSERT_LE(b.z, R - s + maxZ + eps) << where.str();
        }
    }

    // The ball the next pass takes as clicked with the mouse at (mx, my): ball i
    // is picked after balls 0 .. i-1 have made their step, the last hit wins.
    int PassCandidate(int mx, int my) {
        int candidate = -1;
        const int n = game.BallCount;
        for (int i = 0; i < n; ++i) {
            TFlyingBall& b = *game.Balls[i];
            if (engine3d::cameraPick(game.Camera, float(mx), float(my)) == b.Entity) candidate = i;
            if (!b.caught) engine3d::positionEntity(b.Entity, b.x + b.StepX, b.y + b.StepY, b.z + b.StepZ);
        }
        for (int i = 0; i < n; ++i) {
            const TFlyingBall& b = *game.Balls[i];
            engine3d::positionEntity(b.Entity, b.x, b.y, b.z);
        }
        return candidate;
    }

    // Aims at ball `slot`: the window point where the next pass picks it, if any.
    bool Aim(int slot, int& mx, int& my) {
        const TFlyingBall& b = *game.Balls[slot];
        // The centre first, then any part of the ball a player could see.
        for (float dx : {0.0f, -0.4f, 0.4f, -0.8f, 0.8f})
            for (float dy : {0.0f, -0.4f, 0.4f, -0.8f, 0.8f}) {
                float sx = 0, sy = 0;
                if (!engine3d::cameraProject(game.Camera, {b.x + dx * b.size, b.y + dy * b.size, b.z}, sx, sy))
                    continue;
                mx = int(std::lround(sx));
                my = int(std::lround(sy));
                if (mx < 0 || my < 0 || mx >= 1000 || my >= 700) continue;
                if (PassCandidate(mx, my) == slot) return true;
            }
        return false;
    }

    // The outcome of the click made before this frame's pass.
    void CheckClick(const PendingClick& c, int frame) {
        std::ostringstream what;
        what << "frame " << frame << " level " << c.ballCount << (c.right ? " right" : " wrong")
             << " click on slot " << c.ball << " letter " << c.letter << " NextLetter was " << c.nextLetter;
        EXPECT_EQ(game.FeedbackChar, 'A' + c.letter) << what.str();
        if (c.right) {
            if (c.nextLetter + 1 == c.ballCount) {
                // The level is done: its fade-out shows every ball caught.
                EXPECT_EQ(game.BallCount, c.ballCount) << what.str();
                EXPECT_EQ(game.NextLetter, c.ballCount) << what.str();
                return;
            }
            EXPECT_EQ(game.NextLetter, c.nextLetter + 1) << what.str();
            EXPECT_EQ(game.Balls[c.ball]->caught, 1) << what.str();
            EXPECT_EQ(game.Balls[c.ball]->Letter, c.letter) << what.str();
            return;
        }
        EXPECT_EQ(game.NextLetter, std::max(0, c.nextLetter - 1)) << what.str();
        if (c.released >= 0) {
            EXPECT_EQ(game.Balls[c.released]->caught, 0) << what.str();
        }
    }

    // Two whole games from the start screen; the game seeds its draws with the clock at its start.
    void PlayTwoGames(int startClock);
};

void LongPlayTest::PlayTwoGames(int startClock) {
    namespace fs = std::filesystem;
    const fs::path dir = OwnDir();
    fs::create_directories(dir / "etc/sounds");
    fs::create_directories(dir / "etc/images");
    for (const char* name : {"Ok", "Failure", "NewLevel", "LastLevel"})
        ASSERT_TRUE(WriteTone((dir / "etc/sounds" / (std::string(name) + ".ogg")).string(), 300));
    // Short enough to repeat at its three rates during a round.
    ASSERT_TRUE(WriteTone((dir / "etc/sounds/Music.ogg").string(), 8000));
    WritePicture((dir / "etc/images/hands.png").string(), 156, 81, 200);
    WritePicture((dir / "etc/images/BallSurface.png").string(), 200, 200, 90);
    for (const char* name : {"Bricks", "Floor", "Top"})
        WritePicture((dir / "etc/images" / (std::string(name) + ".png")).string(), 64, 64, 120);
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    std::mt19937 rng(20261220);
    std::vector<int> levels;           // level sizes in the order played
    std::vector<int> framesPerLevel;
    int closingScreens = 0, closingFrames = 0;
    int rightClicks = 0, wrongClicks = 0, wrongOnCaught = 0, catchesToWrong = 3;
    int fullAlphaFrames = 0, framesWithoutClick = 0, freeingClicks = 0;
    int entitiesOutsideBalls = -1, textures = -1;
    long residentAfter[Rounds] = {0, 0}, heapAfter[Rounds] = {0, 0};
    bool failed = false, quitting = false;
    PendingClick pending;
    int lastBallCount = 0;

    platform::headless::onWait([&](int waits) {
        if (waits == 1) platform::headless::pressMouse(platform::MOUSE_LEFT);
        // The records of draws and sounds are the test's, not the game's: keep them from growing.
        platform::headless::clearDrawLog();
        platform::headless::clearSoundsStarted();
        if (failed || quitting || game.Balls.empty()) return;
        if (waits > Rounds * (LevelsPerRound + 1) * MaxFramesPerLevel) {
            ADD_FAILURE() << "no end after " << waits << " frames";
            failed = true;
            platform::headless::requestClose();
            return;
        }

        if (!game.Balls[0]) {
            // The closing screen: every ball freed.
            for (const auto& b : game.Balls) EXPECT_EQ(b, nullptr) << "frame " << waits;
            if (closingFrames++ == 0) ++closingScreens;
            if (closingFrames == ClosingFramesWatched) platform::headless::pressMouse(platform::MOUSE_LEFT);
            pending.active = false;
            lastBallCount = 0;
            return;
        }
        closingFrames = 0;

        if (game.BallCount != lastBallCount) {
            lastBallCount = game.BallCount;
            levels.push_back(game.BallCount);
            framesPerLevel.push_back(0);
            fullAlphaFrames = 0;
            framesWithoutClick = 0;
            pending.active = false;
            // Each level frees the balls of the one before: the scene holds the
            // room, camera, light, pivot and two entities a ball, and the textures stay.
            const int others = engine3d::sceneEntityCount() - 2 * game.BallCount;
            if (entitiesOutsideBalls < 0) entitiesOutsideBalls = others;
            if (textures < 0) textures = engine3d::textureCount();
            EXPECT_EQ(others, entitiesOutsideBalls) << "level " << levels.size();
            EXPECT_EQ(engine3d::textureCount(), textures) << "level " << levels.size();
            const int started = static_cast<int>(levels.size());
            if (started == LevelsPerRound + 1 || started == 2 * LevelsPerRound + 1) {
                const int round = started / LevelsPerRound - 1;
                residentAfter[round] = ResidentBytes();
                heapAfter[round] = HeapInUse();
                if (round == Rounds - 1) {
                    quitting = true;
                    platform::headless::pressKey(platform::KEY_ESCAPE);
                    return;
                }
            }
        }
        if (++framesPerLevel.back() > MaxFramesPerLevel) {
            ADD_FAILURE() << "level of " << game.BallCount << " balls not done after " << MaxFramesPerLevel
                          << " frames (frame " << waits << ", NextLetter " << game.NextLetter << ")";
            failed = true;
            platform::headless::requestClose();
            return;
        }

        CheckClickRules(waits);
        CheckInsideRoom(waits);
        if (::testing::Test::HasFatalFailure()) {
            failed = true;
            platform::headless::requestClose();
            return;
        }
        if (pending.active) {
            CheckClick(pending, waits);
            pending.active = false;
        }

        // Clicks during a fade are dropped, so play only once the balls are fully shown.
        const bool shown = engine3d::inspectEntity(game.Balls[0]->Entity).alpha >= 1.0f;
        fullAlphaFrames = shown ? fullAlphaFrames + 1 : 0;
        if (fullAlphaFrames < 2 || game.NextLetter >= game.BallCount) return;

        const int n = game.BallCount;
        // Caught balls can cage the next letter out of sight; a wrong click
        // frees the ball caught last, as a player stuck there would find out.
        const bool freeing = catchesToWrong != 0 && framesWithoutClick > StuckFrames;
        const bool wrong = catchesToWrong == 0 || freeing;
        std::vector<int> targets;
        for (int i = 0; i < n; ++i)
            if ((game.Balls[i]->Letter == game.NextLetter) != wrong) targets.push_back(i);
        std::shuffle(targets.begin(), targets.end(), rng);
        for (int slot : targets) {
            int mx = 0, my = 0;
            if (!Aim(slot, mx, my)) continue;
            const TFlyingBall& b = *game.Balls[slot];
            pending = {true, !wrong, slot, b.Letter, game.NextLetter, n, -1};
            if (wrong) {
                for (int i = 0; i < n; ++i)
                    if (game.NextLetter > 0 && game.Balls[i]->Letter == game.NextLetter - 1) pending.released = i;
                if (b.caught) ++wrongOnCaught;
                ++wrongClicks;
                catchesToWrong = std::uniform_int_distribution<int>(2, 6)(rng);
            } else {
                ++rightClicks;
                --catchesToWrong;
            }
            if (freeing) ++freeingClicks;
            framesWithoutClick = 0;
            platform::headless::setMouse(mx, my);
            platform::headless::pressMouse(platform::MOUSE_LEFT);
            return;
        }
        ++framesWithoutClick;
    });
    int result = -1;
    platform::headless::setClock(startClock);
    try {
        result = game.RunGame();
    } catch (const platform::ProgramExit& e) {
        ADD_FAILURE() << "program ended with " << e.code;
    }
    platform::headless::onWait(nullptr);
    platform::stopChannel(game.MusicChannel);
    fs::current_path(before);

    EXPECT_EQ(result, 0);
    ASSERT_FALSE(failed);
    std::vector<int> expected;
    for (int r = 0; r < Rounds; ++r)
        for (int n = 4; n <= Game::MaxBalls; n += 2) expected.push_back(n);
    expected.push_back(4);
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(closingScreens, Rounds);
    // Every ball of every level was caught at least once, plus a catch again
    // for each wrong click that cost one.
    const int balls = Rounds * (4 + 26) * LevelsPerRound / 2;
    EXPECT_GE(rightClicks, balls);
    EXPECT_GE(wrongClicks, balls / 7);
    EXPECT_GT(wrongOnCaught, 0);
    EXPECT_LT(wrongOnCaught, wrongClicks);
    ASSERT_GT(residentAfter[0], 0);
    ASSERT_GT(heapAfter[0], 0);
    const double heapGrowth = double(heapAfter[1] - heapAfter[0]) / double(heapAfter[0]);
    EXPECT_LE(heapGrowth, 0.05) << "heap in use " << heapAfter[0] << " bytes after the first round, "
                                << heapAfter[1] << " after the second";
#ifndef STUDIO_ADDRESS_SANITIZER
    const double growth = double(residentAfter[1] - residentAfter[0]) / double(residentAfter[0]);
    EXPECT_LE(growth, 0.05) << "resident " << residentAfter[0] << " bytes after the first round, "
                            << residentAfter[1] << " after the second";
#endif
    std::printf("long play: %d right and %d wrong clicks (%d on caught balls, %d to free a caged ball); resident %ld then %ld bytes, "
                "heap in use %ld then %ld bytes\n",
                rightClicks, wrongClicks, wrongOnCaught, freeingClicks, residentAfter[0], residentAfter[1], heapAfter[0],
                heapAfter[1]);
}

TEST_F(LongPlayTest, TwoWholeGamesWithWrongClicksKeepTheRulesTheRoomAndTheMemory) {
    // Each start clock gives other layouts, velocities and contacts.
    for (int startClock : {0, 7919, 1234567}) {
        SCOPED_TRACE(::testing::Message() << "started at " << startClock);
        if (startClock != 0) {
            TearDown();
            SetUp();
            game = Game();
        }
        PlayTwoGames(startClock);
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace letterball::testing
