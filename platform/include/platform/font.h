// Image fonts: TrueType fonts rasterised once into glyph images, and a built-in font.
#pragma once
#include <memory>
#include <string>

namespace platform {

enum FontStyle { BOLDFONT = 1, ITALICFONT = 2, SMOOTHFONT = 4 };

struct FontData;
using Font = std::shared_ptr<FontData>;

// Null and one line on stderr naming the file when it cannot be loaded.
Font loadFont(const std::string& path, int pixelSize, int style = SMOOTHFONT);
// Makes a font current; null makes the built-in font current.
void setFont(const Font& font);
Font getFont(); // null while the built-in font is current

// At scale 1 in the current font: width of the text in whole pixels, and the line height.
int textWidth(const std::string& text);
int textHeight(const std::string& text);

// The file of a font family ("Arial"): with "windir" set, "<windir>/fonts/<family>.ttf";
// else fontconfig's best match for the family. "" when there is none.
std::string systemFontPath(const std::string& family);

} // namespace platform
