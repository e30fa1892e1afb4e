// Level 3: a row of tiles to swap into the answer; solving it writes the read-me.
#include "controls.h"
#include "game.h"
#include "levels.h"
#include "readme.h"

namespace riddle {

void Level3(Game& game) {
    if (game.L3Tiles.empty()) game.L3Tiles = Tiles(L3Start);

    platform::setFont(game.Fonts[2]);
    game.SetGrey(0);
    game.DrawTextCentered("Mehr als tausend Nächte", ScreenWidth / 2, Pos(Frac(ScreenHeight, 0.2f)));

    platform::setFont(game.Fonts[1]);
    TileRow(game, game.L3Tiles, game.L3Selected, nullptr, 100, ScreenHeight / 2);

    if (!OkButton(game, Int(Frac(ScreenWidth, 0.5f)), Int(Frac(ScreenHeight, 0.8f)))) return;
    if (Joined(game.L3Tiles) != L3Answer) return;
    game.NextLevel();
    // The level has moved on whether or not the file can be written.
    WriteReadMe();
}

} // namespace riddle
