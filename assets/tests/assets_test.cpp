// Checks the data files that the build put into the dist folders: the sizes the games cut,
// the mask and tint rules, what each cell shows, the sounds' lengths and characters, and
// that the generator makes the same bytes again.
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kDist = ASSETS_DIST_DIR;
const fs::path kLetterBall = kDist / "fangolino" / "etc";
const fs::path kRiddle = kDist / "knobelon" / "Data" / "gfx";

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA
    const unsigned char* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    bool visible(int x, int y) const { return at(x, y)[3] > 0; }
};

bool readPng(const fs::path& p, Picture& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    out.w = int(img.width);
    out.h = int(img.height);
    out.px.resize(PNG_IMAGE_SIZE(img));
    bool ok = png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

Picture load(const fs::path& p) {
    Picture pic;
    EXPECT_TRUE(readPng(p, pic)) << p;
    return pic;
}

int countVisible(const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += p.visible(x, y);
    return n;
}

// --- pictures: sizes and the mask rule --------------------------------------

struct PictureCase {
    fs::path file;
    int w, h;
    int cellW, cellH;
    bool masked;  // loaded with black as the mask colour
};

const PictureCase kPictures[] = {
    {kLetterBall / "images/Bricks.png", 256, 256, 256, 256, false},
    {kLetterBall / "images/Floor.png", 256, 256, 256, 256, false},
    {kLetterBall / "images/Top.png", 512, 512, 512, 512, false},
    {kLetterBall / "images/BallSurface.png", 200, 200, 200, 200, false},
    {kLetterBall / "images/hands.png", 156, 81, 78, 81, true},
    {kRiddle / "Cursor.png", 22, 30, 22, 30, true},
    {kRiddle / "Arrows.png", 200, 32, 50, 32, true},
    {kRiddle / "OK.png", 64, 32, 32, 32, true},
    {kRiddle / "Tipp.png", 128, 32, 64, 32, true},
    {kRiddle / "O.png", 32, 32, 32, 32, true},
    {kRiddle / "Splatter.png", 512, 32, 32, 32, true},
    {kRiddle / "ColourBox.png", 96, 32, 32, 32, true},
    {kRiddle / "T1.png", 48, 224, 48, 224, true},
    {kRiddle / "T2.png", 48, 224, 48, 224, true},
    {kRiddle / "U.png", 120, 200, 120, 200, true},
};

class PictureFiles : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFiles, HaveTheCutSizeAndKeepTheMaskRule) {
    const PictureCase& c = GetParam();
    Picture p;
    ASSERT_TRUE(readPng(c.file, p)) << c.file;
    ASSERT_EQ(p.w, c.w) << c.file;
    ASSERT_EQ(p.h, c.h) << c.file;
    int opaque = 0, clear = 0, keyedOut = 0, tinted = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* q = p.at(x, y);
            opaque += q[3] == 255;
            if (q[3] == 0) {
                ++clear;
                tinted += q[0] || q[1] || q[2];
            } else {
                keyedOut += !q[0] && !q[1] && !q[2];
            }
        }
    if (!c.masked) {
        EXPECT_EQ(opaque, p.w * p.h) << c.file << ": room textures and the ball surface are opaque";
        return;
    }
    EXPECT_EQ(keyedOut, 0) << c.file << ": visible pure black would vanish under the mask";
    EXPECT_EQ(tinted, 0) << c.file << ": the background must be pure black";
    // Every cell holds a picture on a transparent background.
    for (int cy = 0; cy < p.h / c.cellH; ++cy)
        for (int cx = 0; cx < p.w / c.cellW; ++cx) {
            int x0 = cx * c.cellW, y0 = cy * c.cellH;
            int n = countVisible(p, x0, y0, x0 + c.cellW, y0 + c.cellH);
            EXPECT_GT(n, c.cellW * c.cellH / 20) << c.file << " cell " << cx;
            EXPECT_LT(n, c.cellW * c.cellH) << c.file << " cell " << cx;
        }
    EXPECT_GT(clear, 0);
}

INSTANTIATE_TEST_SUITE_P(All, PictureFiles, ::testing::ValuesIn(kPictures), [](const auto& info) {
    return info.param.file.stem().string();
});

// --- what the cells show ------------------------------------------------------

bool sameCell(const Picture& p, int a, int b, int cw) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < cw; ++x)
            for (int k = 0; k < 4; ++k)
                if (p.at(a * cw + x, y)[k] != p.at(b * cw + x, y)[k]) return false;
    return true;
}

