// fangolino's start-up without the start screen and its wait, then a level of
// N balls (26 by default) made and played by the game's own routines, so the
// frame probe can measure the 26-ball level that a player reaches only by
// catching 220 balls first. Runs from a copy of fangolino's folder (it reads
// etc/). Ends on the close request or Escape, as fangolino does.
// Usage: fangolino_level [N]
#include <cstdlib>

#include "game.h"

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : letterball::Game::MaxBalls;
    if (count < 2 || count > letterball::Game::MaxBalls) count = letterball::Game::MaxBalls;
    letterball::Game game;
    return platform::run(argc, argv, [&] {
        platform::seedRnd(platform::millisecs());
        game.FrameTimer = platform::createTimer(60);
        platform::setAppTitle("Fangolino");
        game.OpenWindow();
        game.BuildRoom();
        game.LoadTitleFont();
        game.LoadData();
        game.MakeLetterTextures();
        game.StartMusic();
        game.Balls.clear();
        game.Balls.resize(letterball::Game::MaxBalls);
        game.StartLevel(count);
        game.FrameLoop();
        return 0;
    });
}
