#pragma once
// The `notifications` support command: what the device holds for the app, as the notification
// stand-in keeps it in "<dataDir>/notifications.sqlite3". The channel with every property, then
// every notification by fire time (local time), marked displayed when its time has come by `now`
// and scheduled otherwise. Read-only: a data folder without the file is reported as holding
// nothing, and no file or folder is created; a file that cannot be read (damaged, another
// program's) is an error naming it, never taken for an empty store.

#include <iosfwd>
#include <string>

#include "engine/core/LocalClock.h"

namespace Tessel {

// Exit codes: 0, or 1 when the file exists but cannot be read as the store.
int RunNotificationsCommand(const std::string& dataDir, Engine::LocalTime now, std::ostream& out,
                            std::ostream& err);

}  // namespace Tessel
