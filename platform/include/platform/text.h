// String helpers the games use. Strings are UTF-8.
#pragma once
#include <string>

namespace platform {

// The one-character text of a Unicode code point.
std::string chr(int code);
// Lower case, German letters (Ä Ö Ü) included.
std::string toLower(const std::string& text);

} // namespace platform
