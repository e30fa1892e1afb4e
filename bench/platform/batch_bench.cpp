// 12 000 cells of a 16-cell strip per frame, each with its own cell and rotation:
// one drawImage call each against one drawImageBatch. A frame is clear, draw,
// present and glFinish, so the time is the GL's too. Needs a display (xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "../../platform/tests/test_support.h"

namespace {

struct Scene {
    platform::Image strip;
    std::vector<platform::ImageInstance> instances;
    Scene() {
        // 16 cells of 32 x 32: blobs on black, so masking and filtering do real work.
        std::vector<testsupport::Rgba> pix;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16 * 32; ++x) {
                const int cx = x % 32 - 16, cy = y - 16, cell = x / 32;
                const bool in = cx * cx + cy * cy < 14 * 14 - (cell * 7 * (cx + cy)) % 60;
                const unsigned char v = in ? 255 : 0;
                pix.push_back({v, v, v, 255});
            }
        const auto path = std::filesystem::temp_directory_path() / "batch-bench-strip.png";
        testsupport::writePng(path.string(), 16 * 32, 32, pix);
        strip = platform::loadAnimImage(path.string(), 32, 32, 0, 16);
        std::filesystem::remove(path);
        platform::midHandleImage(strip);
        for (int i = 0; i < 12000; ++i)
            instances.push_back({static_cast<float>(std::rand() % 800), static_cast<float>(std::rand() % 600),
                                 std::rand() % 16, static_cast<float>(std::rand() % 360)});
    }
};

Scene& scene() {
    static bool opened = false;
    if (!opened) {
        platform::openWindow(800, 600, 0, 60);
        opened = true;
    }
    static Scene s;
    return s;
}

void frame(benchmark::State& state, bool batched) {
    Scene& s = scene();
    if (!s.strip) {
        state.SkipWithError("strip image not made");
        return;
    }
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::span<const platform::ImageInstance> list(s.instances.data(), count);
    platform::setColor(40, 40, 200);
    for (auto _ : state) {
        platform::cls();
        if (batched) {
            platform::drawImageBatch(s.strip, list);
        } else {
            for (const auto& in : list) {
                platform::setRotation(in.rotation);
                platform::drawImage(s.strip, in.x, in.y, in.frame);
            }
            platform::setRotation(0);
        }
        platform::flip(0);
        glFinish();
    }
    state.counters["images"] = static_cast<double>(count);
}

void SingleDraws(benchmark::State& state) { frame(state, false); }
void Batch(benchmark::State& state) { frame(state, true); }
BENCHMARK(SingleDraws)->Arg(3000)->Arg(12000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Batch)->Arg(3000)->Arg(12000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
