// The eight riddle levels, run by the level screen by Level, and the answers,
// start values and box colours the tests read as well.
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

// Level 1: the box states OK wants are the only red of box 1, the only yellow
// of box 2 and the only purple of box 3, the colours the white texts name.
constexpr int L1Required1 = 3;
constexpr int L1Required2 = 4;
constexpr int L1Required3 = 2;
// Set the drawing colour of box 1, 2 or 3 in a state 0..4; other states leave it.
void SetBoxColour1(int state);
void SetBoxColour2(int state);
void SetBoxColour3(int state);

// Level 3's answer and start (each word's letters shuffled in place, so the
// gaps still show the word lengths).
inline constexpr const char* L3Answer = "WEGEN BLUMEN TANZ";
inline constexpr const char* L3Start = "NEWEG MUNBLE ZATN";
// Level 5: row A starts in alphabetical order, row B with each word shuffled.
inline constexpr const char* L5Answer = "SCHWEINFURTBLAUE BURG";
inline constexpr const char* L5StartA = "CEFHINRSTUW";
inline constexpr const char* L5StartB = "UABLE GURB";

} // namespace riddle
