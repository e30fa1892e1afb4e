#include "riddle/game.h"
#include "riddle/levels.h"

namespace riddle {

void Level6(Game&) {}

} // namespace riddle
