/*
 * Maps a ScreenType to its enumerator's spelling as a string literal the caller need not free; a
 * value outside the enumerators leaves the switch and yields "NORMAL".
 */
#include "game/GameTypes.h"

namespace Tessel {

const char* ToString(ScreenType type) {
    switch (type) {
        case ScreenType::NORMAL:
            return "NORMAL";
        case ScreenType::SHOWING_ADS:
            return "SHOWING_ADS";
        case ScreenType::CLICKED_ADS:
            return "CLICKED_ADS";
        case ScreenType::RATING:
            return "RATING";
        case ScreenType::POLICY:
            return "POLICY";
        case ScreenType::LEADERBOARD:
            return "LEADERBOARD";
    }
    return "NORMAL";
}

}  // namespace Tessel
