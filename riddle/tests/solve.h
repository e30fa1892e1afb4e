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
    struct Spot {
        int x, y;
    };
    // Where the press goes that solves a screen (0 the intro, 1..8 the levels):
    // its OK button, on level 2 the submit button.
    static constexpr Spot SolvingPress[9] = {{468, 272}, {424, 324}, {556, 204}, {360, 272}, {612, 272},
                                             {576, 289}, {612, 272}, {540, 272}, {540, 272}};

    // Clicks until `read()` gives `want`, at most `most` times: a control that
    // never gets there fails with what it shows instead of running into the
    // test's timeout. `click` may choose its spot from what is shown.
    template <class Read, class ClickOnce>
    void ClickUntil(const std::string& what, Read read, int want, int most, ClickOnce click) {
        for (int n = 0; read() != want; ++n) {
            if (n == most) FAIL() << what << " is " << read() << " after " << most << " clicks, want " << want;
            click();
        }
    }

    void SolveIntro() {
        ASSERT_NO_FATAL_FAILURE(Prepare(0));
        Click(SolvingPress[0].x, SolvingPress[0].y);
    }
    // Solves the level the game shows; the last click opens the next one.
    void SolveLevel(int level) {
        ASSERT_NO_FATAL_FAILURE(Prepare(level));
        Click(SolvingPress[level].x, SolvingPress[level].y);
    }

    // Brings a screen by clicks to where one press at its SolvingPress solves it.
    void Prepare(int stage) {
        switch (stage) {
        case 0: PrepareIntro(); break;
        case 1: PrepareLevel1(); break;
        case 2: PrepareLevel2(); break;
        case 3: PrepareLevel3(); break;
        case 4: PrepareWheels(game->L4Wheels, {170, 234, 298, 362, 426, 490, 554}, "KAMILLE"); break;
        case 5: PrepareLevel5(); break;
        case 6: PrepareWheels(game->L6Wheels, {170, 234, 298, 362, 426, 490, 554}, "SANDWEG"); break;
        case 7: PrepareLevel7(); break;
        case 8: PrepareWheels(game->L8Wheels, {264, 328, 392, 456}, "DORN"); break;
        default: FAIL() << "no screen " << stage;
        }
    }

    // The intro's lock: each digit by its up arrow.
    void PrepareIntro() {
        ASSERT_NO_FATAL_FAILURE(ClickUntil("IntroDigit1", [&] { return game->IntroDigit1; }, 3, 10,
                                           [&] { Click(324, 237); }));
        ASSERT_NO_FATAL_FAILURE(ClickUntil("IntroDigit2", [&] { return game->IntroDigit2; }, 7, 10,
                                           [&] { Click(396, 237); }));
    }

    // Each box steps through five colours; red, yellow and purple open the level.
    void PrepareLevel1() {
        const int xs[3] = {328, 360, 392};
        int* states[3] = {&game->L1BoxState1, &game->L1BoxState2, &game->L1BoxState3};
        const int want[3] = {L1Required1, L1Required2, L1Required3};
        const char* names[3] = {"L1BoxState1", "L1BoxState2", "L1BoxState3"};
        for (int box = 0; box < 3; ++box)
            ASSERT_NO_FATAL_FAILURE(ClickUntil(names[box], [&] { return *states[box]; }, want[box], 5,
                                               [&] { Click(xs[box], 324); }));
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
    void PrepareLevel2() {
        for (const char* word : {"FOLGSAM", "WOLKEN"}) {
            Spell(word);
            Click(SolvingPress[2].x, SolvingPress[2].y);
        }
        Spell("DRACHEN");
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
    void PrepareLevel3() {
        if (game->L3Tiles.empty()) Step(0, 0); // the first frame lays the tiles
        Arrange(game->L3Tiles, L3Answer, 100, 170);
    }
    void PrepareLevel5() {
        if (game->L5RowA.empty()) Step(0, 0);
        const std::string answer = L5Answer;
        ASSERT_NO_FATAL_FAILURE(Arrange(game->L5RowA, answer.substr(0, game->L5RowA.size()), 200, 272));
        Arrange(game->L5RowB, answer.substr(game->L5RowA.size()), 216, 305);
    }

    void PrepareWheels(std::vector<int>& wheels, const std::vector<int>& centres, const std::string& word) {
        if (wheels.empty()) Step(0, 0); // the first frame turns the wheels to random letters
        ASSERT_EQ(wheels.size(), centres.size());
        SetWheels(wheels, centres, word);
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
            const int want = target / s.step % 10;
            auto digit = [&] { return game->L7Bytes[i] / s.step % 10; };
            ASSERT_NO_FATAL_FAILURE(ClickUntil("L7Bytes[" + std::to_string(i) + "] / " + std::to_string(s.step) + " % 10", digit, want, 64,
                                               [&] { Click(dialX[i], digit() < want ? 237 : 305); }));
        }
        ASSERT_EQ(game->L7Bytes[i], target);
    }
    void PrepareLevel7() {
        if (game->L7Bytes.empty()) Step(0, 0);
        const int target[4] = {190, 45, 220, 73};
        for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(Dial(i, target[i]));
    }
};

} // namespace riddle::test
