// System services: the pointer and the modal message box.
#pragma once
#include <string>

namespace platform {

void setMouseVisible(bool visible);
// Moves the pointer to window coordinates.
void moveMouse(int x, int y);
// Modal message box: information sign (or error sign when serious), one OK button,
// the application title as caption, "\n" as line breaks. Returns when it is closed.
void notify(const std::string& text, bool serious = false);

} // namespace platform
