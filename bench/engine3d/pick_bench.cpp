// One frame's worth of camera picks: 26 picks (one per ball) against 26 balls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine3d/engine3d.h"
#include "engine3d/inspect.h"
#include "platform/headless.h"

using namespace engine3d;

// Times cameraPick over a scene of balls, flattened spheres and cubes set up on the headless
// platform. Before the timed loop it collects one screen point per pickable ball by projecting the
// ball's position through the camera, so the loop holds little beyond the picks and the hit count.
// The camera must therefore be in place before the points are taken.
static void BM_TwentySixPicksAgainstTwentySixBalls(benchmark::State& state) {
    platform::headless::reset();
    resetScene();
    graphics3D(1000, 700, 0, 2, 60);
    Entity pivot = createPivot();
    Entity camera = createCamera(pivot);
    positionEntity(camera, 0, 0, -14);
    for (int i = 0; i < 5; ++i) createCube(); // the room is in the scene too
    for (int i = 0; i < 26; ++i) {
        Entity ball = createSphere(16);
        positionEntity(ball, static_cast<float>(i % 7) * 2.5f - 7.5f, static_cast<float>(i / 7) * 3 - 4.5f,
                       static_cast<float>(i % 5) - 2);
        scaleEntity(ball, 1, 1, 1);
        entityPickMode(ball, PICK_SPHERE, true);
        entityRadius(ball, 1, 1);
        Entity shade = createSphere(8);
        scaleEntity(shade, 1.5f, 0, 1.5f);
    }
    // The mouse over each ball in turn, a little off its centre.
    std::vector<std::pair<float, float>> points;
    for (const Entity& e : sceneEntities()) {
        const EntityInfo info = inspectEntity(e);
        // Only the balls were given this pick mode, so the cubes and discs yield no point.
        if (info.pickMode != PICK_SPHERE) continue;
        float wx = 0, wy = 0;
        cameraProject(camera, info.globalPosition, wx, wy);
        points.emplace_back(wx + 5, wy - 5);
    }
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [px, py] : points) {
            Entity e = cameraPick(camera, px, py);
            // Any entity returned counts, even another ball in front of the one aimed at.
            hits += e ? 1 : 0;
            benchmark::DoNotOptimize(e);
        }
    }
    state.counters["hits_per_frame"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    resetScene();
}
BENCHMARK(BM_TwentySixPicksAgainstTwentySixBalls)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
