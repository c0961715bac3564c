#pragma once
// What a drop scores: one point per piece cell, added when the piece lands, and a bonus for the
// rows plus columns it clears at once. Plain functions; `ScoreController` keeps the running score.

#include <climits>

namespace Tessel::ScoreRules {

// Bonus for 0..4 lines cleared by one drop; 5 lines give FIVE_LINES_BONUS and from 6 lines on
// every line is worth BONUS_PER_LINE_FROM_SIX.
inline constexpr int LINE_BONUS_TABLE[5] = {0, 10, 30, 60, 100};
inline constexpr int FIVE_LINES_BONUS = 150;
inline constexpr int BONUS_PER_LINE_FROM_SIX = 40;

constexpr int LineBonus(int lines) {
    if (lines <= 0)
        return 0;
    if (lines < 5)
        return LINE_BONUS_TABLE[lines];
    if (lines == 5)
        return FIVE_LINES_BONUS;
    return lines * BONUS_PER_LINE_FROM_SIX;
}

// `score` + `points` (points >= 0), held at INT_MAX instead of wrapping: a corrupt stored score
// near the limit must not turn negative.
constexpr int AddSaturated(int score, int points) {
    return points > INT_MAX - score ? INT_MAX : score + points;
}

}  // namespace Tessel::ScoreRules
