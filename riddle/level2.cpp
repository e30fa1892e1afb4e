#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level2(Game&) {}

} // namespace riddle
