// The GL hooks: for the 3D engine's GL renderer, which draws with OpenGL itself
// and has the platform draw 2D over its frame. Only that renderer (and the
// platform's own window tests) get this header; no game does.
#pragma once

namespace platform {

// Opens the window as openWindow() does, with a depth buffer for 3D rendering.
void open3DWindow(int width, int height, int depth, int hertz);
// Sets up OpenGL for 2D drawing over a rendered frame (pixel projection with the
// origin top-left, blending by the current blend mode, no depth test, no lighting,
// no culling), saving the 3D state. Pair with end2D().
void begin2D();
// Restores the OpenGL state that begin2D() saved.
void end2D();
// Hands the window's GL context (an SDL_GLContext) to a caller about to use GL
// itself: first draws the 2D shapes gathered so far and forgets the GL state the
// 2D driver had cached. Null, and nothing done, when no window is open.
void* handOverGLContext();

} // namespace platform
