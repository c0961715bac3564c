#pragma once
// The `prefs` support command: reads and edits the preferences store of a data folder from the
// command line, for support staff and scripted tests.
//
//   list                                  one "KEY<TAB>KIND<TAB>VALUE" line per key, by key
//   get KEY                               the value alone
//   set KEY VALUE [--int|--float|--string]  stores VALUE (a string unless a kind is given)
//   delete KEY                            removes KEY (fine when it is absent)
//
// `list` shows a tab, line feed or carriage return inside a value as \t, \n or \r; `get` prints
// the value exactly.

#include <iosfwd>
#include <string>
#include <vector>

namespace Tessel {

// Exit codes of the command.
inline constexpr int kPrefsExitOk = 0;
inline constexpr int kPrefsExitFailed = 1;  // `get` of an absent key; the store cannot be opened
inline constexpr int kPrefsExitUsage = 2;   // unknown subcommand, wrong arguments, bad VALUE

// `args` are the words after `prefs`. Opens "<dataDir>/prefs.sqlite3", saves before returning,
// and returns the exit code.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace Tessel
