/*
 * Draws the controls of the riddle screens and handles their clicks in the same pass, once per
 * frame. They read the mouse snapshot held in Game and change values that the caller owns, so
 * nothing is remembered here between frames. ImageButton is the base: OkButton and Dial are built
 * on it, and WheelRow combines one Dial per wheel with an OK button. MakeWheels has to fill the
 * wheels before WheelRow indexes them. Several controls leave their own colour or font set, so
 * code drawing afterwards chooses its own.
 */
#include "controls.h"

#include <utility>

#include "game.h"

namespace riddle {

int Game::ImageButton(const platform::Image& image, int frame, int x, int y) {
    // A 50 x 32 cell at (100, 100) reacts from (75, 84) on. That matches the picture only while
    // the image's handle is at its centre.
    const int width = platform::imageWidth(image);
    const int height = platform::imageHeight(image);
    // The rectangle depends on the cell size only, never on handle, scale or rotation.
    if (MouseInRect(x - width / 2, y - height / 2, width, height)) {
        platform::drawImage(image, static_cast<float>(x), static_cast<float>(y), frame + 1);
        // Exactly one press: a double click in one frame must not count twice.
        // The count is left for the other buttons of this frame.
        return CurMouseHit == 1 ? 1 : 0;
    }
    platform::drawImage(image, static_cast<float>(x), static_cast<float>(y), frame);
    return 0;
}

int OkButton(Game& game, int x, int y) {
    // White leaves the image's colours unchanged; a grey left over from earlier text would darken
    // it.
    game.SetGrey(255);
    return game.ImageButton(game.ImgOK, 0, x, y);
}

void Dial(Game& game, int& value, int step, int count, double x, std::string (*shown)(int)) {
    game.SetGrey(255);
    // Cells 0 and 1 are the up arrow's normal and hover looks, cells 2 and 3 the down arrow's.
    if (game.ImageButton(game.ImgArrows, 0, Int(x), Int(Frac(ScreenHeight, 0.7f))))
        value = (value + step + count) % count;
    // Adding count keeps the remainder from going negative: 0 - 1 + 25 gives 24, so the dial
    // wraps. This needs a value of 0 or more and a step no larger than count.
    if (game.ImageButton(game.ImgArrows, 2, Int(x), Int(Frac(ScreenHeight, 0.9f))))
        value = (value - step + count) % count;
    platform::setFont(game.Fonts[2]);
    game.SetGrey(0);
    game.DrawTextCentered(shown(value), Pos(x), Pos(Frac(ScreenHeight, 0.8f)));
}

void MakeWheels(std::vector<int>& wheels, int count) {
    // Wheels already filled are left alone, so calling this every frame does not undo the player's
    // settings.
    if (!wheels.empty()) return;
    wheels.resize(count);
    for (int& v : wheels) v = platform::rand(0, WheelLetters - 1);
}

std::string WheelWord(const std::vector<int>& wheels) {
    std::string word;
    // 65 is the code of "A", so wheels 0, 17, 19 spell "ART".
    for (int v : wheels) word += platform::chr(65 + v);
    return word;
}

std::optional<std::string> WheelRow(Game& game, std::vector<int>& wheels, const WheelRowLayout& layout) {
    // wheels must hold at least layout.count entries. The dials run before the OK button, so the
    // word returned includes a step made in this frame.
    for (int i = 0; i < layout.count; ++i)
        Dial(game, wheels[i], 1, WheelLetters, layout.firstCentre + 64 * i,
             [](int v) { return platform::chr(65 + v); });
    if (!OkButton(game, layout.okX, layout.okY)) return std::nullopt;
    return platform::toLower(WheelWord(wheels));
}

void TileRow(Game& game, std::vector<std::string>& tiles, int& selected, int* otherSelected, int x0,
             int y) {
    // selected is either -1 for none or an index into tiles.
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        const int x = x0 + 32 * i;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (game.MouseInRect(x - 15, y - 15, 32, 32)) {
            // The hover mark sits one pixel higher than the selection mark.
            platform::setColor(230, 230, 0);
            platform::drawRect(fx - 15, fy - 16, 32, 32);
            // Any number of presses in the frame acts as one click here.
            if (game.CurMouseHit != 0) {
                if (otherSelected) *otherSelected = -1;
                if (selected == -1) {
                    selected = i;
                } else {
                    // A click on the selected tile swaps it with itself: a plain deselect.
                    std::swap(tiles[i], tiles[selected]);
                    selected = -1;
                }
            }
        } else if (i == selected) {
            platform::setColor(0, 230, 230);
            platform::drawRect(fx - 15, fy - 15, 32, 32);
        }
        game.SetGrey(0);
        game.DrawFrame(fx, fy, 32, 32);
        game.DrawTextCentered(tiles[i], fx, fy);
    }
}

std::vector<std::string> Tiles(const std::string& text) {
    std::vector<std::string> tiles;
    // One tile per byte, so the text must use single-byte characters only.
    for (char c : text) tiles.emplace_back(1, c);
    return tiles;
}

std::string Joined(const std::vector<std::string>& tiles) {
    std::string s;
    for (const std::string& t : tiles) s += t;
    return s;
}

void CentredLines(Game& game, std::span<const TextLine> lines, float x) {
    for (const TextLine& line : lines) game.DrawTextCentered(line.text, x, Pos(Frac(ScreenHeight, line.fy)));
}

} // namespace riddle
