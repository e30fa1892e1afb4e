// Start-up, the frame loop and the level screen.
#include <cstdio>

#include "game.h"
#include "levels.h"

namespace riddle {

std::string FontPath() { return platform::systemFontPath("Arial"); }

void Game::LoadFonts() {
    const std::string path = FontPath();
    if (path.empty()) {
        std::fprintf(stderr, "knobelon: no Arial font found; using the built-in font\n");
        return;
    }
    // Indexed together with Fonts, so it needs one size for each font in that array.
    const int sizes[] = {11, 18, 32};
    for (std::size_t i = 0; i < Fonts.size(); ++i) {
        // A font that fails to load stays null, and so do those after it; the screens then draw
        // with the built-in font.
        Fonts[i] = platform::loadFont(path, sizes[i], platform::SMOOTHFONT);
        // One complaint is enough: the other sizes would fail the same way.
        if (!Fonts[i]) break;
    }
}

void Game::LoadImages() {
    using platform::AUTOIMAGEFLAGS;
    auto path = [](const char* name) { return platform::localPath(std::string("Data\\gfx\\") + name); };
    ImgCursor = platform::loadImage(path("Cursor.png"), AUTOIMAGEFLAGS);
    // StartUp turns on centred handles for new images. The cursor needs its top left corner at the
    // mouse position instead.
    if (ImgCursor) platform::setImageHandle(ImgCursor, 0, 0);
    // Four cells of 50 x 32: a normal and a hover look for each of the two arrows, in the order
    // Dial expects.
    ImgArrows = platform::loadAnimImage(path("Arrows.png"), 50, 32, 0, 4, AUTOIMAGEFLAGS);
    ImgOK = platform::loadAnimImage(path("OK.png"), 32, 32, 0, 2, AUTOIMAGEFLAGS);
    ImgTipp = platform::loadAnimImage(path("Tipp.png"), 64, 32, 0, 2, AUTOIMAGEFLAGS);
    ImgO = platform::loadImage(path("O.png"), AUTOIMAGEFLAGS);
    ImgSplatter = platform::loadAnimImage(path("Splatter.png"), 32, 32, 0, 16, AUTOIMAGEFLAGS);
    ImgColourBox = platform::loadAnimImage(path("ColourBox.png"), 32, 32, 0, 3, AUTOIMAGEFLAGS);
    ImgT1 = platform::loadImage(path("T1.png"), AUTOIMAGEFLAGS);
    ImgT2 = platform::loadImage(path("T2.png"), AUTOIMAGEFLAGS);
    ImgU = platform::loadImage(path("U.png"), AUTOIMAGEFLAGS);
}

// The order matters: the window is open before images are loaded, and centred handles are switched
// on before LoadImages so that they apply to them. LoadProgress comes last, so the start values
// set above it cannot overwrite what it restores.
void Game::StartUp() {
    SplatterList.clear();
    platform::setAppTitle("Knobelon Volume 2");
    platform::openWindow(ScreenWidth, ScreenHeight, 0, 60, 0);
    platform::autoMidHandle(true);
    platform::seedRnd(platform::millisecs());
    platform::setMouseVisible(false);
    FrameTimer = platform::createTimer(60.0);
    platform::setBlend(platform::ALPHABLEND);
    platform::setClearColor(255, 255, 255);
    platform::moveMouse(ScreenWidth / 2, ScreenHeight / 2);
    platform::onExit([this] { SaveProgress(); });
    LoadFonts();
    LoadImages();
    TipStart = platform::millisecs();
    FillHints();
    LoadProgress();
}

void Game::FramePass() {
    platform::cls();
    CurMouseX = platform::mouseX();
    CurMouseY = platform::mouseY();
    // Reading the hit count also resets it, so it is read once per frame and every control works
    // from this copy.
    CurMouseHit = platform::mouseHit(platform::MOUSE_LEFT);
    CurTime = platform::millisecs();

    switch (GameState) {
    case 0: IntroScreen(); break;
    case 1: LevelScreen(); break;
    case 2: EndScreen(); break;
    default: break; // an altered progress file: white frames until the window closes
    }

    // White again, because the screens leave other colours set. The cursor is drawn last so that
    // it lies on top, and it replaces the system pointer hidden in StartUp.
    SetGrey(255);
    platform::drawImage(ImgCursor, static_cast<float>(CurMouseX), static_cast<float>(CurMouseY), 0);
    platform::flip(0);
    platform::waitTimer(FrameTimer);
    // Checked after the frame has been shown and waited for; this is the way out of the endless
    // loop in RunGame.
    if (platform::closeRequested()) platform::endProgram(0);
}

void Game::RunGame() {
    StartUp();
    for (;;) FramePass();
}

void Game::LevelScreen() {
    switch (Level) {
    case 1: Level1(*this); break;
    case 2: Level2(*this); break;
    case 3: Level3(*this); break;
    case 4: Level4(*this); break;
    case 5: Level5(*this); break;
    case 6: Level6(*this); break;
    case 7: Level7(*this); break;
    case 8: Level8(*this); break;
    // Level 9, or any other number outside 1 to 8, leads to the end screen. This pass still draws
    // the hint bar and the level number; EndScreen takes over with the next frame.
    default: GameState = 2; break;
    }
    UpdateTipBar();
    platform::setFont(Fonts[0]);
    SetGrey(0);
    platform::drawText("Level: " + std::to_string(Level), 5, static_cast<float>(ScreenHeight - 15));
}

} // namespace riddle
