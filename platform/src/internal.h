// What the shared code and the two backends tell each other. Not for games.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/image.h"

namespace platform {

struct ImageData {
    int cellWidth = 0;
    int cellHeight = 0;
    int flags = 0;
    float handleX = 0;
    float handleY = 0;
    std::vector<Pixmap> cells;
    // Backend-owned GPU copies of the cells, made on first draw.
    std::shared_ptr<void> gpu;
};

struct Glyph {
    int x = 0, y = 0; // place in the atlas
    int width = 0, height = 0;
    int bearingX = 0; // pen to the left edge of the bitmap
    int bearingY = 0; // baseline up to the top edge of the bitmap
    int advance = 0;
};

struct FontData {
    std::string path;
    int pixelSize = 0;
    int style = 0;
    bool smooth = false;
    int ascender = 0;  // pixels above the baseline
    int descender = 0; // pixels below the baseline (negative)
    int lineHeight = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    // Every glyph rasterised once into this atlas: white, coverage in alpha.
    PixmapData atlas;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    unsigned atlasVersion = 0; // bumped whenever a glyph is added
    std::shared_ptr<void> face; // FreeType face; null for the built-in font
    std::shared_ptr<void> gpu;  // backend-owned atlas texture
    ~FontData();
};

namespace detail {

struct DrawState {
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = MASKBLEND;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int clearR = 0, clearG = 0, clearB = 0;
    Font font; // null: the built-in font
};
DrawState& drawState();
void resetDrawState();

// The font drawing uses now: the current one or the built-in one.
FontData& activeFont();
FontData& builtinFont();
// The glyph of a code point, rasterised on first use; a stand-in when the font lacks it.
const Glyph* glyphOf(FontData& font, char32_t code);
// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text);

// Image loading state.
void resetImageDefaults();

// Input counters fed by the backends.
void addMouseHit(int button, int count);
void addKeyHit(int key, int count);
void setMousePosition(int x, int y);
void setCloseRequest();
// The close request without taking it.
bool closePending();
// While a message box is open, presses, key hits and moves are dropped; a close
// request is kept, so it closes the box and then reaches the game.
void beginModal();
void endModal();
void resetInput();
int storedMouseX();
int storedMouseY();

// The clock, in nanoseconds; the headless backend's is manual.
std::int64_t nowNs();
// Sleeps (or, headless, moves the clock) until the given time, pumping events.
void sleepUntilNs(std::int64_t when);
// Reads pending window events into the input counters.
void pumpEvents();
// Called after every timer wait (headless hook).
void afterWait();

// Backend: closes the window if one is open.
void closeWindow();
// Backend: the application title changed (window caption).
void titleChanged();

// The display connection broke: runs the at-exit handlers and ends the process with 1.
[[noreturn]] void displayLost();

void resetApp();

// One line on stderr for a file that could not be used, or only in part: the
// program's name, the file and the reason in words.
void reportFile(const std::string& file, const std::string& reason);
void resetRandom();
void resetFiles();
// After this many more bytes written through streams every write fails; -1: never.
void setWriteBudget(long long bytes);

// Rotation/scale about an origin, as every 2D drawing call applies them.
struct Transform {
    float ox, oy;
    float m00, m01, m10, m11;
    void apply(float lx, float ly, float& x, float& y) const {
        x = ox + lx * m00 + ly * m01;
        y = oy + lx * m10 + ly * m11;
    }
};
Transform currentTransform(float ox, float oy);
// The same with a rotation of its own instead of the current one.
Transform transformWithRotation(float ox, float oy, float degrees);

// Gives every fully transparent texel the colour of its nearest visible one, so
// filtering at an edge blends only toward the picture's own colours.
void bleedTransparent(PixmapData& pix);

// 0 or below: nothing to draw.
inline bool visibleAlpha() { return drawState().alpha > 0; }
inline float clampedAlpha() { return drawState().alpha >= 1 ? 1.0f : drawState().alpha; }

} // namespace detail
} // namespace platform
