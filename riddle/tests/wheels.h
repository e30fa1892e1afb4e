// Test helpers for the letter-wheel levels: drive wheels by clicks as a player does.
#pragma once
#include <cmath>

#include "fixture.h"

namespace riddle::test {

// Whether a recorded text was drawn centred on (x, y): its corner half its size
// up and left in its own font, rounded to float, then cut toward zero.
inline ::testing::AssertionResult CentredOn(const Game& game, const DrawCommand* text, float x, float y) {
    if (!text) return ::testing::AssertionFailure() << "text not drawn";
    const platform::Font before = platform::getFont();
    platform::Font font;
    for (const platform::Font& f : game.Fonts)
        if (f.get() == text->font) font = f;
    platform::setFont(font);
    const int w = platform::textWidth(text->text), h = platform::textHeight(text->text);
    platform::setFont(before);
    const float left = static_cast<float>(static_cast<int>(static_cast<float>(x - w * text->scaleX / 2)));
    const float top = static_cast<float>(static_cast<int>(static_cast<float>(y - h * text->scaleY / 2)));
    if (text->x == left && text->y == top) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text->text << "\" at (" << text->x << ", " << text->y
                                         << "), centred on (" << x << ", " << y << ") would be (" << left
                                         << ", " << top << ")";
}

// Of the recorded texts equal to `text`, the one whose left edge lies nearest to x.
inline const DrawCommand* FindTextNear(const std::string& text, float x) {
    const DrawCommand* best = nullptr;
    for (const DrawCommand& c : platform::headless::drawLog())
        if (c.kind == DrawCommand::Text && c.text == text && (!best || std::abs(c.x - x) < std::abs(best->x - x)))
            best = &c;
    return best;
}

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
