// Pictures: pixmaps (pixels in memory) and images (pixmaps cut into cells, ready to draw).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PixmapData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, rows top to bottom
};
using Pixmap = std::shared_ptr<PixmapData>;

// A PNG file as RGBA; null and one line on stderr naming the file when it cannot be read.
Pixmap loadPixmap(const std::string& path);

enum ImageFlags { MASKEDIMAGE = 1, FILTEREDIMAGE = 2 };
// Passing -1 as flags uses the automatic flags: masked (black is transparent) and filtered.
constexpr int AUTOIMAGEFLAGS = -1;

struct ImageData;
using Image = std::shared_ptr<ImageData>;

// A single picture. Null and one line on stderr when the file cannot be loaded.
Image loadImage(const std::string& path, int flags = AUTOIMAGEFLAGS);
// A strip of `count` cells of cellWidth x cellHeight, starting at cell `firstCell`.
Image loadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstCell, int count,
                    int flags = AUTOIMAGEFLAGS);
Image imageFromPixmap(const Pixmap& pixmap, int flags = AUTOIMAGEFLAGS);

// Cell size; 0 for a null image.
int imageWidth(const Image& image);
int imageHeight(const Image& image);
int imageFrames(const Image& image);

void setImageHandle(const Image& image, float x, float y);
void midHandleImage(const Image& image);
float imageHandleX(const Image& image);
float imageHandleY(const Image& image);
// When on, images loaded afterwards get their handle at the centre of a cell.
void autoMidHandle(bool on);

} // namespace platform
