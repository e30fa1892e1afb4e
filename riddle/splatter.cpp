#include "riddle/splatter.h"

#include "riddle/game.h"

namespace riddle {

void TSplatter_lvl1::Create(Game& game, int x, int y) {
    auto splatter = std::make_shared<TSplatter_lvl1>();
    splatter->x = x;
    splatter->y = y;
    splatter->f = platform::rand(0, 15);
    splatter->r = platform::rand(0, 359);
    game.SplatterList.push_back(std::move(splatter));
}

void TSplatter_lvl1::DrawAll(Game& game) {
    // The list only grows while the level is played, so the loop touches nothing
    // but the rotation and the draw call per splatter.
    const platform::Image& image = game.ImgSplatter;
    for (const auto& splatter : game.SplatterList) {
        platform::setRotation(static_cast<float>(splatter->r));
        platform::drawImage(image, static_cast<float>(splatter->x),
                            static_cast<float>(splatter->y), splatter->f);
    }
    platform::setRotation(0);
}

} // namespace riddle
