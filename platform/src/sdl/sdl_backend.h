// What the SDL window code and the OpenGL 2D driver share.
#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace platform::sdl {

// Sets the GL state the 2D driver draws with (projection, viewport, blending).
void setup2D(int width, int height);
// Forgets the cached GL state, after someone else (the 3D engine) has drawn.
void invalidateCache();
// Draws the 2D shapes gathered so far; before presenting, reading back or handing GL on.
void flush2D();
// Drops gathered shapes unseen: their context is going.
void discard2D();
// Draw calls the 2D driver has issued so far (for tests).
std::uint64_t drawCallCount();
// Counts up with each GL context, so textures of a closed context are not freed twice.
std::uint64_t contextGeneration();
bool contextAlive();
// The open window; null when none.
SDL_Window* window();

// Keeps a copy of the frame about to be presented: the picture a message box stands over.
void keepPresentedFrame(int width, int height);
// Every event passes here; an open message box takes what concerns it.
void messageBoxEvent(const SDL_Event& e);

} // namespace platform::sdl
