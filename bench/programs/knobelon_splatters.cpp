// knobelon's level 1 frame with 0 and with 12 000 splatters. The splatters come
// from 2 000 left presses, one per frame, through the game's own frame pass, as
// a player would throw them. The frame timer is swapped for a fast one so each
// iteration is one whole frame (drawing and present) without the 60 Hz wait.
// A frame equal to the one on screen is left out by the platform, so in the timed
// frames the mouse moves a pixel each frame (the cursor is part of the frame), or,
// with moving 0, stands still.
// Runs from a copy of knobelon's folder (it reads Data/gfx/ and writes FORTSCHRITT).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game.h"
#include "splatter.h"

namespace {

constexpr int Presses = 2000;
riddle::Game* game = nullptr;

void Press(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// Where press n lands: spread over the level above the boxes as a player
// would throw them, or all on one spot (the worst case for a tiled rasteriser).
void PressAt(int n, bool spread, int& x, int& y) {
    if (!spread) {
        x = 360;
        y = 150;
        return;
    }
    // A fixed walk over a 640 x 260 area, so every run throws the same pattern.
    x = 40 + (n * 97) % 640;
    y = 30 + (n * 61) % 260;
}

void Level1Frame(benchmark::State& state) {
    const std::size_t want = static_cast<std::size_t>(state.range(0));
    const bool spread = state.range(1) != 0;
    static int filledSpread = -1;
    if (want == 0 || filledSpread != static_cast<int>(spread)) game->SplatterList.clear();
    filledSpread = static_cast<int>(spread);
    for (int n = 0; game->SplatterList.size() < want; ++n) {
        int x = 0, y = 0;
        PressAt(n, spread, x, y);
        Press(x, y);
        game->FramePass();
    }
    if (game->SplatterList.size() != want) {
        state.SkipWithError("level 1 did not make six splatters per press");
        return;
    }
    const bool moving = state.range(2) != 0;
    int step = 0;
    for (auto _ : state) {
        if (moving) Move(600 + (++step & 1), 120);
        game->FramePass();
    }
}
BENCHMARK(Level1Frame)
    ->ArgNames({"splatters", "spread", "moving"})
    ->Args({0, 1, 1})
    ->Args({6 * Presses, 1, 1})
    ->Args({6 * Presses, 0, 1})
    ->Args({6 * Presses, 1, 0})
   ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    riddle::Game g;
    game = &g;
    return platform::run(argc, argv, [&] {
        g.StartUp();
        g.GameState = 1;
        g.Level = 1;
        g.FrameTimer = platform::createTimer(1e6);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
