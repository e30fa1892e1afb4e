// Level 5: two thermometers and two tile rows that read the answer together.
#include <string>

#include "controls.h"
#include "game.h"
#include "levels.h"

namespace riddle {

namespace {

void Pictures(Game& game) {
    const float y = Pos(Frac(ScreenHeight, 0.4f));
    platform::drawImage(game.ImgT1, Pos(Frac(ScreenWidth, 0.1f)), y, 0);
    platform::drawImage(game.ImgU, Pos(Frac(ScreenWidth, 0.3f)), y, 0);
    platform::drawImage(game.ImgT2, Pos(Frac(ScreenWidth, 0.6f)), y, 0);
    platform::drawImage(game.ImgU, Pos(Frac(ScreenWidth, 0.8f)), y, 0);
}

// 40° at the bottom up to 110°, 20 pixels for every ten degrees, beside a thermometer.
void DegreeScale(float fx) {
    for (int t = 40; t <= 110; t += 10) {
        const int k = (t - 40) / 10;
        platform::drawText(std::to_string(t) + "°", Pos(Frac(ScreenWidth, fx, 32)),
                           Pos(Frac(ScreenHeight, 0.52f, -20.0 * k)));
    }
}

} // namespace

void Level5(Game& game) {
    if (game.L5RowA.empty()) game.L5RowA = Tiles(L5StartA);
    if (game.L5RowB.empty()) game.L5RowB = Tiles(L5StartB);

    platform::setFont(game.Fonts[1]);
    game.SetGrey(255);
    Pictures(game);

    game.SetGrey(0);
    DegreeScale(0.1f);
    DegreeScale(0.6f);

    // Row A is handled whole before row B; a click in one row drops the other's selection.
    TileRow(game, game.L5RowA, game.L5SelectedA, &game.L5SelectedB, 200, Int(Frac(ScreenHeight, 0.8f)));
    TileRow(game, game.L5RowB, game.L5SelectedB, &game.L5SelectedA, 216, Int(Frac(ScreenHeight, 0.9f)));

    if (OkButton(game, Int(Frac(ScreenWidth, 0.8f)), Int(Frac(ScreenHeight, 0.85f))) &&
        Joined(game.L5RowA) + Joined(game.L5RowB) == L5Answer)
        game.NextLevel();
}

} // namespace riddle
