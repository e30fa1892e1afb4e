/*
 * Runs the whole program through RunGame on the headless platform and plays it by script. The
 * platform's wait hook is the only place where a test gets control: there it counts waits, looks
 * at the game's state and presses keys or the mouse, which the game sees when it goes on. After
 * the run the tests judge the draw log, the scene, the started sounds and the fields of game,
 * which outlive RunGame. Tests that need sounds or a font write them to a directory of their own
 * and make it the current one for the run.
 */
#include <unistd.h>

#include <algorithm>

#include <filesystem>

#include "game_fixture.h"

namespace letterball::testing {
namespace {

using platform::headless::DrawCommand;

// RunGame from the start with no data files: every picture and sound is
// missing, the font too, and the game must still play.
class RunGameTest : public GameTest {
protected:
    // Runs the whole program; the script gets the wait number.
    int Play(std::function<void(int)> script, bool* exited = nullptr) {
        // The hook refers to this call's script, so it must be gone before Play returns. This is
        // why ProgramExit is caught here: both ways out then pass the line that removes the hook.
        platform::headless::onWait([&](int waits) {
            // Keeps the number of the last wait, from which a test can tell exactly when the
            // program ended.
            waitCount = waits;
            script(waits);
            if (waits > 20000) platform::headless::requestClose(); // never hang a test
        });
        int result = -1;
        try {
            result = game.RunGame();
        } catch (const platform::ProgramExit& e) {
            // A program exit may carry the same code as a normal return, so the flag tells them
            // apart. It is not touched on a normal return; the caller has to set it to false
            // first.
            if (exited) *exited = true;
            result = e.code;
        }
        platform::headless::onWait(nullptr);
        return result;
    }
    int waitCount = 0;
};

TEST_F(RunGameTest, StartScreenShowsTheRoomAndItsTenTextsOnce) {
    Play([](int waits) {
        // The first Escape leaves the start screen and the second ends the game, the shortest run
        // that gets past the start.
        if (waits == 1) platform::headless::pressKey(platform::KEY_ESCAPE);
        if (waits == 2) platform::headless::pressKey(platform::KEY_ESCAPE);
    });
    const auto& log = platform::headless::drawLog();
    struct Expected {
        const char* text;
        float x, y, scale;
    };
    const Expected expected[] = {
        {"Fangolino", 300, 70, 1},
        {"Fange die Buchstabenbälle in alphabetischer Reihenfolge!", 50, 224, 0.5f},
        {"Richtig gefangene Buchstabenbälle bewegen sich nicht mehr.", 19, 277, 0.5f},
        {"Bewegende Bälle tauschen beim Kollidieren ihre Buchstaben.", 21, 329, 0.5f},
        {"Wenn alle Bälle gefangen sind und sich keiner mehr bewegt,", 28, 380, 0.5f},
        {"gelangt man in den nächsten Level mit jeweils zwei Bällen", 54, 431, 0.5f},
        {"mehr. Die Bälle sind jeweils ein bisschen kleiner und schneller.", 19, 481, 0.5f},
        {"Klickt man auf einen falschen Buchstaben, verliert man den", 31, 528, 0.5f},
        {"zuletzt gefangenen Ball und muss ihn wieder neu fangen.", 66, 573, 0.5f},
        {"Starte nun das Spiel mit Mausklick. Viel Spaß!", 152, 628, 0.5f},
    };
    std::size_t i = 0;
    // All commands before the first Flip make up the start screen. The index is checked before it
    // is used, so an eleventh text fails instead of reading past the table, and a missing one
    // shows in the count after the loop.
    for (; i < log.size() && log[i].kind != DrawCommand::Flip; ++i) {
        ASSERT_LT(i, std::size(expected));
        ASSERT_EQ(log[i].kind, DrawCommand::Text);
        EXPECT_EQ(log[i].text, expected[i].text);
        EXPECT_EQ(log[i].x, expected[i].x);
        EXPECT_EQ(log[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(log[i].scaleX, expected[i].scale);
        EXPECT_EQ(log[i].blend, platform::ALPHABLEND);
        EXPECT_EQ(log[i].alpha, 1.0f);
        // The components go up to 255, so this sum means white.
        EXPECT_EQ(log[i].r + log[i].g + log[i].b, 3 * 255);
        EXPECT_EQ(log[i].font, nullptr) << "without the font file the built-in font draws";
    }
    EXPECT_EQ(i, std::size(expected));
    EXPECT_STREQ(platform::appTitle().c_str(), "Fangolino");
    EXPECT_EQ(platform::windowWidth(), 1000);
    EXPECT_EQ(platform::windowHeight(), 700);
    EXPECT_FLOAT_EQ(engine3d::inspectEntity(game.Camera).localPosition.z, -14.0f);
}

TEST_F(RunGameTest, LetterTexturesAreTwentySixOwnTexturesGrabbedUnseen) {
    Play([](int waits) {
        if (waits <= 2) platform::headless::pressKey(platform::KEY_ESCAPE);
    });
    std::vector<std::string> letters;
    int grabs = 0, flipsBefore = 0, grounds = 0;
    bool pastStart = false;
    // The first Flip shows the start screen and the second ends the search. The letters must be
    // drawn and grabbed between the two, which is why a player never sees them.
    for (const auto& c : platform::headless::drawLog()) {
        if (c.kind == DrawCommand::Flip) {
            if (pastStart) break;
            pastStart = true;
            ++flipsBefore;
        }
        if (!pastStart) continue;
        if (c.kind == DrawCommand::Text) {
            letters.push_back(c.text);
            EXPECT_EQ(c.font, nullptr);
            EXPECT_EQ(c.x, 80);
            EXPECT_EQ(c.y, 80);
            EXPECT_EQ(c.r + c.g + c.b, 3 * 255);
        }
        if (c.kind == DrawCommand::Rect) {
            // Without the ball surface each letter gets a plain grey ground.
            ++grounds;
            EXPECT_EQ(c.x2, 200);
            EXPECT_EQ(c.r, 96);
            // Checks the order as well as the number: the first ground comes with no grab done, 1
            // = 0 + 1, and the next only after that letter was grabbed. Two grounds in a row would
            // fail.
            EXPECT_EQ(grounds, grabs + 1);
        }
        if (c.kind == DrawCommand::Grab) {
            ++grabs;
            EXPECT_EQ(c.x, 0);
            EXPECT_EQ(c.x2, 200);
            EXPECT_EQ(c.y2, 200);
        }
    }
    // Must be right before the loop below reads 26 entries.
    ASSERT_EQ(letters.size(), 26u);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(letters[i], std::string(1, char('A' + i)));
    EXPECT_EQ(grabs, 26);
    EXPECT_EQ(grounds, 26);
    for (int i = 0; i < 26; ++i) {
        ASSERT_NE(game.LetterTextures[i], nullptr);
        EXPECT_FLOAT_EQ(engine3d::inspectTexture(game.LetterTextures[i]).scaleU, 0.5f);
        // Compares each texture with those before it, so two letters sharing one texture are found
        // wherever they stand.
        for (int j = 0; j < i; ++j) EXPECT_NE(game.LetterTextures[i], game.LetterTextures[j]);
    }
    // Each ball shows the texture of its own letter.
    for (int i = 0; i < game.BallCount; ++i)
        EXPECT_EQ(engine3d::inspectEntity(game.Balls[i]->Entity).texture,
                  game.LetterTextures[game.Balls[i]->Letter]);
}

TEST_F(RunGameTest, RoomHasFivePanelsAndAnOpenFront) {
    Play([](int waits) {
        if (waits <= 2) platform::headless::pressKey(platform::KEY_ESCAPE);
    });
    struct Panel {
        float sx, sy, sz, px, py, pz;
    };
    // The panels at y = -7, x = -10, y = 7, x = 10 and z = 6, each with scale 0 along its thin
    // axis. They are compared by index, so the order in which the scene lists its cubes matters.
    const Panel expected[] = {
        {10, 0, 6, 0, -7, 0}, {0, 7, 6, -10, 0, 0}, {10, 0, 6, 0, 7, 0}, {0, 7, 6, 10, 0, 0}, {10, 7, 0, 0, 0, 6},
    };
    std::vector<engine3d::EntityInfo> cubes;
    for (const auto& e : engine3d::sceneEntities()) {
        auto info = engine3d::inspectEntity(e);
        if (info.kind == engine3d::KIND_CUBE) cubes.push_back(info);
    }
    // The room's panels are the only cubes the scene may hold; an extra one would also shift the
    // comparison by index.
    ASSERT_EQ(cubes.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cubes[i].localScale.x, expected[i].sx) << i;
        EXPECT_EQ(cubes[i].localScale.y, expected[i].sy) << i;
        EXPECT_EQ(cubes[i].localScale.z, expected[i].sz) << i;
        EXPECT_EQ(cubes[i].localPosition.x, expected[i].px) << i;
        EXPECT_EQ(cubes[i].localPosition.y, expected[i].py) << i;
        EXPECT_EQ(cubes[i].localPosition.z, expected[i].pz) << i;
        // No panel stands on the side towards the camera, which is at z = -14 and looks in from
        // there.
        EXPECT_GT(cubes[i].localPosition.z, -6.0f);
    }
}

// The input given in one tick of the start screen, and whether the game then starts or the program
// ends.
struct StartCase {
    const char* name;
    bool click, escape, close;
    bool starts;
};

TEST_F(RunGameTest, StartScreenWaitStartsOnClickOrEscapeEndsOnClose) {
    const StartCase cases[] = {
        {"click", true, false, false, true},
        {"escape", false, true, false, true},
        {"close", false, false, true, false},
        {"close beats click", true, false, true, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp only once for the whole test, so each case repeats it and
        // replaces the game, or the balls and input of the case before would carry over.
        SetUp();
        game = Game();
        bool exited = false;
        int result = Play(
            [&](int waits) {
                // Two waits pass without input first, which shows that the screen does not go on
                // by itself.
                if (waits == 3) {
                    if (c.click) platform::headless::pressMouse(platform::MOUSE_LEFT);
                    if (c.escape) platform::headless::pressKey(platform::KEY_ESCAPE);
                    if (c.close) platform::headless::requestClose();
                }
                // Ends the cases in which the game did start; after a close the hook no longer
                // gets this far.
                if (waits == 200) platform::headless::pressKey(platform::KEY_ESCAPE);
            },
            &exited);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(exited, !c.starts);
        EXPECT_EQ(game.BallCount, c.starts ? 4 : 0);
        // Nothing may wait again after the deciding input: a close ends the program at wait 3, and
        // a started game ends at the Escape of wait 200.
        EXPECT_EQ(waitCount, c.starts ? 200 : 3);
    }
}

TEST_F(RunGameTest, InputBeforeTheWaitStartsAtTheFirstTick) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "click");
        SetUp();
        game = Game();
        // Pressed before RunGame is called, so it is already pending when the start screen first
        // looks.
        if (escape) platform::headless::pressKey(platform::KEY_ESCAPE);
        else platform::headless::pressMouse(platform::MOUSE_LEFT);
        // Stays -1 if there is no second wait, so that failure is not taken for a game without
        // balls.
        int countAtSecondWait = -1;
        Play([&](int waits) {
            if (waits == 2) countAtSecondWait = game.BallCount;
            if (waits == 100) platform::headless::pressKey(platform::KEY_ESCAPE);
        });
        // The second wait is already the first frame of the fade-in.
        EXPECT_EQ(countAtSecondWait, 4);
    }
}

TEST_F(RunGameTest, ClickAndEscapeInOneTickStartThenEndAfterTheFadeIn) {
    int fadeInFrames = 0;
    Play([&](int waits) {
        if (waits == 2) {
            platform::headless::pressMouse(platform::MOUSE_LEFT);
            platform::headless::pressKey(platform::KEY_ESCAPE);
        }
        // Counts the waits after the input at which the first level's four balls exist.
        if (waits > 2 && game.BallCount == 4) ++fadeInFrames;
    });
    EXPECT_EQ(game.BallCount, 4);
    // The game ended at the frame loop's first check: no pass ran after the fade-in.
    EXPECT_GE(fadeInFrames, 60);
    // The fade-in takes about a second at 60 frames, with a little room for how its ends are
    // counted.
    EXPECT_LE(fadeInFrames, 62);
    // The two waits of the start screen and the fade-in make up the whole run. A single pass of
    // the frame loop would add a wait and fail here.
    EXPECT_EQ(waitCount, 2 + fadeInFrames);
    // The ball is fully opaque, so the pending Escape did not cut the fade-in short.
    EXPECT_GE(engine3d::inspectEntity(game.Balls[0]->Entity).alpha, 1.0f);
}

TEST_F(RunGameTest, WithoutDataTheWholeGameStillPlaysThroughALevel) {
    // Catch the four balls in turn, as a player would, by their screen positions.
    int caughtAt = 0;
    Play([&](int waits) {
        if (waits == 1) platform::headless::pressMouse(platform::MOUSE_LEFT);
        // Up to wait 70 the start and the fade-in are still running, so no clicks are made. Once
        // the count is no longer 4, the level is won and the script only waits for its end.
        if (waits < 70 || game.BallCount != 4) {
            // Remembers the first wait with six balls; the test for 0 keeps later waits from
            // moving it.
            if (game.BallCount == 6 && caughtAt == 0) caughtAt = waits;
            // Leaves the new level 130 waits to run before quitting, so it must do more than just
            // begin.
            if (caughtAt && waits > caughtAt + 130) platform::headless::pressKey(platform::KEY_ESCAPE);
            return;
        }
        for (int i = 0; i < 4; ++i) {
            const TFlyingBall& b = *game.Balls[i];
            // Only the next letter in order may be clicked; a wrong one would cost the ball caught
            // last.
            if (b.Letter != game.NextLetter) continue;
            float sx = 0, sy = 0;
            // The ball's centre gives the mouse position. If it has none on the screen, no click
            // is made, and the next wait tries again with the ball moved on.
            if (engine3d::cameraProject(game.Camera, {b.x, b.y, b.z}, sx, sy)) {
                platform::headless::setMouse(int(std::lround(sx)), int(std::lround(sy)));
                platform::headless::pressMouse(platform::MOUSE_LEFT);
            }
        }
    });
    EXPECT_EQ(game.BallCount, 6);
    EXPECT_GT(caughtAt, 0);
}

// The whole game, as a player who always clicks the next letter when it is
// in sight: twelve levels, the closing screen, and a new game at four balls.
TEST_F(RunGameTest, WholeGameFromStartScreenToClosingScreenAndBack) {
    namespace fs = std::filesystem;
    const fs::path dir = OwnDir();
    // Removes what an earlier run may have left, so only the sounds written below are found.
    fs::remove_all(dir);
    fs::create_directories(dir / "etc/sounds");
    for (const char* name : {"Ok", "Failure", "NewLevel", "LastLevel"})
        ASSERT_TRUE(WriteTone((dir / "etc/sounds" / (std::string(name) + ".ogg")).string(), 400));
    // Long enough to be still playing when the closing screen fades it out.
    ASSERT_TRUE(WriteTone((dir / "etc/sounds/Music.ogg").string(), 60000));
    // The game looks for its files relative to the current directory. The old one is kept and set
    // again after the run, because the directory belongs to the whole process and later tests use
    // it too.
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    std::vector<int> levels;
    int closingFrames = 0, afterRestart = 0;
    Play([&](int waits) {
        if (waits == 1) platform::headless::pressMouse(platform::MOUSE_LEFT);
        // There are no balls until the start screen has been left, so Balls[0] must not be read
        // before.
        if (game.Balls.empty()) return;
        // Adds an entry only when the number of balls changes, so a level takes one place in the
        // list however long it lasts.
        if (levels.empty() || levels.back() != game.BallCount) levels.push_back(game.BallCount);
        if (!game.Balls[0]) {
            // The closing screen: look at it for two seconds, then click.
            if (++closingFrames == 120) platform::headless::pressMouse(platform::MOUSE_LEFT);
            return;
        }
        // Twelve levels go from 4 to 26 balls in steps of two, and the thirteenth entry is the
        // restart with 4. Only the place in the list tells it from the first level.
        if (levels.size() == 13) {
            // The new game: watch it for a while, then quit.
            if (++afterRestart == 200) platform::headless::pressKey(platform::KEY_ESCAPE);
            return;
        }
        for (int i = 0; i < game.BallCount; ++i) {
            const TFlyingBall& b = *game.Balls[i];
            if (b.Letter != game.NextLetter || b.caught) continue;
            // Any visible part of the ball will do, as for a player.
            for (float dx : {0.0f, -0.6f, 0.6f})
                for (float dy : {0.0f, -0.6f, 0.6f}) {
                    float sx = 0, sy = 0;
                    // Tries the centre first and then eight points 0.6 of the ball's size away
                    // along one or both axes. A point that does not project onto the screen is
                    // skipped.
                    if (!engine3d::cameraProject(game.Camera, {b.x + dx * b.size, b.y + dy * b.size, b.z}, sx, sy))
                        continue;
                    int mx = int(std::lround(sx)), my = int(std::lround(sy));
                    // The pick uses the same rounded pixel as the mouse. If another ball covers
                    // it, the pick returns that ball's entity and the next point is tried, since a
                    // click there would count for the wrong letter.
                    if (engine3d::cameraPick(game.Camera, float(mx), float(my)) != b.Entity) continue;
                    platform::headless::setMouse(mx, my);
                    platform::headless::pressMouse(platform::MOUSE_LEFT);
                    // One click a wait is enough, and it leaves both loops at once.
                    return;
                }
        }
    });
    fs::current_path(before);
    EXPECT_EQ(levels, (std::vector<int>{4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 4}));
    // The click comes at the 120th frame, so fewer would mean that the closing screen ended
    // without it.
    EXPECT_GE(closingFrames, 120);
    std::vector<std::string> effects;
    for (const auto& started : platform::headless::soundsStarted()) {
        // The tune is started again and again during the run and would only hide the effects
        // counted here.
        if (started.sound == game.Music.get()) continue;
        effects.push_back(started.sound == game.NewLevelSound.get()    ? "new level"
                          : started.sound == game.LastLevelSound.get() ? "last level"
                                                                       : "click");
    }
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "last level"), 1);
    // Every level after the first comes with the new-level sound, the restart included.
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "new level"), 12);
    EXPECT_EQ(game.BallCount, 4);
    EXPECT_EQ(afterRestart, 200);
    bool bravo = false;
    // The closing text may stand anywhere among the texts drawn, so one match is enough.
    for (const auto& c : Commands(DrawCommand::Text)) bravo = bravo || c.text == "BRAVO, BRAVISSIMO!";
    EXPECT_TRUE(bravo);
    platform::stopChannel(game.MusicChannel);
}

