// A frame of 1000 image cells and 100 texts against an empty clear-and-present frame,
// both measured in the same run. Needs a display (xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Scene {
    platform::Image cells;
    platform::Font font;
    Scene() {
        // A strip of 8 cells of 32 x 32 made in memory.
        auto pix = std::make_shared<platform::PixmapData>();
        pix->width = 256;
        pix->height = 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 256; ++x)
                pix->rgba.insert(pix->rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 8),
                                                   static_cast<std::uint8_t>((x / 32) * 30), 255});
        platform::Image whole = platform::imageFromPixmap(pix);
        cells = whole; // drawn as frame 0 of one picture; the cell cut is the loader's job
        for (const char* p : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                              "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"})
            if (std::filesystem::exists(p)) font = platform::loadFont(p, 18);
    }
};

Scene& scene() {
    static bool opened = false;
    if (!opened) {
        platform::openWindow(720, 340, 0, 60);
        opened = true;
    }
    static Scene s;
    return s;
}

void emptyFrame() {
    platform::cls();
    platform::flip(0);
    glFinish();
}

void fullFrame(Scene& s) {
    platform::cls();
    platform::setBlend(platform::ALPHABLEND);
    for (int i = 0; i < 1000; ++i)
        platform::drawImage(s.cells, static_cast<float>((i * 37) % 690), static_cast<float>((i * 53) % 310), 0);
    platform::setFont(s.font);
    for (int i = 0; i < 100; ++i)
        platform::drawText("Rätselspiel " + std::to_string(i), static_cast<float>((i * 71) % 600), static_cast<float>((i * 29) % 320));
    platform::flip(0);
    glFinish();
}

void EmptyFrame(benchmark::State& state) {
    scene();
    for (auto _ : state) emptyFrame();
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

void Frame1000CellsAnd100Texts(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) fullFrame(s);
}
BENCHMARK(Frame1000CellsAnd100Texts)->Unit(benchmark::kMicrosecond);

// Both kinds interleaved in one run, so the ratio is not skewed by drift.
void FrameRatio(benchmark::State& state) {
    Scene& s = scene();
    constexpr int kFrames = 100;
    for (auto _ : state) {
        double empty = 0, full = 0;
        for (int i = 0; i < kFrames; ++i) {
            double t0 = now();
            emptyFrame();
            double t1 = now();
            fullFrame(s);
            double t2 = now();
            empty += t1 - t0;
            full += t2 - t1;
        }
        state.counters["empty_frame_us"] = empty / kFrames * 1e6;
        state.counters["full_frame_us"] = full / kFrames * 1e6;
        state.counters["ratio"] = full / empty;
    }
}
BENCHMARK(FrameRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Default synchronisation keeps the window's own 60 Hz schedule, whatever the driver does.
void FlipDefaultSyncPacing(benchmark::State& state) {
    scene();
    constexpr int kFrames = 120;
    for (auto _ : state) {
        platform::flip(-1);
        const double t0 = now();
        for (int i = 0; i < kFrames; ++i) {
            platform::cls();
            platform::flip(-1);
        }
        const double mean = (now() - t0) / kFrames;
        state.counters["mean_period_ms"] = mean * 1e3;
        state.counters["period_error_pct"] = (mean - 1.0 / 60.0) / (1.0 / 60.0) * 100.0;
    }
}
BENCHMARK(FlipDefaultSyncPacing)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
