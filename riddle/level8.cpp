#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level8(Game&) {}

} // namespace riddle
