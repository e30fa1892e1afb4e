// The controls the riddle screens are built from: the image button (a member
// of Game, beside the other input helpers), the OK button, the arrow dial, the
// letter-wheel row, the tile row, and centred lines of text.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace riddle {

struct Game;

// The OK button in its own colours; 1 when it was clicked in this frame.
int OkButton(Game& game, int x, int y);

// One dial: the up arrow at (Int(x), Int(H 0.7)) adds `step`, the down arrow at
// (Int(x), Int(H 0.9)) takes it away, both modulo `count`; then `shown(value)`
// in black in the large font, centred on (Pos(x), Pos(H 0.8)), so a step shows
// in the frame of its click.
void Dial(Game& game, int& value, int step, int count, double x, std::string (*shown)(int));

// The letter-wheel row with its OK button.
struct WheelRowLayout {
    int count;             // wheels
    double firstCentre;    // centre x of wheel 0; wheel i at firstCentre + 64 i
    int okX, okY;          // centre of the OK button
};

// 25 letters, "A" to "Y": no wheel ever shows "Z".
constexpr int WheelLetters = 25;

// On first use, one random start letter per wheel, left to right.
void MakeWheels(std::vector<int>& wheels, int count);

// One frame of the row: a dial per wheel, then the OK button. Returns the
// lower-cased word the wheels spell when OK was clicked in this frame.
std::optional<std::string> WheelRow(Game& game, std::vector<int>& wheels, const WheelRowLayout& layout);

// The wheels' word in capitals.
std::string WheelWord(const std::vector<int>& wheels);

// A row of one-character tiles centred at x0 + 32 i, y: hover and selection
// marks, frames and characters, and the click rule (select, swap, deselect).
// A click in this row clears the selection of the other row, when there is one.
void TileRow(Game& game, std::vector<std::string>& tiles, int& selected, int* otherSelected,
             int x0, int y);
// The tiles of a text, one character (or blank) each.
std::vector<std::string> Tiles(const std::string& text);
// The tiles' text, left to right.
std::string Joined(const std::vector<std::string>& tiles);

// A line of text at a fraction of the window height.
struct TextLine {
    float fy;
    const char* text;
};
// Each line centred on x, in the current font and colour.
void CentredLines(Game& game, std::span<const TextLine> lines, float x);

} // namespace riddle
