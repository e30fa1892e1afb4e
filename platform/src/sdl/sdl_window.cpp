// The real backend: SDL2 window with an OpenGL context, events, clock, system services.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "../internal.h"
#include "platform/app.h"
#include "platform/gl_hooks.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sdl_backend.h"

namespace platform {

namespace {
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0, hertz = 60;
    std::int64_t nextPresent = 0; // own schedule of default synchronisation
    std::uint64_t generation = 0;
    bool videoStarted = false;
};
WindowState g;

// Our key codes are the classic virtual-key codes (27 Escape, 13 Return, 65 A ...).
int keyCodeOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN: return 13;
    case SDLK_KP_ENTER: return 13;
    case SDLK_SPACE: return 32;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_HOME: return 36;
    case SDLK_END: return 35;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_KP_0: return 96;
    case SDLK_LSHIFT: return 160;
    case SDLK_RSHIFT: return 161;
    case SDLK_LCTRL: return 162;
    case SDLK_RCTRL: return 163;
    case SDLK_LALT: return 164;
    case SDLK_RALT: return 165;
    default: return -1;
    }
}

int buttonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE;
    default: return 0;
    }
}

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepAbsolute(std::int64_t when) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(when / 1000000000);
    ts.tv_nsec = static_cast<long>(when % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// The terminal that started us went away: a close request, so the game ends as on a close.
volatile sig_atomic_t g_hangUp = 0;
void onHangUp(int) { g_hangUp = 1; }

int onDisplayLost(Display*) { detail::displayLost(); }

// Every event is taken as it arrives, so no queue limit can drop a close request
// or a hit; none is queued.
int SDLCALL takeEvent(void*, SDL_Event* e) {
    switch (e->type) {
    case SDL_QUIT: detail::setCloseRequest(); break;
    case SDL_WINDOWEVENT:
        switch (e->window.event) {
        case SDL_WINDOWEVENT_CLOSE: detail::setCloseRequest(); break;
        // What the screen shows may be lost or stale: the next frame is presented.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_TAKE_FOCUS: sdl::requestRepaint(); break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION: detail::setMousePosition(e->motion.x, e->motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
        detail::setMousePosition(e->button.x, e->button.y);
        if (int b = buttonOf(e->button.button)) detail::addMouseHit(b, 1);
        break;
    case SDL_KEYDOWN:
        if (!e->key.repeat) {
            const int k = keyCodeOf(e->key.keysym.sym);
            if (k >= 0) detail::addKeyHit(k, 1);
        }
        break;
    default: break;
    }
    sdl::messageBoxEvent(*e);
    return 0;
}

void watchTheEnd() {
    SDL_SetEventFilter(takeEvent, nullptr);
    struct sigaction sa{};
    sa.sa_handler = onHangUp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onDisplayLost);
}

bool startVideo() {
    if (g.videoStarted) return true;
    // Unless the user chose a driver, the window goes to the desktop's display
    // server, never silently to SDL's invisible offscreen or dummy drivers.
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_getenv("DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        else if (SDL_getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        else {
            std::cerr << "window: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
            endProgram(1);
        }
    }
    // A display server under load now and then refuses a connection: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            g.videoStarted = true;
            watchTheEnd();
            return true;
        }
        SDL_Delay(100u << attempt);
    }
    return false;
}

[[noreturn]] void windowFailed(const char* what) {
    std::cerr << "window: " << what << ": " << SDL_GetError() << "\n";
    detail::closeWindow();
    endProgram(1);
}
} // namespace

namespace detail {

std::int64_t nowNs() { return monotonicNs(); }

void sleepUntilNs(std::int64_t when) {
    // Sleep in slices so events keep being read during long waits.
    constexpr std::int64_t slice = 20'000'000;
    for (;;) {
        const std::int64_t now = monotonicNs();
        if (now >= when) break;
        sleepAbsolute(when - now > slice ? now + slice : when);
        pumpEvents();
    }
}

void pumpEvents() {
    if (!g.videoStarted) return;
    // The event filter takes each event as it arrives.
    SDL_PumpEvents();
    if (g_hangUp) {
        g_hangUp = 0;
        setCloseRequest();
    }
}

void afterWait() {}

void closeWindow() {
    if (g.context) {
        sdl::discard2D();
        SDL_GL_DeleteContext(g.context);
        g.context = nullptr;
    }
    if (g.window) {
        SDL_DestroyWindow(g.window);
        g.window = nullptr;
    }
    g.width = g.height = 0;
}

void titleChanged() {
    if (g.window) SDL_SetWindowTitle(g.window, appTitle().c_str());
}

} // namespace detail

