#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level1(Game&) {}

} // namespace riddle
