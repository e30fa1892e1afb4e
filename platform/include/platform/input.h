// Polled input. Events are pumped on every query, on flip and while waiting.
#pragma once

namespace platform {

constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 3;
constexpr int KEY_ESCAPE = 27;

int mouseX();
int mouseY();
// Presses of a mouse button since the last query of that button; the query resets it.
int mouseHit(int button);
// Hits of a key code since the last query of that key; the query resets it.
int keyHit(int key);
// Whether closing the window was requested since the last query; the query clears it.
bool closeRequested();

} // namespace platform
