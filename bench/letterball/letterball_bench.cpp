// fangolino in a real window: one frame of the 26-ball level (26 picks, the
// balls' flight, contacts, walls, rendering) against a frame of the empty room,
// and the start-up until the start screen is presented. Presenting is done
// without waiting for the display, so the numbers are the game's own work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "game.h"

namespace {

letterball::Game* game = nullptr;
bool started = false;

using Clock = std::chrono::steady_clock;

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        // Once only: the window can be opened once per process.
        auto t0 = Clock::now();
        platform::seedRnd(1);
        game->FrameTimer = platform::createTimer(60);
        platform::setAppTitle("Fangolino");
        game->OpenWindow();
        game->BuildRoom();
        game->LoadTitleFont();
        game->ShowStartScreen();
        auto t1 = Clock::now();
        state.counters["start_screen_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        game->LoadData();
        game->MakeLetterTextures();
        game->Balls.clear();
        game->Balls.resize(letterball::Game::MaxBalls);
        game->FirstLevel = 0;
        started = true;
    }
}
BENCHMARK(StartUp)->Iterations(1)->Unit(benchmark::kMillisecond);

// A level of n balls, placed, fully faded in, the mouse over the room's middle.
void MakeLevel(int n) {
    game->FreeBalls();
    game->BallCount = n;
    game->NextLetter = 0;
    if (n > 0) game->CreateAndPlaceBalls();
    for (int i = 0; i < n; ++i) engine3d::entityAlpha(game->Balls[i]->Entity, 1.0f);
}

void Frame(benchmark::State& state) {
    if (!started) {
        state.SkipWithError("no window");
        return;
    }
    MakeLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game->FrameWork();
        platform::flip(0);
    }
}
BENCHMARK(Frame)->Arg(0)->Arg(26)->Unit(benchmark::kMicrosecond);

// Both frames interleaved, so the ratio is taken under the same conditions.
void FrameRatio(benchmark::State& state) {
    if (!started) {
        state.SkipWithError("no window");
        return;
    }
    double empty = 0, full = 0;
    for (auto _ : state) {
        MakeLevel(0);
        auto t0 = Clock::now();
        game->FrameWork();
        platform::flip(0);
        auto t1 = Clock::now();
        state.PauseTiming();
        MakeLevel(26);
        state.ResumeTiming();
        auto t2 = Clock::now();
        game->FrameWork();
        platform::flip(0);
        auto t3 = Clock::now();
        empty += std::chrono::duration<double, std::micro>(t1 - t0).count();
        full += std::chrono::duration<double, std::micro>(t3 - t2).count();
    }
    state.counters["empty_us"] = empty / state.iterations();
    state.counters["balls26_us"] = full / state.iterations();
    state.counters["ratio"] = empty > 0 ? full / empty : 0;
}
BENCHMARK(FrameRatio)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    letterball::Game g;
    game = &g;
    return platform::run(argc, argv, [&] {
        if (chdir(FANGOLINO_DIR) != 0) std::fprintf(stderr, "%s: cannot change into it\n", FANGOLINO_DIR);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
