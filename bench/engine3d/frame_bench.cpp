// A frame of the room with 26 textured balls and their 26 shadow discs at
// 1000 x 700, timed against an empty frame of the same run (glFinish included).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine3d/engine3d.h"
#include "engine3d/inspect.h"
#include "platform/window.h"

using namespace engine3d;

namespace {

// Compares the render time of a textured room scene with that of a scene holding just a camera.
// Each pass times the camera-only scene, resets, rebuilds the room with fresh checker textures,
// discards the time of its first render and keeps that of the second. The scene is global engine
// state, so both halves of a pass start from a reset. The sums gathered over the passes become the
// reported averages and their ratio.
Texture checkerTexture(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto pixmap = std::make_shared<platform::PixmapData>();
    pixmap->width = pixmap->height = size;
    pixmap->rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool dark = ((x / 16) + (y / 16)) % 2 != 0;
            std::uint8_t* p = &pixmap->rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = dark ? r / 2 : r;
            p[1] = dark ? g / 2 : g;
            p[2] = dark ? b / 2 : b;
            p[3] = 255;
        }
    return loadTextureFromPixmap(pixmap, TEXTURE_COLOR);
}

void buildRoom() {
    Entity pivot = createPivot();
    Entity camera = createCamera(pivot);
    positionEntity(camera, 0, 0, -14);
    Entity light = createLight(LIGHT_DIRECTIONAL);
    rotateEntity(light, 75, 15, 0);
    Texture bricks = checkerTexture(256, 180, 90, 60), floor = checkerTexture(256, 150, 150, 150),
            top = checkerTexture(256, 200, 200, 220);
    scaleTexture(bricks, 0.2f, 0.2f);
    scaleTexture(floor, 0.15f, 0.15f);
    // A zero scale flattens the cube to a sheet: floor and top in y, the sides in x, the back in
    // z. The side towards the camera at z -14 has no panel, which leaves the view open.
    struct Panel {
        float sx, sy, sz, x, y, z;
        Texture tex;
    } panels[] = {{10, 0, 6, 0, -7, 0, floor}, {0, 7, 6, -10, 0, 0, bricks}, {10, 0, 6, 0, 7, 0, top},
                  {0, 7, 6, 10, 0, 0, bricks},  {10, 7, 0, 0, 0, 6, bricks}};
    for (const auto& p : panels) {
        Entity cube = createCube();
        scaleEntity(cube, p.sx, p.sy, p.sz);
        positionEntity(cube, p.x, p.y, p.z);
        entityTexture(cube, p.tex);
    }
    for (int i = 0; i < 26; ++i) {
        Texture letter = checkerTexture(200, static_cast<std::uint8_t>(100 + i * 5), 200, 255);
        scaleTexture(letter, 0.5f, 0.5f);
        Entity ball = createSphere(16);
        const float x = static_cast<float>(i % 7) * 2.5f - 7.5f, y = static_cast<float>(i / 7) * 3 - 4.5f,
                    z = static_cast<float>(i % 5) - 2;
        positionEntity(ball, x, y, z);
        entityTexture(ball, letter);
        entityShininess(ball, 1);
        Entity shade = createSphere(8);
        entityColor(shade, 0, 0, 0);
        // Slightly above the floor panel at y -7, so that the flat disc and the floor do not share
        // a plane.
        positionEntity(shade, x, -6.9f, z);
        scaleEntity(shade, 1.5f, 0, 1.5f);
        // The shadow weakens as its ball hangs higher: alpha is 0.075 for y -4.5 and 0.025 for y
        // -1.5.
        entityAlpha(shade, 0.1f - 0.1f * (y + 6) / 6);
    }
}

double frameMicros() {
    const auto t0 = std::chrono::steady_clock::now();
    renderWorld();
    // GL calls may return before the drawing is done; waiting here puts that work inside the
    // measured time.
    glFinish();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RoomFrameAgainstEmptyFrame(benchmark::State& state) {
    if (!platform::windowOpen()) graphics3D(1000, 700, 0, 2, 60);
    double empty = 0, room = 0;
    for (auto _ : state) {
        resetScene();
        Entity camera = createCamera();
        positionEntity(camera, 0, 0, -14);
        const double e = frameMicros();
        resetScene();
        buildRoom();
        frameMicros(); // textures are uploaded on the first frame they appear in
        const double r = frameMicros();
        empty += e;
        room += r;
        // Manual timing takes seconds, so 5000 us is passed as 0.005. The empty frame and the
        // first room frame stay out of the iteration's time.
        state.SetIterationTime(r / 1e6);
    }
    if (const char* dump = std::getenv("ENGINE3D_FRAME_DUMP")) {
        // Look at the frame: a binary PPM of the last room frame.
        const int w = platform::windowWidth(), h = platform::windowHeight();
        std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
        // Rows must be packed without padding to match the w * 3 stride used below; the default
        // alignment of 4 would pad a 1001-pixel row from 3003 to 3004 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        if (FILE* f = std::fopen(dump, "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", w, h);
            // GL returns the bottom row first and PPM wants the top row first, hence the downward
            // count.
            for (int y = h - 1; y >= 0; --y) std::fwrite(&px[static_cast<std::size_t>(y) * w * 3], 1, w * 3, f);
            std::fclose(f);
        }
    }
    state.counters["empty_frame_us"] = benchmark::Counter(empty, benchmark::Counter::kAvgIterations);
    state.counters["room_frame_us"] = benchmark::Counter(room, benchmark::Counter::kAvgIterations);
    state.counters["room_to_empty"] = empty > 0 ? room / empty : 0;
    resetScene();
}
BENCHMARK(BM_RoomFrameAgainstEmptyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
