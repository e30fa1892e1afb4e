// A fresh headless platform and scene per case, and a game with its window,
// camera and letter textures ready, so a test can build any level by hand.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>


#include "engine3d/inspect.h"
#include "game.h"
#include "platform/headless.h"
#include "writers.h"

namespace letterball::testing {

// A 440 Hz tone of the given length, so sounds keep real timing on their channels.
inline bool WriteTone(const std::string& path, int milliseconds) {
    return writers::writeTone(path, 22050L * milliseconds / 1000, 22050);
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::reset();
        engine3d::resetScene();
    }
    void TearDown() override {
        platform::headless::onWait(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(OwnDirPath(), ignored);
    }

    // Window, camera, light, 26 distinct letter textures, 26 empty ball slots.
    void OpenScene() {
        game.FrameTimer = platform::createTimer(60);
        game.OpenWindow();
        for (int i = 0; i < 26; ++i) {
            auto pixmap = std::make_shared<platform::PixmapData>();
            pixmap->width = 2;
            pixmap->height = 2;
            pixmap->rgba.assign(16, static_cast<std::uint8_t>(i * 9));
            game.LetterTextures[i] = engine3d::loadTextureFromPixmap(pixmap, engine3d::TEXTURE_COLOR);
        }
        game.Balls.clear();
        game.Balls.resize(26);
    }

    // A still ball of the current BallCount, with letter `letter`, at a place.
    TFlyingBall& PutBall(int slot, float x, float y, float z, int letter = -1, float size = -1) {
        auto ball = TFlyingBall::Create(game, static_cast<std::uint8_t>(letter < 0 ? slot : letter));
        ball->StepX = ball->StepY = ball->StepZ = 0;
        ball->x_rotate = ball->y_rotate = ball->z_rotate = 0;
        if (size > 0) {
            ball->size = size;
            engine3d::scaleEntity(ball->Entity, size, size, size);
            engine3d::entityRadius(ball->Entity, size, size);
        }
        ball->x = x;
        ball->y = y;
        ball->z = z;
        engine3d::positionEntity(ball->Entity, x, y, z);
        if (auto& old = game.Balls[slot]) {
            engine3d::freeEntity(old->Entity);
            engine3d::freeEntity(old->Shade);
        }
        game.Balls[slot] = std::move(ball);
        return *game.Balls[slot];
    }

    // Where a ball's centre shows in the window.
    void ScreenOf(const TFlyingBall& ball, int& sx, int& sy) {
        float wx = 0, wy = 0;
        ASSERT_TRUE(engine3d::cameraProject(game.Camera, {ball.x, ball.y, ball.z}, wx, wy));
        sx = static_cast<int>(std::lround(wx));
        sy = static_cast<int>(std::lround(wy));
    }

    static std::vector<platform::headless::DrawCommand> Commands(platform::headless::DrawCommand::Kind kind) {
        std::vector<platform::headless::DrawCommand> out;
        for (const auto& c : platform::headless::drawLog())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    static int Flips() {
        return static_cast<int>(Commands(platform::headless::DrawCommand::Flip).size());
    }

    // A folder of this test's own: ctest runs the cases of one binary in parallel processes.
    static std::filesystem::path OwnDirPath() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::path(::testing::TempDir()) /
               ("letterball_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    }
    static std::filesystem::path OwnDir() {
        auto dir = OwnDirPath();
        std::filesystem::create_directories(dir);
        return dir;
    }

    // Real pictures and sounds for the game: a two-cell hand strip, short effects
    // and a tune of musicMs, each effect with a name for Played().
    void LoadTestData(int musicMs = 3000) {
        const std::string dir = OwnDir().string() + "/";
        const std::string hands = dir + "lb_hands.png";
        std::vector<std::uint8_t> pixels(156 * 81 * 4, 200);
        ASSERT_TRUE(writers::writePng(hands, 156, 81, pixels));
        game.Hands = platform::loadAnimImage(hands, 78, 81, 0, 2);
        platform::midHandleImage(game.Hands);
        ASSERT_EQ(platform::imageFrames(game.Hands), 2);
        ASSERT_TRUE(WriteTone(dir + "lb_effect.ogg", 300));
        ASSERT_TRUE(WriteTone(dir + "lb_music.ogg", musicMs));
        game.OkSound = platform::loadSound(dir + "lb_effect.ogg");
        game.FailureSound = platform::loadSound(dir + "lb_effect.ogg");
        game.NewLevelSound = platform::loadSound(dir + "lb_effect.ogg");
        game.LastLevelSound = platform::loadSound(dir + "lb_effect.ogg");
        game.Music = platform::loadSound(dir + "lb_music.ogg");
        ASSERT_NE(game.Music, nullptr);
        ASSERT_NE(game.OkSound, nullptr);
        effectNames = {
            {game.OkSound.get(), "ok"},
            {game.FailureSound.get(), "failure"},
            {game.NewLevelSound.get(), "new level"},
            {game.LastLevelSound.get(), "last level"},
        };
    }

    // The effect sounds started so far, oldest first, by name: every sound
    // the backend recorded except the music.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& s : platform::headless::soundsStarted()) {
            if (s.sound == game.Music.get()) continue;
            auto it = effectNames.find(s.sound);
            out.push_back(it == effectNames.end() ? "?" : it->second);
        }
        return out;
    }
    // The starts of the music, oldest first.
    std::vector<platform::headless::SoundStart> MusicStarts() const {
        std::vector<platform::headless::SoundStart> out;
        for (const auto& s : platform::headless::soundsStarted())
            if (game.Music && s.sound == game.Music.get()) out.push_back(s);
        return out;
    }

    Game game;
    std::map<const platform::SoundData*, std::string> effectNames;
};

} // namespace letterball::testing
