#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level4(Game&) {}

} // namespace riddle
