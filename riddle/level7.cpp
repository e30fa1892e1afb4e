#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level7(Game&) {}

} // namespace riddle
