// Start-up with the font and the pictures present, moved or missing.
#include <stdlib.h>

#include <filesystem>

#include "fixture.h"

namespace riddle::test {
namespace {

namespace fs = std::filesystem;

// Checks how start-up finds and loads the font and the pictures, and what the game still draws
// without them. Tests steer it from outside, through the windir environment variable and through
// files under the current directory, and so must arrange both before Start or LoadFonts runs.
// Results are read from the font and image handles, the draw log and the text written to stderr.
class StartUpTest : public RiddleTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so a value left set would change the font
        // path in later tests.
        unsetenv("windir");
        RiddleTest::TearDown();
    }
    template <class F> static std::string Stderr(F body) {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(StartUpTest, WithoutWindirTheSystemsArialMatchIsUsed) {
    const std::string path = FontPath();
    ASSERT_FALSE(path.empty()) << "no font matched \"Arial\" (fonts-liberation2 missing?)";
    EXPECT_EQ(fs::path(path).extension(), ".ttf");
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    Start();
    for (const auto& font : game->Fonts) EXPECT_TRUE(font);
    Step(650, 120);
    ASSERT_NE(FindText("Knobelon Volume 2"), nullptr);
    // The three texts cover the three font slots, which shows that each handle reaches the drawing
    // code and not just that it loaded.
    EXPECT_EQ(FindText("Knobelon Volume 2")->font, game->Fonts[2].get());
    EXPECT_EQ(FindText("Intro")->font, game->Fonts[0].get());
    EXPECT_EQ(FindText("Viel Erfolg!")->font, game->Fonts[1].get());
}

TEST_F(StartUpTest, WindirNamesTheFontsFolder) {
    const std::string system = FontPath();
    ASSERT_FALSE(system.empty());
    fs::create_directories("Windows/fonts");
    // A real font under the exact name the path ends in, so the cases marked true have something
    // to load.
    fs::copy_file(system, "Windows/fonts/Arial.ttf");
    struct Case { const char* windir; const char* path; bool loads; };
    // The second case shows a backslash turned into a slash. The third shows that the path is
    // built without checking that it exists; the failure comes at loading.
    const Case cases[] = {
        {"Windows", "Windows/fonts/Arial.ttf", true},
        {".\\Windows", "./Windows/fonts/Arial.ttf", true},
        {"Elsewhere", "Elsewhere/fonts/Arial.ttf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windir);
        setenv("windir", c.windir, 1);
        EXPECT_EQ(FontPath(), c.path);
        // A new game starts without fonts, so one loaded for an earlier case cannot satisfy the
        // check.
        game = std::make_unique<Game>();
        const std::string err = Stderr([&] { game->LoadFonts(); });
        for (const auto& font : game->Fonts) EXPECT_EQ(static_cast<bool>(font), c.loads);
        if (!c.loads) {
            EXPECT_NE(err.find("Elsewhere/fonts/Arial.ttf"), std::string::npos) << err;
            // One line for the whole failure, although several font slots stay empty.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST_F(StartUpTest, WithoutTheFontTheBuiltInFontDrawsEverything) {
    setenv("windir", "Nowhere", 1);
    Start();
    for (const auto& font : game->Fonts) EXPECT_FALSE(font);
    Step(650, 120);
    const auto texts = Texts();
    // Without any text the loop below would pass without checking anything.
    ASSERT_FALSE(texts.empty());
    for (const DrawCommand& c : Log()) {
        if (c.kind == DrawCommand::Text) {
            EXPECT_EQ(c.font, nullptr) << c.text;
        }
    }
    EXPECT_NE(FindText("Intro"), nullptr);
}

TEST_F(StartUpTest, MissingPicturesDrawNothingAndTheGameRunsOn) {
    fs::remove_all("Data");
    const std::string err = Stderr([&] { Start(); });
    // One line for each of the ten pictures, so a failed load does not stop the ones after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 10) << err;
    for (const char* name : {"Cursor.png", "Arrows.png", "OK.png", "Tipp.png", "O.png", "Splatter.png",
                             "ColourBox.png", "T1.png", "T2.png", "U.png"})
        EXPECT_NE(err.find(name), std::string::npos) << name;
    EXPECT_FALSE(game->ImgCursor);
    EXPECT_FALSE(game->ImgArrows);
    // Without pictures the buttons cannot be hit, but the screens still draw their texts.
    game->IntroDigit1 = 3;
    game->IntroDigit2 = 7;
    // With 3 and 7 set, a press here would open level 1 if OK had its picture; the state staying 0
    // shows that the hit test depends on the image.
    Step(467, 272, 1);
    EXPECT_EQ(game->GameState, 0);
    EXPECT_NE(FindText("Intro"), nullptr);
    EXPECT_NE(FindText("3"), nullptr);
}

} // namespace
} // namespace riddle::test
