// Level 7: four numbers 0..255 set with arrows in steps of 100, 10 or 1.
#include <string>

#include "controls.h"
#include "game.h"
#include "levels.h"

namespace riddle {

namespace {

struct StepRow {
    int step;
    float fy; // of the label; the fill and the button sit 12 pixels lower
    const char* label;
};

constexpr StepRow StepRows[] = {{100, 0.7f, "100"}, {10, 0.77f, "10"}, {1, 0.84f, "1"}};

void RiddleLines(Game& game) {
    platform::setFont(game.Fonts[2]);
    game.SetGrey(0);
    game.DrawTextCentered("72 26 203 99", ScreenWidth / 2, Pos(Frac(ScreenHeight, 0.2f)));
    game.DrawTextCentered("134", ScreenWidth / 2, Pos(Frac(ScreenHeight, 0.3f)));
}

void StepSelector(Game& game) {
    platform::setFont(game.Fonts[1]);
    for (const StepRow& row : StepRows)
        platform::drawText(row.label, Pos(Frac(ScreenWidth, 0.2f)), Pos(Frac(ScreenHeight, row.fy)));

    // The fill is drawn before the buttons react, so it follows a new step one frame later.
    platform::setScale(0.6f, 0.6f);
    platform::setColor(128, 180, 255);
    for (const StepRow& row : StepRows)
        if (row.step == game.L7Step)
            platform::drawImage(game.ImgColourBox, Pos(Frac(ScreenWidth, 0.2f, -16)),
                                Pos(Frac(ScreenHeight, row.fy, 12)), 2);

    // Full-size hit areas under small pictures overlap; the lower button, tested last, wins.
    game.SetGrey(255);
    for (const StepRow& row : StepRows)
        if (game.ImageButton(game.ImgColourBox, 0, Int(Frac(ScreenWidth, 0.2f, -16)),
                             Int(Frac(ScreenHeight, row.fy, 12))))
            game.L7Step = row.step;
    platform::setScale(1, 1);
}

void Dials(Game& game) {
    for (int i = 0; i < 4; ++i)
        Dial(game, game.L7Bytes[i], game.L7Step, 256, Int(Frac(ScreenWidth, 0.5f, -96 + 64 * i)),
             [](int n) { return std::to_string(n); });
}

} // namespace

void Level7(Game& game) {
    if (game.L7Bytes.empty())
        for (int i = 0; i < 4; ++i) game.L7Bytes.push_back(platform::rand(0, 255));

    RiddleLines(game);
    StepSelector(game);
    Dials(game);

    if (!OkButton(game, Int(Frac(ScreenWidth, 0.75f)), Int(Frac(ScreenHeight, 0.8f)))) return;
    std::string joined;
    for (int n : game.L7Bytes) joined += std::to_string(n);
    if (platform::toLower(joined) == "1904522073") game.NextLevel();
}

} // namespace riddle
