// 2D drawing: state that carries over between calls and frames, and the drawing calls.
#pragma once
#include <cstddef>
#include <memory>
#include <span>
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
// Clears what the window has: its colour, and the depth of a 3D window.
void cls();
// Tells that what this frame has drawn since its cls is scenery that later frames
// draw again first, perhaps with more added at its end. The platform may keep it as
// a picture and draw of it only what is new; the frame looks the same either way.
void keepScenery();

// Line from (x1, y1) to (x2, y2); with drawLastPixel the end pixel is set too.
void drawLine(float x1, float y1, float x2, float y2, bool drawLastPixel = true);
// Filled rectangle, top-left (x, y), in the current colour, alpha, scale and rotation.
void drawRect(float x, float y, float width, float height);
// Cell `frame` of an image, its handle placed on (x, y). A null image draws nothing.
void drawImage(const Image& image, float x, float y, int frame = 0);
// One cell of an image as drawImage would draw it, with its own rotation in degrees.
struct ImageInstance {
    float x = 0, y = 0;
    int frame = 0;
    float rotation = 0;
};
// Every instance in order, as if each were drawn by drawImage with its rotation set
// (colour, alpha, blend and scale as in force; the current rotation is neither used
// nor changed), in one go. Instances with a frame the image lacks are left out.
void drawImageBatch(const Image& image, std::span<const ImageInstance> instances);

// UTF-8 text with its top-left corner at (x, y) in the current font.
void drawText(const std::string& text, float x, float y);

// Copies an area of the back buffer into a new pixmap.
Pixmap grabPixmap(int x, int y, int width, int height);

} // namespace platform
