// The graphics window and presenting frames.
#pragma once

namespace platform {

// Opens the window (depth 0: windowed). On failure: one line on stderr and
// endProgram(1). The refresh rate sets the pace of default synchronisation.
void openWindow(int width, int height, int depth = 0, int hertz = 60, int flags = 0);
bool windowOpen();
int windowWidth();
int windowHeight();

// sync -1: default synchronisation (keeps the window's own schedule at its rate);
// sync 0: present at once. A frame that draws what the screen already shows (only
// 2D, from its cls on) costs no GL work and is not presented again; the wait stays.
void flip(int sync = -1);

} // namespace platform
