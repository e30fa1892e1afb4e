// The PNG loader over mutated picture files.
#include <cstdint>
#include <string>

#include "checksums.h"
#include "fuzz_common.h"
#include "platform/image.h"

// Writes each input to a picture file and loads it as a pixmap and as an image, which must agree
// on acceptance and size. A refused picture ends the run quietly. An accepted one is also turned
// from pixmap into image and cut into cells, with both possible and impossible requests.
FUZZ_MENDING_MUTATOR(fuzz::mendPngChunks)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InFolder here;
    const std::string path = "picture.png";
    fuzz::writeFile(path, data, size);
    const platform::Pixmap pix = platform::loadPixmap(path);
    const platform::Image image = platform::loadImage(path);
    // Either both are null or neither is, so the null test on pix below covers image too.
    fuzz::check(!pix == !image, "loadPixmap and loadImage disagree");
    if (!pix) return 0;

    const int w = pix->width;
    const int h = pix->height;
    fuzz::check(w > 0 && h > 0, "empty picture accepted");
    fuzz::check(pix->rgba.size() == static_cast<std::size_t>(w) * h * 4, "pixel buffer of the wrong size");
    fuzz::check(platform::imageWidth(image) == w && platform::imageHeight(image) == h && platform::imageFrames(image) == 1,
                "image size differs from the pixmap's");
    fuzz::check(platform::imageFromPixmap(pix) != nullptr, "decoded pixmap refused");

    // Cut into cells as the games' strips are: halves of each side, as many as
    // fit, and one cell more than fits, which must be refused.
    const int cw = w > 1 ? w / 2 : 1;
    const int ch = h > 1 ? h / 2 : 1;
    // A 5x3 picture gives 2x1 cells, two across and three down, so six fit and the odd column is
    // left over.
    const int fit = (w / cw) * (h / ch);
    const platform::Image cells = platform::loadAnimImage(path, cw, ch, 0, fit);
    fuzz::check(platform::imageFrames(cells) == fit && platform::imageWidth(cells) == cw &&
                    platform::imageHeight(cells) == ch,
                std::to_string(fit) + " cells of " + std::to_string(cw) + "x" + std::to_string(ch) + " not cut");
    fuzz::check(platform::loadAnimImage(path, cw, ch, 0, fit + 1) == nullptr, "a cell more than fits cut");
    // With cells as large as the picture only index 0 exists, so starting at 1 must fail.
    fuzz::check(platform::loadAnimImage(path, w, h, 1, 1) == nullptr, "a cell past the end cut");
    return 0;
}
