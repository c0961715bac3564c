// tessel: the game, and its support command `tessel prefs ...`.

#include <iostream>
#include <string>
#include <vector>

#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Tessel::RunTessel(args, std::cout, std::cerr);
}
