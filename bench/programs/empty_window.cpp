// The baseline: an SDL2/OpenGL window that only clears and presents at 60 Hz,
// paced like the platform's flip (sleep until the next 1/60 s slot of its own
// schedule, no catch-up when late). Ends on the close request (also SIGTERM).
// Usage: empty_window [WIDTH HEIGHT]
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Opens a window and repeats clear, wait and swap until a close event arrives. Each swap has a due
// time on the monotonic clock; the loop sleeps towards it in slices, emptying the event queue
// after each slice and again after the swap. A close request travels back as a false return value
// and ends the loop once the current frame has been presented.
std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepAbsolute(std::int64_t when) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(when / 1000000000);
    ts.tv_nsec = static_cast<long>(when % 1000000000);
    // The deadline is absolute, so a sleep cut short by a signal can restart with the same value
    // and not run longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Empties the whole queue even after a close event, and returns false if one was among the events.
bool pump() {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
    return open;
}

// Sleeps in 20 ms slices, reading events between, as the platform does.
bool sleepUntil(std::int64_t when) {
    constexpr std::int64_t slice = 20'000'000;
    bool open = true;
    for (;;) {
        const std::int64_t now = monotonicNs();
        if (now >= when) break;
        sleepAbsolute(when - now > slice ? now + slice : when);
        // pump() stands first so that events are still read once open is false.
        open = pump() && open;
    }
    return open;
}

} // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 480;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("Empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    // The loop's own sleep sets the pace, so the swap is asked not to wait for the display as
    // well.
    SDL_GL_SetSwapInterval(0);
    glClearColor(1, 1, 1, 1);
    const std::int64_t period = 1000000000 / 60;
    std::int64_t next = 0;
    bool open = true;
    while (open) {
        glClear(GL_COLOR_BUFFER_BIT);
        const std::int64_t now = monotonicNs();
        // The first frame goes out without a sleep. Being more than one period late restarts the
        // schedule from now: 30 ms late drops the missed slots, while 10 ms late keeps the old
        // schedule and returns from sleepUntil at once.
        if (next == 0 || now - next > period)
            next = now;
        else
            open = sleepUntil(next);
        next += period;
        SDL_GL_SwapWindow(window);
        open = pump() && open;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
