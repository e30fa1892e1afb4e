// 2D drawing: state that carries over between calls and frames, and the drawing calls.
#pragma once
#include <memory>
#include <string>

#include "platform/image.h"

namespace platform {

enum BlendMode { SOLIDBLEND = 1, MASKBLEND = 2, ALPHABLEND = 3, LIGHTBLEND = 4, SHADEBLEND = 5 };

void setColor(int r, int g, int b);
void getColor(int& r, int& g, int& b);
// 0 or below draws nothing, 1 or above draws opaque.
void setAlpha(float alpha);
float getAlpha();
void setBlend(int mode);
int getBlend();
void setScale(float x, float y);
void getScale(float& x, float& y);
// Degrees; an image turns about its handle, a text about its top-left corner.
void setRotation(float degrees);
float getRotation();
void setClearColor(int r, int g, int b);
void cls();

// Line from (x1, y1) to (x2, y2); with drawLastPixel the end pixel is set too.
void drawLine(float x1, float y1, float x2, float y2, bool drawLastPixel = true);
// Filled rectangle, top-left (x, y), in the current colour, alpha, scale and rotation.
void drawRect(float x, float y, float width, float height);
// Cell `frame` of an image, its handle placed on (x, y). A null image draws nothing.
void drawImage(const Image& image, float x, float y, int frame = 0);
// UTF-8 text with its top-left corner at (x, y) in the current font.
void drawText(const std::string& text, float x, float y);

// Copies an area of the back buffer into a new pixmap.
Pixmap grabPixmap(int x, int y, int width, int height);

} // namespace platform