TEST(Pictures, ButtonsHaveAHoverLookOfTheirOwn) {
    struct Strip { fs::path file; int cellW; int normal; };
    for (const Strip& s : {Strip{kRiddle / "OK.png", 32, 0}, Strip{kRiddle / "Tipp.png", 64, 0}, Strip{kRiddle / "Arrows.png", 50, 0},
                           Strip{kRiddle / "Arrows.png", 50, 2}, Strip{kRiddle / "ColourBox.png", 32, 0}}) {
        Picture p = load(s.file);
        EXPECT_FALSE(sameCell(p, s.normal, s.normal + 1, s.cellW)) << s.file << " cell " << s.normal;
    }
}

TEST(Pictures, TintedShapesAreWhite) {
    struct Area { fs::path file; int x0, x1; int minVisible; };
    // All 16 splatters, the colour box fill, and the letter ring.
    for (const Area& a : {Area{kRiddle / "Splatter.png", 0, 512, 16 * 150}, Area{kRiddle / "ColourBox.png", 64, 96, 600},
                          Area{kRiddle / "O.png", 0, 32, 100}}) {
        Picture p = load(a.file);
        int visible = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = a.x0; x < a.x1; ++x) {
                if (!p.visible(x, y)) continue;
                ++visible;
                const unsigned char* q = p.at(x, y);
                ASSERT_TRUE(q[0] == 255 && q[1] == 255 && q[2] == 255) << a.file << " at " << x << "," << y;
            }
        EXPECT_GE(visible, a.minVisible) << a.file;
    }
}

TEST(Pictures, SplattersDifferAndStayInsideTheirCells) {
    Picture p = load(kRiddle / "Splatter.png");
    for (int a = 0; a < 16; ++a) {
        for (int b = a + 1; b < 16; ++b) EXPECT_FALSE(sameCell(p, a, b, 32)) << a << " " << b;
        // The outermost ring of pixels stays clear, so no splatter looks cut off when turned.
        int x0 = a * 32;
        int edge = countVisible(p, x0, 0, x0 + 32, 1) + countVisible(p, x0, 31, x0 + 32, 32) +
                   countVisible(p, x0, 0, x0 + 1, 32) + countVisible(p, x0 + 31, 0, x0 + 32, 32);
        EXPECT_EQ(edge, 0) << "splatter " << a;
    }
}

TEST(Pictures, LetterRingLeavesRoomForTheLetter) {
    Picture p = load(kRiddle / "O.png");
    // An 18-pixel letter is about 13 pixels high: the middle 16 × 16 stays clear.
    EXPECT_EQ(countVisible(p, 8, 8, 24, 24), 0);
    EXPECT_TRUE(p.visible(16, 3) && p.visible(16, 28) && p.visible(3, 16) && p.visible(28, 16));
}

TEST(Pictures, CursorTipIsTheTopLeftCorner) {
    Picture p = load(kRiddle / "Cursor.png");
    EXPECT_TRUE(p.visible(0, 0) || p.visible(1, 1));
    EXPECT_FALSE(p.visible(p.w - 1, 0));
    EXPECT_FALSE(p.visible(0, p.h - 1));
    EXPECT_FALSE(p.visible(p.w - 1, p.h - 1));
}

TEST(Pictures, ArrowsPointUpThenDown) {
    Picture p = load(kRiddle / "Arrows.png");
    for (int cell = 0; cell < 4; ++cell) {
        int x0 = cell * 50;
        int top = countVisible(p, x0, 6, x0 + 50, 12), bottom = countVisible(p, x0, 20, x0 + 50, 26);
        if (cell < 2) EXPECT_LT(top * 2, bottom) << "cell " << cell << " should point up";
        else EXPECT_LT(bottom * 2, top) << "cell " << cell << " should point down";
    }
}

TEST(Pictures, HandsShowThumbUpThenThumbDown) {
    Picture p = load(kLetterBall / "images/hands.png");
    int upTop = countVisible(p, 0, 0, 78, 20), upBottom = countVisible(p, 0, 61, 78, 81);
    int downTop = countVisible(p, 78, 0, 156, 20), downBottom = countVisible(p, 78, 61, 156, 81);
    // The thumb alone is a narrow column; the fist is wide.
    EXPECT_LT(upTop * 2, downTop);
    EXPECT_LT(downBottom * 2, upBottom);
}

double luminance(const unsigned char* q) { return (0.2126 * q[0] + 0.7152 * q[1] + 0.0722 * q[2]) / 255.0; }

