/*
 * Runs a row of letter wheels held as indices 0 to 24 in a vector the caller keeps between frames.
 * MakeWheels has to fill it before WheelRow indexes it; WheelRow then steps and draws each wheel
 * and, on OK, spells the word through WheelWord.
 */
#include "letter_wheels.h"

#include "game.h"

namespace riddle {

void MakeWheels(std::vector<int>& wheels, int count) {
    // Filled wheels are left alone, so a call on every frame keeps the player's letters.
    if (!wheels.empty()) return;
    wheels.resize(count);
    for (int& v : wheels) v = platform::rand(0, WheelLetters - 1);
}

std::string WheelWord(const std::vector<int>& wheels) {
    std::string word;
    for (int v : wheels) word += platform::chr(65 + v);
    return word;
}

std::optional<std::string> WheelRow(Game& game, std::vector<int>& wheels, const WheelRowLayout& layout) {
    const int upY = Int(Frac(ScreenHeight, 0.7f));
    const int downY = Int(Frac(ScreenHeight, 0.9f));
    const float letterY = Pos(Frac(ScreenHeight, 0.8f));
    for (int i = 0; i < layout.count; ++i) {
        int& v = wheels[i];
        const double c = layout.firstCentre + 64 * i;
        game.SetGrey(255);
        if (game.ImageButton(game.ImgArrows, 0, Int(c), upY)) v = (v + 1 + WheelLetters) % WheelLetters;
        // Adding WheelLetters keeps the remainder from going negative: from "A", (0 - 1 + 25) % 25
        // gives 24, "Y".
        if (game.ImageButton(game.ImgArrows, 2, Int(c), downY)) v = (v - 1 + WheelLetters) % WheelLetters;
        platform::setFont(game.Fonts[2]);
        game.SetGrey(0);
        game.DrawTextCentered(platform::chr(65 + v), Pos(c), letterY);
    }
    game.SetGrey(255);
    if (!game.ImageButton(game.ImgOK, 0, layout.okX, layout.okY)) return std::nullopt;
    return platform::toLower(WheelWord(wheels));
}

} // namespace riddle
