// Hit counters: the backends count events, each query hands the count over and resets it.
#include "platform/input.h"

#include <array>
#include <climits>

#include "internal.h"

namespace platform {

namespace {
struct InputState {
    int mouseX = 0, mouseY = 0;
    std::array<int, 4> mouseHits{};
    std::array<int, 256> keyHits{};
    bool closeRequest = false;
};
InputState g_input;
// A message box is open: what the player does goes to the box, not to the game.
bool g_modal = false;

// Counts stay exact up to the int range and stop there.
void addClamped(int& counter, int count) {
    if (count <= 0) return;
    counter = count > INT_MAX - counter ? INT_MAX : counter + count;
}

int take(int& counter) {
    const int n = counter;
    counter = 0;
    return n;
}
} // namespace

namespace detail {
void addMouseHit(int button, int count) {
    if (g_modal) return;
    if (button >= 1 && button <= 3) addClamped(g_input.mouseHits[static_cast<std::size_t>(button)], count);
}
void addKeyHit(int key, int count) {
    if (g_modal) return;
    if (key >= 0 && key < 256) addClamped(g_input.keyHits[static_cast<std::size_t>(key)], count);
}
void setMousePosition(int x, int y) {
    if (g_modal) return;
    g_input.mouseX = x;
    g_input.mouseY = y;
}
void setCloseRequest() { g_input.closeRequest = true; }
bool closePending() { return g_input.closeRequest; }
void beginModal() { g_modal = true; }
void endModal() { g_modal = false; }
void resetInput() {
    g_input = InputState{};
    g_modal = false;
}
int storedMouseX() { return g_input.mouseX; }
int storedMouseY() { return g_input.mouseY; }
} // namespace detail

int mouseX() {
    detail::pumpEvents();
    return g_input.mouseX;
}

int mouseY() {
    detail::pumpEvents();
    return g_input.mouseY;
}

int mouseHit(int button) {
    detail::pumpEvents();
    if (button < 1 || button > 3) return 0;
    return take(g_input.mouseHits[static_cast<std::size_t>(button)]);
}

int keyHit(int key) {
    detail::pumpEvents();
    if (key < 0 || key >= 256) return 0;
    return take(g_input.keyHits[static_cast<std::size_t>(key)]);
}

bool closeRequested() {
    detail::pumpEvents();
    const bool r = g_input.closeRequest;
    g_input.closeRequest = false;
    return r;
}

} // namespace platform
