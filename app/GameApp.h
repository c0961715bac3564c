#pragma once
// Everything main() does, as a function tests can call: parse the command line, run the support
// command or the game, and return the exit code (2 for a bad option).

#include <ostream>
#include <string>
#include <vector>

namespace Tessel {

int RunTessel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Tessel
