// The 2D drawing state: it carries over from call to call and frame to frame.
#include <cmath>
#include <numbers>

#include "internal.h"

namespace platform {
namespace detail {

// One object, built on the first call, serves all drawing calls. The setters below write to it and
// hand out no copy, so a change holds until the next set or a reset.
DrawState& drawState() {
    static DrawState state;
    return state;
}

// Assigning a fresh value restores the defaults and drops the font handle; references from
// drawState() stay valid, because the object itself remains.
void resetDrawState() { drawState() = DrawState{}; }

Transform currentTransform(float ox, float oy) { return transformWithRotation(ox, oy, drawState().rotation); }

// Only the angle is a parameter; the scale still comes from the state. At 90 degrees with scale 2
// by 3, the four factors come out near 0, -3, 2, 0.
Transform transformWithRotation(float ox, float oy, float degrees) {
    const DrawState& s = drawState();
    const double rad = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    // Scale first, then turn; y points down, so positive degrees turn clockwise on screen.
    return Transform{ox, oy, c * s.scaleX, -sn * s.scaleY, sn * s.scaleX, c * s.scaleY};
}

} // namespace detail

namespace {
// Colour parts saturate rather than wrap: 300, -5, 128 is stored as 255, 0, 128.
int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
} // namespace

void setColor(int r, int g, int b) {
    auto& s = detail::drawState();
    s.r = clampByte(r);
    s.g = clampByte(g);
    s.b = clampByte(b);
}

void getColor(int& r, int& g, int& b) {
    const auto& s = detail::drawState();
    r = s.r;
    g = s.g;
    b = s.b;
}

void setAlpha(float alpha) { detail::drawState().alpha = alpha; }
float getAlpha() { return detail::drawState().alpha; }

void setBlend(int mode) {
    // A mode outside the range is ignored and the previous one stays.
    if (mode >= SOLIDBLEND && mode <= SHADEBLEND) detail::drawState().blend = mode;
}
int getBlend() { return detail::drawState().blend; }

void setScale(float x, float y) {
    detail::drawState().scaleX = x;
    detail::drawState().scaleY = y;
}

void getScale(float& x, float& y) {
    x = detail::drawState().scaleX;
    y = detail::drawState().scaleY;
}

void setRotation(float degrees) { detail::drawState().rotation = degrees; }
float getRotation() { return detail::drawState().rotation; }

void setClearColor(int r, int g, int b) {
    auto& s = detail::drawState();
    s.clearR = clampByte(r);
    s.clearG = clampByte(g);
    s.clearB = clampByte(b);
}

} // namespace platform
