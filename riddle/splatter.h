// Level 1's paint splatters.
#pragma once

namespace riddle {

struct Game;

struct TSplatter_lvl1 {
    int x = 0; // centre, window pixels
    int y = 0;
    int f = 0; // cell of ImgSplatter, 0..15
    int r = 0; // rotation in degrees, 0..359

    // One new splatter at (x, y) with a random cell and rotation (two draws,
    // cell first), appended to the game's SplatterList.
    static void Create(Game& game, int x, int y);
    // Every splatter, oldest first, in the colour and scale in force; leaves
    // the rotation at 0.
    static void DrawAll(Game& game);
};

} // namespace riddle
