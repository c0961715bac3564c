#pragma once
// Moved to tests/support/GameSession.h (one session with options for every whole-game test);
// this header only forwards to it for tests written before the move. Include the new one.

#include "tests/support/GameSession.h"

namespace Tessel::Testing {
using TempDataDir = TempDir;
}
