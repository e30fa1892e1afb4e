// Level 8: who am I, answered on four wheels.
#include "controls.h"
#include "game.h"
#include "levels.h"

namespace riddle {

namespace {

constexpr TextLine Clues[] = {
    {0.15f, "Ich komme aus einem Zoo."},
    {0.22f, "Ich bin in großer Höhe heimisch."},
    {0.29f, "Ich bin recht schwer - schwerer als ein Verwanter."},
    {0.36f, "Ich werde nicht sehr alt."},
    {0.5f, "Wer bin ich?"},
};

} // namespace

void Level8(Game& game) {
    MakeWheels(game.L8Wheels, 4);

    platform::setFont(game.Fonts[1]);
    game.SetGrey(0);
    // Centred on W * 0.5, which follows the width, unlike the integer half of levels 4 and 6.
    CentredLines(game, Clues, Pos(Frac(ScreenWidth, 0.5f)));

    const WheelRowLayout layout{4, Frac(ScreenWidth, 0.5f, -96), Int(Frac(ScreenWidth, 0.75f)),
                                Int(Frac(ScreenHeight, 0.8f))};
    if (auto word = WheelRow(game, game.L8Wheels, layout); word && *word == "dorn") game.NextLevel();
}

} // namespace riddle
