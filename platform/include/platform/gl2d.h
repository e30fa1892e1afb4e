// Hooks for the 3D engine, which renders with OpenGL itself and draws 2D over its frame.
// Games do not call these.
#pragma once

namespace platform {

// Sets up OpenGL for 2D drawing over a rendered frame (pixel projection with the
// origin top-left, blending by the current blend mode, no depth test, no lighting,
// no culling), saving the 3D state. Pair with end2D().
void begin2D();
// Restores the OpenGL state that begin2D() saved.
void end2D();
// The SDL_GLContext of the open window; null when none (and headless).
void* glContext();

} // namespace platform
