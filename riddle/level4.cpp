// Level 4: binary text pointing back at the read-me, answered on seven wheels.
#include "controls.h"
#include "game.h"
#include "levels.h"

namespace riddle {

namespace {

// "LESE MICH NOCH MAL!" in eight-bit groups.
constexpr TextLine BinaryLines[] = {
    {0.3f, "01001100  01000101  01010011  01000101"},
    {0.35f, "01001101  01001001  01000011  01001000"},
    {0.4f, "01001110  01001111  01000011  01001000"},
    {0.45f, "01001101  01000001  01001100  00100001"},
};

} // namespace

void Level4(Game& game) {
    MakeWheels(game.L4Wheels, 7);

    platform::setFont(game.Fonts[0]);
    game.SetGrey(0);
    game.DrawTextCentered("Wenn das mal mehr als 10 Leute 'raus bekommen...", ScreenWidth / 2,
                          Pos(Frac(ScreenHeight, 0.2f)));

    platform::setFont(game.Fonts[1]);
    CentredLines(game, BinaryLines, ScreenWidth / 2);

    const WheelRowLayout layout{7, 170, Int(Frac(ScreenWidth, 0.85f)), Int(Frac(ScreenHeight, 0.8f))};
    if (auto word = WheelRow(game, game.L4Wheels, layout); word && *word == "kamille") game.NextLevel();
}

} // namespace riddle
