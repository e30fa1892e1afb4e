// Drawing and input routines that every screen shares. They read the frame's
// mouse snapshot and draw through the platform's current drawing state.
#include <cmath>

#include "game.h"

namespace riddle {

void Game::SetGrey(int v) { platform::setColor(v, v, v); }

void Game::DrawFrame(float x, float y, float w, float h) {
    const float hw = w / 2;
    const float hh = h / 2;
    // Clockwise from the top-left corner; each corner is the last pixel of one edge.
    platform::drawLine(x - hw, y - hh, x + hw, y - hh, true);
    platform::drawLine(x + hw, y - hh, x + hw, y + hh, true);
    platform::drawLine(x + hw, y + hh, x - hw, y + hh, true);
    platform::drawLine(x - hw, y + hh, x - hw, y - hh, true);
}

void Game::DrawTextCentered(const std::string& text, float x, float y) {
    float sx = 1, sy = 1;
    platform::getScale(sx, sy);
    const int h = platform::textHeight(text);
    const int w = platform::textWidth(text);
    // Rounded to float first, then truncated toward zero (never to the nearest pixel).
    const int top = static_cast<int>(static_cast<float>(y - h * sy / 2));
    const int left = static_cast<int>(static_cast<float>(x - w * sx / 2));
    platform::drawText(text, static_cast<float>(left), static_cast<float>(top));
}

int Game::MouseInRect(int x, int y, int w, int h) const {
    // Strict on all four sides; the sums in 64 bits so a far-off rectangle cannot overflow.
    const long long mx = CurMouseX, my = CurMouseY;
    return (x < mx && mx < static_cast<long long>(x) + w && y < my &&
            my < static_cast<long long>(y) + h)
               ? 1
               : 0;
}

double Game::Distance(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - static_cast<double>(x1);
    const double dy = static_cast<double>(y2) - static_cast<double>(y1);
    return std::sqrt(std::pow(dx, 2.0) + std::pow(dy, 2.0));
}

} // namespace riddle
