#pragma once
// `tessel lab`: plays thousands of bot games on every core with the designer data of a folder
// and writes a report a designer opens in a browser.
//
//   --games N       games to play (default 1000)
//   --seed S        game i plays seed S + i (default 1)
//   --jobs J        worker threads (default: every core)
//   --bot NAME      greedy (default), random or lookahead
//   --out DIR       the report folder (default lab-report)
//   --data DIR      the designer data (default: the game's resources/data)
//   --compare DIR   a second data folder, played with the same seeds
//   --max-drops N   stop a game that reaches N drops (default 20000)
//
// A bad option, data folder or report folder is reported before any game runs (exit 2). Ctrl-C
// stops the run cleanly: the games already played are written (exit 130).

#include <iosfwd>
#include <string>
#include <vector>

namespace Tessel {

inline constexpr int kLabExitOk = 0;
inline constexpr int kLabExitFailed = 1;  // the report cannot be written
inline constexpr int kLabExitUsage = 2;   // a bad option, data folder or report folder
inline constexpr int kLabExitStopped = 130;

// `args` are the words after `lab`; `defaultData` the game's own data folder. The progress bar
// is drawn on `err` when `progressBar` is set (a terminal). `binary` is the game's binary, named
// in the report's replay commands.
int RunLabCommand(const std::vector<std::string>& args, const std::string& defaultData,
                  std::ostream& out, std::ostream& err, bool progressBar,
                  const std::string& binary = "tessel");

}  // namespace Tessel
