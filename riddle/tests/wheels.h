// Test helpers for the letter-wheel levels: drive wheels by clicks as a player does.
#pragma once
#include "riddle/tests/fixture.h"

namespace riddle::test {

class WheelTest : public RiddleTest {
protected:
    void Click(int x, int y, int presses = 1) {
        Step(x, y, presses);
        Step(0, 0);
    }
    // Turns each wheel by its arrows, the shorter way round, until it shows `word`.
    void SetWheels(std::vector<int>& wheels, const std::vector<int>& centres, const std::string& word) {
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const int want = word[i] - 'A';
            const int up = (want - wheels[i] + 25) % 25;
            if (up <= 12)
                for (int n = 0; n < up; ++n) Click(centres[i], 237);
            else
                for (int n = 0; n < 25 - up; ++n) Click(centres[i], 305);
            ASSERT_EQ(wheels[i], want) << i;
        }
    }
    // The letters drawn in this frame in the wheels' font, left to right.
    std::string ShownLetters(std::size_t count) const {
        std::string shown;
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text && c.text.size() == 1 && c.font == game->Fonts[2].get() &&
                c.y > 240 && c.y < 290)
                shown += c.text;
        return shown.size() == count ? shown : "(" + shown + ")";
    }
};

} // namespace riddle::test
