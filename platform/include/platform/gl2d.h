// Hooks for the 3D engine, which renders with OpenGL itself and draws 2D over its frame.
// Games do not call these.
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
// The SDL_GLContext and SDL_Window* of the open window; null when none (and headless).
void* glContext();
void* sdlWindow();

} // namespace platform
