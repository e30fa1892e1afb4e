// Lines of text at fixed window places, as the start and closing screens show them.
#pragma once
#include <span>

#include "platform/platform.h"

namespace letterball {

struct PlacedText {
    const char* text;
    float x, y;
};

// Each line with its top-left corner at its place, in the current font, colour and scale.
inline void DrawPlacedTexts(std::span<const PlacedText> lines) {
    for (const PlacedText& t : lines) platform::drawText(t.text, t.x, t.y);
}

} // namespace letterball
