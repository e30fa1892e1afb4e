// The end screen: congratulations and the number of hints taken in the game.
#include "game.h"

namespace riddle {

void Game::EndScreen() {
    const float cx = static_cast<float>(ScreenWidth / 2);
    SetGrey(0);
    platform::setFont(Fonts[2]);
    DrawTextCentered("Game Over", cx, Pos(Frac(ScreenHeight, 0.3f)));
    platform::setFont(Fonts[1]);
    DrawTextCentered("Glückwunsch. Du hast gewonnen!", cx, Pos(Frac(ScreenHeight, 0.5f)));
    DrawTextCentered("Du hast " + std::to_string(TipsUsed) + " Tipps verwendet.", cx, Pos(Frac(ScreenHeight, 0.65f)));
    platform::setFont(Fonts[0]);
    DrawTextCentered("Ich wusste, ich hätte es schwerer machen sollen...", cx, Pos(Frac(ScreenHeight, 0.95f)));
}

} // namespace riddle
