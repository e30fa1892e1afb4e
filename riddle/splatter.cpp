#include "splatter.h"

#include <vector>

#include "game.h"

namespace riddle {

namespace {
// Kept from frame to frame so the batch is not reallocated every frame.
std::vector<platform::ImageInstance>& instances() {
    static std::vector<platform::ImageInstance> list;
    return list;
}
} // namespace

void TSplatter_lvl1::Create(Game& game, int x, int y) {
    auto splatter = std::make_shared<TSplatter_lvl1>();
    splatter->x = x;
    splatter->y = y;
    splatter->f = platform::rand(0, 15);
    splatter->r = platform::rand(0, 359);
    game.SplatterList.push_back(std::move(splatter));
}

void TSplatter_lvl1::DrawAll(Game& game) {
    // The list only grows while the level is played, so all of it goes to the
    // GPU as one batch, oldest first, each with its own cell and rotation.
    std::vector<platform::ImageInstance>& batch = instances();
    batch.clear();
    batch.reserve(game.SplatterList.size());
    for (const auto& splatter : game.SplatterList)
        batch.push_back({static_cast<float>(splatter->x), static_cast<float>(splatter->y), splatter->f,
                         static_cast<float>(splatter->r)});
    platform::drawImageBatch(game.ImgSplatter, batch);
    platform::setRotation(0);
}

} // namespace riddle
