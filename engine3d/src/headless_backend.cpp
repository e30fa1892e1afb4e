// The headless engine target: the window is the platform's (headless) one and
// a rendered frame is only counted and remembered, so tests can look at it.
#include "platform/window.h"
#include "scene.h"

namespace engine3d {

void graphics3D(int width, int height, int depth, int mode, int hertz) {
    detail::scene().windowWidth = width;
    detail::scene().windowHeight = height;
    platform::openWindow(width, height, detail::windowDepth(depth, mode), hertz);
}

void renderWorld() {
    std::vector<detail::DrawItem> all;
    for (auto* camera : detail::sceneCameras()) {
        auto items = detail::buildDrawList(*camera);
        all.insert(all.end(), items.begin(), items.end());
    }
    detail::recordFrame(all);
}

void begin2D() {}
void end2D() {}

} // namespace engine3d