#ifdef LETTERBALL_TEST_FONT
// With the font and the tune in place: every text in the font, and the music plays.
TEST_F(RunGameTest, WithFontAndMusicTheyAreUsed) {
    namespace fs = std::filesystem;
    const fs::path dir = OwnDir();
    fs::remove_all(dir);
    // The directories and the file name copied below must be exactly those the game looks up;
    // otherwise the built-in font draws and the check for a font on each text fails.
    const fs::path fontDir = dir / "etc/font/linux-truetypefonts/msttcorefonts";
    fs::create_directories(fontDir);
    fs::create_directories(dir / "etc/sounds");
    fs::copy_file(LETTERBALL_TEST_FONT, fontDir / "Arial (NICHT von Windows, kostenlos in ubuntu).ttf");
    // Only the tune is written. The other sounds stay missing, and the game has to run without
    // them.
    ASSERT_TRUE(WriteTone((dir / "etc/sounds/Music.ogg").string(), 2000));
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    Play([](int waits) {
        if (waits == 1) platform::headless::pressMouse(platform::MOUSE_LEFT);
        if (waits == 300) platform::headless::pressKey(platform::KEY_ESCAPE);
    });
    fs::current_path(before);

    int texts = 0;
    for (const auto& c : Commands(DrawCommand::Text)) {
        ++texts;
        EXPECT_NE(c.font, nullptr) << c.text;
    }
    // Ten texts on the start screen and one for each letter texture; playing the first level adds
    // none.
    EXPECT_EQ(texts, 10 + 26);
    ASSERT_NE(game.Music, nullptr);
    // The first play lasts 2000 ms and the second 2000 * 18 / 19 = 1895 ms, so the third begins
    // after about 3.9 s. At 17/18 it lasts 2118 ms and is still playing when the run ends at about
    // 5 s.
    EXPECT_TRUE(platform::channelPlaying(game.MusicChannel));
    // 300 frames are 5 s: the 2 s tune has been repeated twice.
    EXPECT_EQ(game.MusicRateIndex, 2);
    platform::stopChannel(game.MusicChannel);
}
#endif

} // namespace
} // namespace letterball::testing
