// Level 1: black splatters reveal white texts that name one colour per box.
#include "controls.h"
#include "game.h"
#include "levels.h"
#include "splatter.h"

namespace riddle {

namespace {

struct Rgb {
    int r, g, b;
};

// One column per box, one row per state.
constexpr Rgb BoxColours[3][5] = {
    {{255, 128, 0}, {0, 128, 128}, {255, 128, 128}, {255, 0, 0}, {0, 0, 255}},
    {{0, 128, 0}, {0, 255, 0}, {0, 128, 255}, {255, 128, 0}, {255, 255, 0}},
    {{128, 255, 128}, {0, 0, 255}, {255, 0, 255}, {255, 128, 0}, {0, 128, 255}},
};

void SetBoxColour(int box, int state) {
    // Out of range: the colour stays as it was.
    if (state < 0 || state > 4) return;
    const Rgb& c = BoxColours[box][state];
    platform::setColor(c.r, c.g, c.b);
}

struct WhiteText {
    const char* text;
    int font;
    float rotation;
    float fx, fy; // fractions of the window size
};

// Only where splatters lie beneath can these be read.
constexpr WhiteText WhiteTexts[] = {
    {"Gelb", 1, -30, 0.1f, 0.2f},
    {"Rot", 2, 45, 0.9f, 0.6f},
    {"Lila", 0, 0, 0.4f, 0.9f},
    {"Bananen!", 1, 90, 0.5f, 0.25f},
    {"Elefanten!", 1, 180, 0.2f, 0.7f},
    {"Gummibäume!", 1, -20, 0.6f, 0.6f},
    {"Wenn euch das gefällt, spielt Nebelhain ;)", 0, 0, 0.5f, 0.14f},
};

void Headline(Game& game) {
    platform::setFont(game.Fonts[1]);
    game.SetGrey(0);
    game.DrawTextCentered("Kaum das erste Level, und schon schamlose Werbung!", ScreenWidth / 2,
                          Pos(Frac(ScreenHeight, 0.1f)));
}

void ThrowSplatters(Game& game) {
    // Any number of presses in the frame makes one batch of six.
    if (game.CurMouseHit == 0 || !(game.CurMouseY < Frac(ScreenHeight, 0.9f))) return;
    for (int n = 0; n < 6; ++n) {
        const int dy = platform::rand(-50, 50);
        const int dx = platform::rand(-50, 50);
        TSplatter_lvl1::Create(game, game.CurMouseX + dx, game.CurMouseY + dy);
    }
}

void WhiteTextsOverSplatters(Game& game) {
    game.SetGrey(255);
    for (const WhiteText& t : WhiteTexts) {
        platform::setFont(game.Fonts[t.font]);
        platform::setRotation(t.rotation);
        game.DrawTextCentered(t.text, Pos(Frac(ScreenWidth, t.fx)), Pos(Frac(ScreenHeight, t.fy)));
    }
    platform::setRotation(0);
}

void ColourBoxes(Game& game) {
    int* states[3] = {&game.L1BoxState1, &game.L1BoxState2, &game.L1BoxState3};
    void (*const setColour[3])(int) = {SetBoxColour1, SetBoxColour2, SetBoxColour3};
    const int y = ScreenHeight - 16;
    for (int n = 0; n < 3; ++n) {
        const int x = ScreenWidth / 2 - 32 + 32 * n;
        // The fill goes first, so a click shows its new colour from the next frame.
        setColour[n](*states[n]);
        platform::drawImage(game.ImgColourBox, static_cast<float>(x), static_cast<float>(y), 2);
        game.SetGrey(255);
        if (game.ImageButton(game.ImgColourBox, 0, x, y)) *states[n] = (*states[n] + 1) % 5;
    }
}

void Answer(Game& game) {
    if (!OkButton(game, Int(Frac(ScreenWidth, 0.5f, 64)), ScreenHeight - 16)) return;
    if (game.L1BoxState1 != L1Required1 || game.L1BoxState2 != L1Required2 ||
        game.L1BoxState3 != L1Required3)
        return;
    game.SplatterList.clear();
    game.NextLevel();
}

} // namespace

void SetBoxColour1(int state) { SetBoxColour(0, state); }
void SetBoxColour2(int state) { SetBoxColour(1, state); }
void SetBoxColour3(int state) { SetBoxColour(2, state); }

void Level1(Game& game) {
    Headline(game);
    ThrowSplatters(game);
    TSplatter_lvl1::DrawAll(game);
    // The white ground, the headline and the splatters only ever grow until the
    // level is solved: the platform keeps them as a picture and draws each new splatter once.
    platform::keepScenery();
    WhiteTextsOverSplatters(game);
    ColourBoxes(game);
    Answer(game);
}

} // namespace riddle