namespace sdl {
std::uint64_t contextGeneration() { return g.generation; }
bool contextAlive() { return g.context != nullptr; }
} // namespace sdl

namespace {
void openGLWindow(int width, int height, int depth, int hertz, bool depthBuffer) {
    detail::closeWindow();
    if (width <= 0 || height <= 0) {
        std::cerr << "window: cannot open a window of " << width << " x " << height << "\n";
        endProgram(1);
    }
    if (!startVideo()) windowFailed("cannot start video");
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Only 3D needs a depth buffer; a 2D window would clear one every frame for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (depth != 0) flags |= SDL_WINDOW_FULLSCREEN;
    g.window = SDL_CreateWindow(appTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!g.window) windowFailed("cannot open");
    g.context = SDL_GL_CreateContext(g.window);
    if (!g.context) windowFailed("no OpenGL context");
    SDL_GL_MakeCurrent(g.window, g.context);
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW built for GLX reports a missing GLX display under EGL; the GL entry points still load.
    if (glew != GLEW_OK && glew != 4 /* GLEW_ERROR_NO_GLX_DISPLAY */) {
        std::cerr << "window: OpenGL functions cannot be loaded: "
                  << reinterpret_cast<const char*>(glewGetErrorString(glew)) << "\n";
        detail::closeWindow();
        endProgram(1);
    }
    // Our own schedule paces default synchronisation, not the driver's vsync.
    SDL_GL_SetSwapInterval(0);
    ++g.generation;
    g.width = width;
    g.height = height;
    g.hertz = hertz > 0 ? hertz : 60;
    g.nextPresent = 0;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    detail::setMousePosition(mx, my);
    sdl::setup2D(width, height);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    sdl::windowOpened(depthBits > 0);
    const auto& s = detail::drawState();
    glClearColor(s.clearR / 255.0f, s.clearG / 255.0f, s.clearB / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | (depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    detail::pumpEvents();
}
} // namespace

void openWindow(int width, int height, int depth, int hertz, int) {
    openGLWindow(width, height, depth, hertz, false);
}

void open3DWindow(int width, int height, int depth, int hertz) { openGLWindow(width, height, depth, hertz, true); }

bool windowOpen() { return g.window != nullptr; }
int windowWidth() { return g.width; }
int windowHeight() { return g.height; }

void flip(int sync) {
    if (!g.window) {
        detail::pumpEvents();
        return;
    }
    const bool changed = sdl::finishFrame();
    if (sync != 0) {
        const std::int64_t period = 1000000000 / g.hertz;
        const std::int64_t now = monotonicNs();
        if (g.nextPresent == 0 || now - g.nextPresent > period) {
            g.nextPresent = now; // late by more than a slot: start the schedule anew, no catch-up
        } else {
            detail::sleepUntilNs(g.nextPresent);
        }
        g.nextPresent += period;
    }
    // A frame equal to the one on screen is not presented again; the pace stays.
    if (changed) {
        sdl::keepPresentedFrame(g.width, g.height);
        SDL_GL_SwapWindow(g.window);
    }
    detail::pumpEvents();
}

void setMouseVisible(bool visible) {
    if (startVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void moveMouse(int x, int y) {
    if (g.window) SDL_WarpMouseInWindow(g.window, x, y);
    detail::setMousePosition(x, y);
}

SDL_Window* sdl::window() { return g.window; }

void* handOverGLContext() {
    // Whoever asks is about to use GL itself: what 2D has gathered goes first, and
    // the GL state it leaves is not ours to trust.
    if (g.context) {
        sdl::otherGL();
        sdl::invalidateCache();
    }
    return g.context;
}

} // namespace platform
