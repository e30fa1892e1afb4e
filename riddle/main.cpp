// knobelon: the riddle game "Knobelon Volume 2".
#include "game.h"

int main(int argc, char** argv) {
    riddle::Game game;
    return platform::run(argc, argv, [&] {
        game.RunGame();
        return 0;
    });
}
