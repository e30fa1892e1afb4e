// Level 3: a row of tiles to swap into the answer; solving it writes the read-me.
#include <utility>

#include "game.h"
#include "levels.h"
#include "readme.h"

namespace riddle {

std::vector<std::string> Tiles(const std::string& text) {
    std::vector<std::string> tiles;
    for (char c : text) tiles.emplace_back(1, c);
    return tiles;
}

void TileRow(Game& game, std::vector<std::string>& tiles, int& selected, int* otherSelected, int x0,
             int y) {
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        const int x = x0 + 32 * i;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (game.MouseInRect(x - 15, y - 15, 32, 32)) {
            // The hover mark sits one pixel higher than the selection mark.
            platform::setColor(230, 230, 0);
            platform::drawRect(fx - 15, fy - 16, 32, 32);
            if (game.CurMouseHit != 0) {
                if (otherSelected) *otherSelected = -1;
                if (selected == -1) {
                    selected = i;
                } else {
                    // A click on the selected tile swaps it with itself: a plain deselect.
                    std::swap(tiles[i], tiles[selected]);
                    selected = -1;
                }
            }
        } else if (i == selected) {
            platform::setColor(0, 230, 230);
            platform::drawRect(fx - 15, fy - 15, 32, 32);
        }
        game.SetGrey(0);
        game.DrawFrame(fx, fy, 32, 32);
        game.DrawTextCentered(tiles[i], fx, fy);
    }
}

namespace {

std::string Joined(const std::vector<std::string>& tiles) {
    std::string s;
    for (const std::string& t : tiles) s += t;
    return s;
}

} // namespace

void Level3(Game& game) {
    if (game.L3Tiles.empty()) game.L3Tiles = Tiles(L3Start);

    platform::setFont(game.Fonts[2]);
    game.SetGrey(0);
    game.DrawTextCentered("Mehr als tausend Nächte", ScreenWidth / 2, Pos(Frac(ScreenHeight, 0.2f)));

    platform::setFont(game.Fonts[1]);
    TileRow(game, game.L3Tiles, game.L3Selected, nullptr, 100, ScreenHeight / 2);

    game.SetGrey(255);
    if (!game.ImageButton(game.ImgOK, 0, Int(Frac(ScreenWidth, 0.5f)), Int(Frac(ScreenHeight, 0.8f))))
        return;
    if (Joined(game.L3Tiles) != L3Answer) return;
    game.NextLevel();
    // The level has moved on whether or not the file can be written.
    WriteReadMe();
}

} // namespace riddle
