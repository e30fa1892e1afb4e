#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level3(Game&) {}

} // namespace riddle
