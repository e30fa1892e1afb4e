// The row of letter wheels with its OK button, shared by levels 4, 6 and 8.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace riddle {

struct Game;

struct WheelRowLayout {
    int count;             // wheels
    double firstCentre;    // centre x of wheel 0; wheel i at firstCentre + 64 i
    int okX, okY;          // centre of the OK button
};

// 25 letters, "A" to "Y": no wheel ever shows "Z".
constexpr int WheelLetters = 25;

// On first use, one random start letter per wheel, left to right.
void MakeWheels(std::vector<int>& wheels, int count);

// One frame of the row: per wheel the up arrow, the down arrow, then its letter
// (so a step shows at once); then the OK button. Returns the lower-cased word the
// wheels spell when OK was clicked in this frame.
std::optional<std::string> WheelRow(Game& game, std::vector<int>& wheels, const WheelRowLayout& layout);

// The wheels' word in capitals.
std::string WheelWord(const std::vector<int>& wheels);

} // namespace riddle