TEST(Pictures, BallSurfaceTilesAndCarriesAWhiteLetter) {
    Picture p = load(kLetterBall / "images/BallSurface.png");
    // The game repeats the surface twice across a ball: the step across the seam is no
    // bigger than the steps inside the picture.
    auto step = [&](int x0, int y0, int x1, int y1) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += std::abs(int(p.at(x0, y0)[k]) - int(p.at(x1, y1)[k]));
        return d;
    };
    double seam = 0, inner = 0;
    for (int i = 0; i < p.h; ++i) {
        seam += step(p.w - 1, i, 0, i) + step(i, p.h - 1, i, 0);
        inner += step(p.w / 2 - 1, i, p.w / 2, i) + step(i, p.h / 2 - 1, i, p.h / 2);
    }
    EXPECT_LT(seam, inner * 2 + 3 * p.h);
    // Where the game's white letter lands at (80, 80), the surface is dark enough for it:
    // the ink boxes of A to Z in the 70-pixel font and in the built-in font.
    struct Box {
        const char* font;
        int x0, y0, x1, y1; // x1, y1 exclusive
    };
    for (const Box& b : {Box{"70-pixel capitals", 80, 90, 146, 157}, Box{"built-in font", 80, 82, 88, 93}}) {
        SCOPED_TRACE(b.font);
        double sum = 0, brightest = 0;
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                double l = luminance(p.at(x, y));
                sum += l;
                brightest = std::max(brightest, l);
                ++n;
            }
        EXPECT_LT(sum / n, 0.45);
        EXPECT_LT(brightest, 0.75);
    }
}

// The game tints the balls by multiplying: only neutral greys keep each tint's hue, and
// only a light surface keeps its brightness.
TEST(Pictures, BallSurfaceIsLightAndColourless) {
    Picture p = load(kLetterBall / "images/BallSurface.png");
    double sum = 0;
    int n = 0, coloured = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* q = p.at(x, y);
            coloured += std::max({q[0], q[1], q[2]}) - std::min({q[0], q[1], q[2]}) > 2;
            // Outside the letter's dark ground, which lies within 58 pixels of (111, 118).
            if (std::hypot(x - 111, y - 118) > 58) {
                sum += luminance(q);
                ++n;
            }
        }
    EXPECT_EQ(coloured, 0) << "pixels with a colour of their own";
    ASSERT_GT(n, p.w * p.h / 2);
    EXPECT_GT(sum / n, 0.8) << "mean lightness around the letter";
}

// The game writes the labels 40° to 110° at x + 32 beside each thermometer, their tops at
// y = H × 0.52 − 20 k (k = 0 for 40°), in an 18-pixel font whose digits sit about 10 pixels
// below the top; the picture is centred on H × 0.4 = 136. A reading t thus lies at
// 176.8 − 2 (t − 40) + 10 on the screen.
double screenYOf(double t) { return 176.8 - 2.0 * (t - 40.0) + 10.0; }

int liquidTop(const Picture& p) {
    for (int y = 0; y < p.h; ++y) {
        const unsigned char* q = p.at(p.w / 2, y);
        if (q[3] == 255 && q[0] > 180 && q[1] < 110 && q[2] < 110) return y;
    }
    return -1;
}

TEST(Pictures, ThermometersReadFiftyOnTheGamesScale) {
    for (const char* name : {"T1.png", "T2.png"}) {
        Picture p = load(kRiddle / name);
        double top = 136.0 - p.h / 2;
        int y = liquidTop(p);
        ASSERT_GE(y, 0) << name;
        double reading = 40.0 + (screenYOf(40.0) - (top + y)) / 2.0;
        EXPECT_NEAR(reading, 50.0, 2.0) << name;
        // The picture fits between the top of the window and row A of the tiles (y 256).
        EXPECT_GE(top, 0);
        EXPECT_LE(top + p.h, 256);
        // Its right edge stays left of the labels at x + 32.
        EXPECT_LE(p.w / 2, 32);
    }
}

// --- sounds -------------------------------------------------------------------

struct Sound {
    int rate = 0, channels = 0;
    std::vector<float> s;  // first channel
};

