// fangolino's balls in a real window, made from the data files the build makes: every
// level's tint shows as its own colour, and the letter stands out on every tint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine3d/inspect.h"
#include "game.h"

namespace letterball {
namespace {

constexpr int Columns = 4;
constexpr float Radius = 2;

struct Colour {
    double r = 0, g = 0, b = 0;
};

// Each level size and the tint its balls get.
struct Tint {
    int count;
    Colour colour;
};
const Tint Tints[] = {
    {4, {200, 200, 200}}, {6, {96, 96, 255}},  {8, {0, 200, 0}},    {10, {255, 0, 255}},
    {12, {255, 255, 0}},  {14, {255, 0, 0}},   {16, {0, 255, 128}}, {18, {0, 255, 255}},
    {20, {255, 0, 128}},  {22, {0, 128, 255}}, {24, {128, 255, 0}}, {26, {255, 128, 0}},
};

// Hue in degrees and saturation (0 to 1) of a colour, as in HSV.
double Hue(const Colour& c) {
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 1e-9) return 0;
    double h;
    if (hi == c.r) h = std::fmod((c.g - c.b) / (hi - lo), 6.0);
    else if (hi == c.g) h = (c.b - c.r) / (hi - lo) + 2;
    else h = (c.r - c.g) / (hi - lo) + 4;
    return std::fmod(h * 60 + 360, 360);
}
double Saturation(const Colour& c) {
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}
// A tint scales all three channels alike, so the brightest channel compares shades of one colour.
int Value(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}); }

class BallLook : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(chdir(LETTERBALL_DIST_DIR), 0) << "the program folder " << LETTERBALL_DIST_DIR;
        game = new Game;
        game->OpenWindow();
        game->LoadTitleFont();
        ASSERT_TRUE(game->TitleFont) << "the build copies the font file";
        game->MakeLetterTextures();
        for (const auto& t : game->LetterTextures) ASSERT_TRUE(t);
    }
    void TearDown() override {
        for (const auto& ball : balls) {
            engine3d::freeEntity(ball->Entity);
            engine3d::freeEntity(ball->Shade);
        }
    }
    static void TearDownTestSuite() {
        engine3d::resetScene();
        delete game;
        game = nullptr;
    }

    // One ball of each level, in a grid, the way Create makes it (tint, texture,
    // shininess), all of one size and turned alike so a letter faces the camera.
    void MakeBalls() {
        balls.clear();
        for (std::size_t i = 0; i < std::size(Tints); ++i) {
            game->BallCount = Tints[i].count;
            auto ball = TFlyingBall::Create(*game, 0);
            engine3d::entityAlpha(ball->Shade, 0);
            engine3d::scaleEntity(ball->Entity, Radius, Radius, Radius);
            engine3d::positionEntity(ball->Entity, X(i), Y(i), 0);
            engine3d::turnEntity(ball->Entity, 0, 90, 0);
            balls.push_back(std::move(ball));
        }
        game->BallCount = 0;
    }
    static float X(std::size_t i) { return -7.5f + 5.0f * static_cast<float>(i % Columns); }
    static float Y(std::size_t i) { return 5.0f - 5.0f * static_cast<float>(i / Columns); }

    // The window pixels of ball i: inside its outline, shrunk a little so that no pixel
    // of the black background around it counts.
    template <typename F>
    static void ForEachPixelOf(std::size_t i, const platform::Pixmap& frame, F&& f) {
        const int w = platform::windowWidth(), h = platform::windowHeight();
        // The camera looks along +z from z = -14 with a 90-degree view across the width.
        const double scale = (w / 2.0) / 14.0;
        const double cx = w / 2.0 + X(i) * scale, cy = h / 2.0 - Y(i) * scale, r = Radius * scale * 0.85;
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
                if (std::hypot(x - cx, y - cy) <= r)
                    f(frame->rgba.data() + (static_cast<std::size_t>(y) * frame->width + x) * 4);
    }

    static platform::Pixmap Render() {
        engine3d::renderWorld();
        return platform::grabPixmap(0, 0, platform::windowWidth(), platform::windowHeight());
    }

    static Game* game;
    std::vector<std::unique_ptr<TFlyingBall>> balls;
};

Game* BallLook::game = nullptr;

TEST_F(BallLook, EveryLevelsBallsShowTheirTintsColour) {
    MakeBalls();
    const platform::Pixmap frame = Render();
    ASSERT_TRUE(frame);
    for (std::size_t i = 0; i < std::size(Tints); ++i) {
        const Tint& tint = Tints[i];
        SCOPED_TRACE("the " + std::to_string(tint.count) + "-ball level");
        Colour mean;
        int n = 0;
        ForEachPixelOf(i, frame, [&](const std::uint8_t* p) {
            mean.r += p[0], mean.g += p[1], mean.b += p[2];
            ++n;
        });
        ASSERT_GT(n, 1000);
        mean = {mean.r / n, mean.g / n, mean.b / n};
        const double brightest = std::max({mean.r, mean.g, mean.b});
        const double tintBrightest = std::max({tint.colour.r, tint.colour.g, tint.colour.b});
        EXPECT_GT(brightest, 0.4 * tintBrightest) << "the ball is dark: " << mean.r << ", " << mean.g << ", " << mean.b;
        if (Saturation(tint.colour) == 0) {
            EXPECT_LT(Saturation(mean), 0.08) << "a grey tint gives grey balls: " << mean.r << ", " << mean.g << ", "
                                              << mean.b;
            continue;
        }
        const double off = std::abs(Hue(mean) - Hue(tint.colour));
        EXPECT_LT(std::min(off, 360 - off), 8) << "hue " << Hue(mean) << " for a tint of hue " << Hue(tint.colour);
        EXPECT_GT(Saturation(mean), 0.6 * Saturation(tint.colour)) << "the colour is washed out";
    }
}

TEST_F(BallLook, TheLetterStandsOutOnEveryTint) {
    // The same balls once with the letter textures and once with the bare surface:
    // where the two frames differ is the letter.
    MakeBalls();
    const platform::Pixmap lettered = Render();
    engine3d::Texture bare = engine3d::loadTexture("etc/images/BallSurface.png", engine3d::TEXTURE_COLOR);
    ASSERT_TRUE(bare);
    engine3d::scaleTexture(bare, 0.5f, 0.5f);
    for (const auto& ball : balls) engine3d::entityTexture(ball->Entity, bare, 0, 0);
    const platform::Pixmap plain = Render();
    ASSERT_TRUE(lettered && plain);
    for (std::size_t i = 0; i < std::size(Tints); ++i) {
        SCOPED_TRACE("the " + std::to_string(Tints[i].count) + "-ball level");
        double letter = 0, ground = 0;
        int n = 0;
        std::vector<const std::uint8_t*> withLetter;
        ForEachPixelOf(i, lettered, [&](const std::uint8_t* p) { withLetter.push_back(p); });
        std::size_t k = 0;
        ForEachPixelOf(i, plain, [&](const std::uint8_t* q) {
            const std::uint8_t* p = withLetter[k++];
            if (std::abs(Value(p) - Value(q)) < 8) return;
            letter += Value(p);
            ground += Value(q);
            ++n;
        });
        ASSERT_GT(n, 150) << "a letter faces the camera";
        letter /= n;
        ground /= n;
        // Under the highlight both brighten alike, so the ratio is lowest there.
        EXPECT_GT(letter, 1.5 * ground) << "letter " << letter << " on " << ground;
        EXPECT_GT(letter - ground, 40) << "letter " << letter << " on " << ground;
    }
}

} // namespace
} // namespace letterball
