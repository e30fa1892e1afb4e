// The intro: heading, riddle line, the two-digit code lock and its explanations.
#include "controls.h"
#include "game.h"

namespace riddle {

namespace {

// The riddle line "50 - 3 - 8" read as a sum gives 39, which only earns a
// "Guter Versuch!"; the heading's "Volume 2" is the last number to take away.
constexpr int IntroCode = 37;

constexpr int W = ScreenWidth;
constexpr int H = ScreenHeight;

// One wheel of the lock: the digits 0 to 9.
void DigitWheel(Game& game, int& digit, float factor) {
    Dial(game, digit, 1, 10, Frac(W, factor), [](int n) { return std::to_string(n); });
}

// The left wheel gives the tens and the right one the units, so 3 and 7 make 37. A frame without
// an OK click returns before the comparisons, which keeps the messages from popping up on every
// frame.
void Answer(Game& game) {
    if (OkButton(game, Int(Frac(W, 0.65f)), Int(Frac(H, 0.8f))) != 1) return;
    const int code = game.IntroDigit1 * 10 + game.IntroDigit2;
    if (code == IntroCode) {
        game.GameState = 1;
        // Raises Level and restarts the hint timer with the count of shown hints at zero, so the
        // first riddle begins with all three of its hints.
        game.NextLevel();
    } else if (code == 39) {
        platform::notify("Guter Versuch!");
    } else if (code == 42) {
        platform::notify("Das kann nicht immer die Antwort sein.");
    } else if (code == 0) {
        platform::notify("Von Null an alle Zahlen durch probieren?\nViel Spaß...");
    }
}

// Leaves grey 128 and Fonts[0] set, so whatever is drawn next has to choose its own colour.
void Explanations(Game& game) {
    game.SetGrey(128);
    platform::setFont(game.Fonts[0]);
    platform::drawText("Dieser Balken zeigt dir an,", 50, 5);
    platform::drawText("wann du einen Tipp abrufen kannst,", 50, 20);
    platform::drawText("der dir sowieso nichts nützen wird.", 50, 35);
    game.DrawTextCentered("Mögliche Kobinationen = Symbole hoch Stellen", Pos(Frac(W, 0.5f)), Pos(Frac(H, 0.6f)));
    platform::drawText("Drücke diesen Button um deine", Pos(Frac(W, 0.7f)), Pos(Frac(H, 0.76f)));
    platform::drawText("Eingabe auf Richtigkeit zu testen.", Pos(Frac(W, 0.7f)), Pos(Frac(H, 0.79f)));
    platform::drawText("Hier kannst du ablesen, in welchem Level du bist.", 5, static_cast<float>(H - 30));
}

} // namespace

void Game::IntroScreen() {
    const float cx = static_cast<float>(W / 2);
    SetGrey(0);
    platform::setFont(Fonts[2]);
    DrawTextCentered("Knobelon Volume 2", cx, Pos(Frac(H, 0.1f)));
    platform::setFont(Fonts[0]);
    DrawTextCentered("50    -    3    -    8", cx, Pos(Frac(H, 0.2f)));
    platform::setFont(Fonts[1]);
    DrawTextCentered("Dies ist ein Rätselspiel. Alle nötigen Hinweise sind stehts auf dem Bildschirm.", cx,
                     Pos(Frac(H, 0.3f)));
    DrawTextCentered("Viel Erfolg!", cx, Pos(Frac(H, 0.4f)));

    // Both wheels run before Answer, so a digit stepped in this frame already counts when OK is
    // tested.
    DigitWheel(*this, IntroDigit1, 0.45f);
    DigitWheel(*this, IntroDigit2, 0.55f);
    Answer(*this);
    Explanations(*this);

    SetGrey(0);
    platform::setFont(Fonts[0]);
    platform::drawText("Intro", 5, static_cast<float>(H - 15));
    // Coming after Answer, the bar sees the TipStart that a correct code has just set to CurTime
    // and starts from zero elapsed time in this same frame.
    UpdateTipBar();
}

} // namespace riddle
