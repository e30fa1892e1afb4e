// The eight riddle levels, run by the level screen by Level.
#pragma once

namespace riddle {

struct Game;

void Level1(Game& game);
void Level2(Game& game);
void Level3(Game& game);
void Level4(Game& game);
void Level5(Game& game);
void Level6(Game& game);
void Level7(Game& game);
void Level8(Game& game);

} // namespace riddle
