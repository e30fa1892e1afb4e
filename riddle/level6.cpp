// Level 6: the music that never plays, answered on seven wheels.
#include "controls.h"
#include "game.h"
#include "levels.h"

namespace riddle {

void Level6(Game& game) {
    MakeWheels(game.L6Wheels, 7);

    platform::setFont(game.Fonts[2]);
    game.SetGrey(0);
    game.DrawTextCentered("Hörst du das?", ScreenWidth / 2, Pos(Frac(ScreenHeight, 0.2f)));

    // Barely visible, running down the right edge.
    platform::setFont(game.Fonts[0]);
    platform::setRotation(90);
    game.SetGrey(230);
    platform::drawText("Notiz an mich: Nicht vergessen Musik ab zu spielen", ScreenWidth - 4,
                       Pos(Frac(ScreenHeight, 0.1f)));
    // Rotation is shared drawing state: left at 90, it would also turn the wheels and letters
    // drawn below.
    platform::setRotation(0);

    // Seven wheels 64 pixels apart, with centres from x = 170 to 170 + 64 * 6 = 554.
    const WheelRowLayout layout{7, 170, Int(Frac(ScreenWidth, 0.85f)), Int(Frac(ScreenHeight, 0.8f))};
    const auto word = WheelRow(game, game.L6Wheels, layout);
    // No value means OK was not clicked in this frame. Past this point the word is in lower case,
    // so the words compared with it must be too, and must have seven letters.
    if (!word) return;
    if (*word == "sandweg")
        game.NextLevel();
    else if (*word == "tochter")
        platform::notify("Richtige Idee, falsches Wort.");
    else if (*word == "schoner")
        platform::notify("OE passt nicht und Ö gibt's nicht - warum probierst du es so?!");
}

} // namespace riddle