bool readOgg(const fs::path& p, Sound& out) {
    OggVorbis_File vf;
    if (ov_fopen(p.c_str(), &vf) != 0) return false;
    vorbis_info* vi = ov_info(&vf, -1);
    out.rate = int(vi->rate);
    out.channels = vi->channels;
    for (;;) {
        float** pcm;
        int section;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        out.s.insert(out.s.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return true;
}

Sound loadSound(const char* name) {
    Sound s;
    EXPECT_TRUE(readOgg(kLetterBall / "sounds" / name, s)) << name;
    return s;
}

double seconds(const Sound& s) { return s.rate ? double(s.s.size()) / s.rate : 0; }

float peak(const Sound& s) {
    float m = 0;
    for (float v : s.s) m = std::max(m, std::fabs(v));
    return m;
}

// Sign changes per second over the part louder than a tenth of the peak: a rough pitch.
double crossingsPerSecond(const Sound& s) {
    float floor = peak(s) * 0.1f;
    size_t first = 0, last = s.s.size();
    while (first < last && std::fabs(s.s[first]) < floor) ++first;
    while (last > first && std::fabs(s.s[last - 1]) < floor) --last;
    int n = 0;
    for (size_t i = first + 1; i < last; ++i) n += (s.s[i - 1] < 0) != (s.s[i] < 0);
    return last > first ? n * double(s.rate) / double(last - first) : 0;
}

struct SoundCase {
    const char* name;
    double minSeconds, maxSeconds;
};

class SoundFiles : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundFiles, DecodeWithTheirLength) {
    const SoundCase& c = GetParam();
    Sound s;
    ASSERT_TRUE(readOgg(kLetterBall / "sounds" / c.name, s)) << c.name;
    EXPECT_EQ(s.rate, 44100);
    EXPECT_GE(s.channels, 1);
    EXPECT_GE(seconds(s), c.minSeconds) << c.name;
    EXPECT_LE(seconds(s), c.maxSeconds) << c.name;
    EXPECT_GT(peak(s), 0.3f) << c.name << " is nearly silent";
    EXPECT_LT(peak(s), 1.0f) << c.name << " clips";
}

INSTANTIATE_TEST_SUITE_P(All, SoundFiles,
                         ::testing::Values(SoundCase{"Music.ogg", 30, 60}, SoundCase{"Ok.ogg", 0.2, 1.5},
                                           SoundCase{"Failure.ogg", 0.2, 1.5}, SoundCase{"NewLevel.ogg", 0.5, 2.5},
                                           SoundCase{"LastLevel.ogg", 2.0, 6.0}),
                         [](const auto& info) { return fs::path(info.param.name).stem().string(); });

TEST(Sounds, RightClickIsHighAndWrongClickIsLow) {
    double ok = crossingsPerSecond(loadSound("Ok.ogg")), failure = crossingsPerSecond(loadSound("Failure.ogg"));
    EXPECT_GT(ok, 1500) << "the chime should be bright";
    EXPECT_LT(failure, 700) << "the buzz should be low";
}

TEST(Sounds, LastLevelFanfareIsTheLongerOne) {
    EXPECT_GT(seconds(loadSound("LastLevel.ogg")), seconds(loadSound("NewLevel.ogg")) * 1.5);
}

TEST(Sounds, MusicLoopsWithoutAJump) {
    Sound m = loadSound("Music.ogg");
    ASSERT_GT(m.s.size(), 1000u);
    // The step from the last sample to the first is no larger than the tune's own steps.
    double typical = 0;
    for (size_t i = 1; i < m.s.size(); ++i) typical = std::max(typical, double(std::fabs(m.s[i] - m.s[i - 1])));
    EXPECT_LT(std::fabs(m.s.back() - m.s.front()), typical);
    // And the loop does not end in silence: the last 50 ms still play.
    float tail = 0;
    for (size_t i = m.s.size() - 2205; i < m.s.size(); ++i) tail = std::max(tail, std::fabs(m.s[i]));
    EXPECT_GT(tail, 0.02f);
}

// --- font and repeatability ------------------------------------------------------

std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(Font, LetterBallFontIsLiberationSans) {
    fs::path copy = kLetterBall / "font/linux-truetypefonts/msttcorefonts/Arial (NICHT von Windows, kostenlos in ubuntu).ttf";
    ASSERT_TRUE(fs::is_regular_file(copy));
    std::string a = bytesOf(copy);
    EXPECT_GT(a.size(), 10000u);
    EXPECT_EQ(a, bytesOf(ASSETS_FONT_SOURCE));
}

TEST(Generator, MakesTheSameBytesAgain) {
    fs::path out = fs::temp_directory_path() / ("assets_test_" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string cmd = std::string("\"") + ASSETS_GENERATOR + "\" \"" + out.string() + "\" \"" + ASSETS_TEXT_FONT + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), out);
        EXPECT_EQ(bytesOf(e.path()), bytesOf(kDist / rel)) << rel;
        ++compared;
    }
    EXPECT_EQ(compared, 20);
    fs::remove_all(out);
}

}  // namespace
