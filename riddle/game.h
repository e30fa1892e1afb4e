// The riddle game's program-wide state and the routines all its screens share.
#pragma once
#include <array>
#include <list>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "level_state.h"

namespace riddle {

struct TSplatter_lvl1;

constexpr int ScreenWidth = 720;
constexpr int ScreenHeight = 340;
constexpr int TipDelay = 150000;
constexpr int HintRows = 9;
constexpr int HintColumns = 3;

// Positions from fractions of the window size. The factor is a 32-bit float
// (0.7f lies just below 0.7) and its product with the size is exact in double;
// a product formed in float would round to the wrong pixel.
constexpr double Frac(int size, float factor, double add = 0.0) {
    return static_cast<double>(size) * static_cast<double>(factor) + add;
}
// Whole pixels truncate toward zero: Int(Frac(340, 0.7f)) is 237.
constexpr int Int(double v) { return static_cast<int>(v); }
// Drawing positions are the product rounded to float: Pos(Frac(340, 0.7f)) is 238.0.
constexpr float Pos(double v) { return static_cast<float>(v); }

struct Game : LevelState {
    // The frame's snapshot; no screen asks the platform for the mouse or the clock itself.
    int CurMouseX = 0;
    int CurMouseY = 0;
    int CurMouseHit = 0;
    int CurTime = 0;

    int GameState = 0; // 0 intro, 1 levels, 2 end screen
    int Level = 0;     // 0 intro, 1..8 the levels, 9 after the last

    std::array<platform::Font, 3> Fonts; // 11, 18 and 32 pixels; null: the built-in font
    std::list<std::shared_ptr<TSplatter_lvl1>> SplatterList;
    platform::Timer FrameTimer;

    platform::Image ImgCursor;
    platform::Image ImgArrows;
    platform::Image ImgOK;
    platform::Image ImgTipp;
    platform::Image ImgO;
    platform::Image ImgSplatter;
    platform::Image ImgColourBox;
    platform::Image ImgT1;
    platform::Image ImgT2;
    platform::Image ImgU;

    // The hint timer.
    int TipStart = 0;
    int TipsShown = 0;
    int TipRunning = 1;
    int TipsUsed = 0;
    std::array<std::array<std::string, HintColumns>, HintRows> Hints;

    // The intro's code lock.
    int IntroDigit1 = 0;
    int IntroDigit2 = 0;

    // Drawing and input helpers.
    void SetGrey(int v);
    // A button from an image strip, normal look in cell `frame`, hover look in
    // frame + 1; 1 when clicked in this frame. With the other controls in controls.cpp.
    int ImageButton(const platform::Image& image, int frame, int x, int y);
    void DrawFrame(float x, float y, float w, float h);
    void DrawTextCentered(const std::string& text, float x, float y);
    int MouseInRect(int x, int y, int w, int h) const;
    static double Distance(float x1, float y1, float x2, float y2);

    // Hint timer, hint button and hints.
    void NextLevel();
    void UpdateTipBar();
    static std::string FormatTime(int ms);
    void FillHints();

    // Progress file. Set when it was there at start but could not be read
    // (unreadable, or a folder, FIFO, device or socket): it is then left alone.
    bool ProgressUnread = false;
    void LoadProgress();
    void SaveProgress();

    // Screens.
    void IntroScreen();
    void LevelScreen();
    void EndScreen();

    // The main routine: start-up, then frame passes until the window is closed.
    [[noreturn]] void RunGame();
    // Start-up and one pass of the frame loop, apart so a test can drive them.
    void StartUp();
    void FramePass();
    void LoadFonts();
    void LoadImages();
};

// The font file: with "windir" set the Windows fonts folder, else fontconfig's
// match for "Arial"; "" when there is none.
std::string FontPath();

} // namespace riddle
