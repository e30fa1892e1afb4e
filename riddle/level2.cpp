// Level 2: three riddles answered by words spelled on a ring of letters.
#include <cmath>
#include <numbers>

#include "game.h"
#include "levels.h"

namespace riddle {

namespace {

constexpr float RingStep = 360.0f / 26.0f; // a float constant, like the angles made from it
constexpr int RingRadius = 128;
constexpr double HoverRadius = 15;

struct Riddle {
    // Points at the flag to set, so one loop can grey out or solve whichever riddle a row
    // describes.
    int LevelState::*solved;
    const char* line1;
    float y1;
    const char* line2;
    float y2;
    const char* answer;
};

const Riddle Riddles[3] = {
    {&LevelState::L2Solved1, "Was antwortest du der Tochter", 0.16f, "von Typhon und Echidna?", 0.22f,
     "WOLKEN"},
    {&LevelState::L2Solved2, "1957", 0.46f, "20Mhz", 0.52f, "DRACHEN"},
    {&LevelState::L2Solved3, "Oxonium- und Hydroxidionen liegen", 0.76f,
     "je zu 10^-7 mol/l vor (298K).", 0.82f, "FOLGSAM"},
};

void DrawRiddles(Game& game) {
    const float x = Pos(Frac(ScreenWidth, 0.05f));
    for (const Riddle& r : Riddles) {
        game.SetGrey(game.*r.solved ? 220 : 0);
        platform::drawText(r.line1, x, Pos(Frac(ScreenHeight, r.y1)));
        platform::drawText(r.line2, x, Pos(Frac(ScreenHeight, r.y2)));
    }
}

void DrawRing(Game& game) {
    const double cx = Frac(ScreenWidth, 0.75f);
    const double cy = Frac(ScreenHeight, 0.5f);
    for (int i = 0; i < 26; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        // Starts at 90 degrees, the top, and runs clockwise because x subtracts the cosine: "A"
        // sits at the top and "N", i = 13, at 270 degrees, the bottom.
        const double theta = (90.0 + i * static_cast<double>(RingStep)) * std::numbers::pi / 180.0;
        const int x = Int(cx - RingRadius * std::cos(theta));
        const int y = Int(cy - RingRadius * std::sin(theta));
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // The word itself records which letters are used, so each can occur only once and deleting
        // it frees it again. The answers must therefore not repeat a letter.
        if (game.L2Word.find(letter) != std::string::npos) {
            // Taken: grey, no hover ring, not clickable.
            game.SetGrey(200);
            game.DrawTextCentered(letter, fx, fy);
            continue;
        }
        if (Game::Distance(static_cast<float>(game.CurMouseX), static_cast<float>(game.CurMouseY), fx,
                           fy) < HoverRadius) {
            platform::setColor(128, 180, 255);
            platform::drawImage(game.ImgO, fx, fy, 0);
            // Letters take any number of presses, unlike the buttons.
            if (game.CurMouseHit != 0) game.L2Word += letter;
        }
        // Undoes the blue of the hover ring, which would otherwise tint this letter.
        game.SetGrey(0);
        game.DrawTextCentered(letter, fx, fy);
    }
}

void DrawWord(Game& game) {
    game.SetGrey(0);
    const std::size_t n = game.L2Word.size();
    // Longer words get another font: up to 7 letters Fonts[2], 8 to 15 Fonts[1], from 16 on
    // Fonts[0].
    platform::setFont(game.Fonts[n < 8 ? 2 : n < 16 ? 1 : 0]);
    game.DrawTextCentered(game.L2Word, Pos(Frac(ScreenWidth, 0.75f)), Pos(Frac(ScreenHeight, 0.5f)));
}

void DeleteButton(Game& game) {
    // The OK picture mirrored and tinted red.
    platform::setScale(-1, 1);
    platform::setColor(255, 196, 196);
    // The button is tested before the word, so it is still run when there is nothing to delete;
    // the second test guards pop_back, which is undefined on an empty string.
    if (game.ImageButton(game.ImgOK, 0, Int(Frac(ScreenWidth, 0.75f, -16)), Int(Frac(ScreenHeight, 0.6f))) &&
        !game.L2Word.empty())
        game.L2Word.pop_back();
}

void SubmitButton(Game& game) {
    // DeleteButton leaves the mirrored scale set; without this reset the OK picture would be
    // flipped too.
    platform::setScale(1, 1);
    platform::setColor(196, 255, 196);
    if (!game.ImageButton(game.ImgOK, 0, Int(Frac(ScreenWidth, 0.75f, 16)), Int(Frac(ScreenHeight, 0.6f))))
        return;
    // Solved flags stay set across submits, so the riddles can be answered in any order, one word
    // at a time.
    for (const Riddle& r : Riddles)
        if (game.L2Word == r.answer) game.*r.solved = 1;
    if (game.L2Solved1 == 1 && game.L2Solved2 == 1 && game.L2Solved3 == 1) game.NextLevel();
    // Every submit starts a new word, right or wrong.
    game.L2Word.clear();
}

} // namespace

// The ring runs before the word, so a clicked letter shows at once, while a deleted one disappears
// from the next frame. The font is set here each time because DrawWord changes it.
void Level2(Game& game) {
    platform::setFont(game.Fonts[1]);
    DrawRiddles(game);
    DrawRing(game);
    DrawWord(game);
    DeleteButton(game);
    SubmitButton(game);
}

} // namespace riddle
