#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level5(Game&) {}

} // namespace riddle
