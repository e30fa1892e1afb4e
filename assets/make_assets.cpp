// Makes both games' pictures and sounds at build time.
// Usage: make_assets DIST_DIR FONT_FILE
//   writes DIST_DIR/fangolino/etc/{images,sounds}/... and DIST_DIR/knobelon/Data/gfx/...
#include <cstdio>
#include <filesystem>

#include "pictures.h"
#include "sounds.h"
#include "text.h"

// Exit status is 2 for a wrong argument count, 1 when the font fails to load or a step fails, and
// 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_assets DIST_DIR FONT_FILE\n");
        return 2;
    }
    std::filesystem::path dist = argv[1];
    assets::TextFont font;
    if (!font.load(argv[2])) return 1;
    bool ok = true;
    // The picture makers create their directories with calls that throw on failure; the catch
    // turns that into a failed run and skips the remaining steps.
    try {
        // Each call stands before "&& ok", so a failed step doesn't stop the next.
        ok = assets::makeLetterBallPictures(dist / "fangolino" / "etc" / "images", font) && ok;
        ok = assets::makeRiddlePictures(dist / "knobelon" / "Data" / "gfx", font) && ok;
        ok = assets::makeSounds(dist / "fangolino" / "etc" / "sounds") && ok;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "make_assets: %s\n", e.what());
        ok = false;
    }
    return ok ? 0 : 1;
}
