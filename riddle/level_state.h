// The puzzle state of the eight levels. Arrays are made on the first frame of
// their level (an empty array means "not made yet") and kept for the run; none
// of it is saved, so a resumed run starts each level afresh.
#pragma once
#include <string>
#include <vector>

namespace riddle {

struct LevelState {
    // Level 1: the three colour boxes, left to right, each 0..4.
    int L1BoxState1 = 0;
    int L1BoxState2 = 0;
    int L1BoxState3 = 0;

    // Level 2: the word spelled on the ring and the three riddles answered.
    std::string L2Word;
    int L2Solved1 = 0;
    int L2Solved2 = 0;
    int L2Solved3 = 0;

    // Level 3: 17 one-character tiles and the selected one (-1: none).
    std::vector<std::string> L3Tiles;
    int L3Selected = -1;

    // Level 4: seven letter wheels, each 0..24 ("A".."Y").
    std::vector<int> L4Wheels;

    // Level 5: two tile rows; at most one of them has a selection.
    std::vector<std::string> L5RowA;
    std::vector<std::string> L5RowB;
    int L5SelectedA = -1;
    int L5SelectedB = -1;

    // Level 6: seven letter wheels.
    std::vector<int> L6Wheels;

    // Level 7: four numbers 0..255 and the arrow step (1, 10 or 100).
    std::vector<int> L7Bytes;
    int L7Step = 1;

    // Level 8: four letter wheels.
    std::vector<int> L8Wheels;
};

} // namespace riddle
