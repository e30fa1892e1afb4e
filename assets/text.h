// Text on a canvas through FreeType, for the few words the pictures carry.
#pragma once

#include <string>

#include "canvas.h"

namespace assets {

class TextFont {
public:
    // Returns false after one line on stderr naming the file.
    bool load(const std::string& path);
    ~TextFont();

    // Width in pixels of a UTF-8 text at the pixel size.
    float width(const std::string& text, int px);
    // Draws with the baseline's left end at (x, baseline).
    void draw(Canvas& c, const std::string& text, float x, float baseline, int px, Rgba colour);
    // Draws centred on x, with the cap height centred on y.
    void drawCentred(Canvas& c, const std::string& text, float x, float y, int px, Rgba colour);

private:
    void* lib_ = nullptr;
    void* face_ = nullptr;
};

}  // namespace assets
