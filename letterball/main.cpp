// fangolino: catch the flying letter balls in alphabetical order.
#include "game.h"

int main(int argc, char** argv) {
    letterball::Game game;
    return platform::run(argc, argv, [&] { return game.RunGame(); });
}
