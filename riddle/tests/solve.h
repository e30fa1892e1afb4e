// A scripted player for the riddle game: solves the intro and each level by
// clicks through the frame pass, as a player who knows the answers would.
#pragma once
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "levels.h"
#include "wheels.h"

namespace riddle::test {

class RiddlePlayer : public WheelTest {
protected:
    // The intro's lock: each digit by its up arrow, then OK.
    void SolveIntro() {
        while (game->IntroDigit1 != 3) Click(324, 237);
        while (game->IntroDigit2 != 7) Click(396, 237);
        Click(468, 272);
    }

    // Solves the level the game shows; the last click opens the next one.
    void SolveLevel(int level) {
        switch (level) {
        case 1: SolveLevel1(); break;
        case 2: SolveLevel2(); break;
        case 3: SolveLevel3(); break;
        case 4: SolveWheels(game->L4Wheels, {170, 234, 298, 362, 426, 490, 554}, "KAMILLE", 612); break;
        case 5: SolveLevel5(); break;
        case 6: SolveWheels(game->L6Wheels, {170, 234, 298, 362, 426, 490, 554}, "SANDWEG", 612); break;
        case 7: SolveLevel7(); break;
        case 8: SolveWheels(game->L8Wheels, {264, 328, 392, 456}, "DORN", 540); break;
        default: FAIL() << "no level " << level;
        }
    }

    // Each box steps through five colours; red, yellow and purple open the level.
    void SolveLevel1() {
        const int xs[3] = {328, 360, 392};
        int* states[3] = {&game->L1BoxState1, &game->L1BoxState2, &game->L1BoxState3};
        const int want[3] = {L1Required1, L1Required2, L1Required3};
        for (int box = 0; box < 3; ++box)
            while (*states[box] != want[box]) Click(xs[box], 324);
        Click(424, 324);
    }

    // Where the ring shows a letter: 26 letters on a circle, A at the top.
    static std::pair<int, int> RingSpot(char c) {
        const int i = c - 'A';
        const double a = (90.0 + i * (360.0 / 26)) * 3.14159265358979 / 180;
        return {static_cast<int>(540 - 128 * std::cos(a)), static_cast<int>(170 - 128 * std::sin(a))};
    }
    void Spell(const std::string& word) {
        for (char c : word) {
            const auto spot = RingSpot(c);
            Click(spot.first, spot.second);
        }
    }
    void SolveLevel2() {
        for (const char* word : {"FOLGSAM", "WOLKEN", "DRACHEN"}) {
            Spell(word);
            Click(556, 204);
        }
    }

    // Swaps tiles of a row centred at x0 + 32 i, y by clicks until it reads `target`.
    void Arrange(std::vector<std::string>& tiles, const std::string& target, int x0, int y) {
        for (std::size_t i = 0; i < target.size(); ++i) {
            if (tiles[i] == std::string(1, target[i])) continue;
            std::size_t j = i + 1;
            while (j < tiles.size() && tiles[j] != std::string(1, target[i])) ++j;
            ASSERT_LT(j, tiles.size()) << "no tile " << target[i];
            Click(x0 + 32 * static_cast<int>(i), y);
            Click(x0 + 32 * static_cast<int>(j), y);
        }
    }
    void SolveLevel3() {
        if (game->L3Tiles.empty()) Step(0, 0); // the first frame lays the tiles
        Arrange(game->L3Tiles, L3Answer, 100, 170);
        Click(360, 272);
    }
    void SolveLevel5() {
        if (game->L5RowA.empty()) Step(0, 0);
        const std::string answer = L5Answer;
        Arrange(game->L5RowA, answer.substr(0, game->L5RowA.size()), 200, 272);
        Arrange(game->L5RowB, answer.substr(game->L5RowA.size()), 216, 305);
        Click(576, 289);
    }

    void SolveWheels(std::vector<int>& wheels, const std::vector<int>& centres, const std::string& word, int okX) {
        if (wheels.empty()) Step(0, 0); // the first frame turns the wheels to random letters
        ASSERT_EQ(wheels.size(), centres.size());
        SetWheels(wheels, centres, word);
        Click(okX, 272);
    }

    // Four numbers dialled by the step selector and the arrows, hundreds first.
    void Dial(int i, int target) {
        const int dialX[4] = {264, 328, 392, 456};
        const struct {
            int step, row;
        } steps[] = {{100, 249}, {10, 273}, {1, 297}};
        for (const auto& s : steps) {
            Click(128, s.row);
            ASSERT_EQ(game->L7Step, s.step);
            while (game->L7Bytes[i] / s.step % 10 != target / s.step % 10 ||
                   (s.step == 100 && game->L7Bytes[i] / 100 != target / 100))
                Click(dialX[i], game->L7Bytes[i] / s.step % 10 < target / s.step % 10 ? 237 : 305);
        }
        ASSERT_EQ(game->L7Bytes[i], target);
    }
    void SolveLevel7() {
        if (game->L7Bytes.empty()) Step(0, 0);
        const int target[4] = {190, 45, 220, 73};
        for (int i = 0; i < 4; ++i) Dial(i, target[i]);
        Click(540, 272);
    }
};

} // namespace riddle::test
