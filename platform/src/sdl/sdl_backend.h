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
// Draws the 2D shapes gathered so far; before reading back or handing GL on.
void flush2D();
// The same, when other code is about to draw with GL in this frame.
void otherGL();
// Drops gathered shapes and kept pictures unseen: their context is going.
void discard2D();
// A new context for a window, with or without a depth buffer.
void windowOpened(bool depthBuffer);
// The next frame is presented even when it equals the one on screen.
void requestRepaint();
// Draws what the frame needs before its present; false when it equals the frame
// on screen and nothing asked for a repaint: then it needs no present either.
bool finishFrame();
// Vertices the 2D driver has sent to GL so far (for tests).
std::uint64_t verticesDrawn();
// Frames presented and frames left out as equal to the screen (for tests).
std::uint64_t presentCount();
std::uint64_t skippedCount();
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
