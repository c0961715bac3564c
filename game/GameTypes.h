#pragma once
// The game manager's states and the reason recorded before the app loses focus.

#include <cstdint>

namespace Tessel {

enum class GameState : int32_t { StartUp = 0, Playing = 1, Replaying = 2, Lose = 3 };

enum class TaskState : int32_t { Idle = 0, Running = 1 };

enum class ScreenType : int32_t {
    NORMAL = 0,
    SHOWING_ADS = 1,
    CLICKED_ADS = 2,
    RATING = 3,
    POLICY = 4,
    LEADERBOARD = 5,
};

const char* ToString(ScreenType type);

}  // namespace Tessel
