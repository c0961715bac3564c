#pragma once
// What a lab run's games add up to, per data set, and the difference between two data sets
// played with the same seeds. Everything is computed from the games in index order with exact
// integer sums where it can be, so the same games give the same figures on any machine and for
// any number of worker threads.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/lab/LabGame.h"
#include "app/lab/LabRun.h"

namespace Tessel {

struct Summary {
    double mean = 0.0;
    double sd = 0.0;
    double median = 0.0;
    double p10 = 0.0;
    double p90 = 0.0;
    double min = 0.0;
    double max = 0.0;
};
Summary Summarise(std::vector<double> values);

struct ShapeDrought {
    // Per game the longest run of deals without the shape (from its unlock on, up to the game's
    // end); then the median, 95th percentile and longest over the games.
    double median = 0.0;
    double p95 = 0.0;
    int longest = 0;
    uint64_t longestSeed = 0;
};

struct SetStats {
    std::string name;    // "A", "B"
    std::string folder;  // the data folder
    std::vector<std::string> shapeIds;
    // The played games, in index order.
    std::vector<const GameRecord*> games;

    std::vector<double> scores, drops, lines;
    Summary score, dropCount, lineCount;
    std::array<int64_t, CLEAR_KINDS> clears{};
    int dropLimitHits = 0;

    // Deals by window of 45: windowDeals[w][shape], windowTotals[w], and the configured share of
    // each shape (a weight of 1 among the shapes unlocked at each deal of the window, averaged).
    std::vector<std::vector<int64_t>> windowDeals;
    std::vector<int64_t> windowTotals;
    std::vector<std::vector<double>> configuredShare;
    // Colours dealt by window: windowColours[w][0..4] for Blue..Cyan.
    std::vector<std::array<int64_t, 5>> windowColours;

    std::vector<ShapeDrought> droughts;
    // How games ended: free cells left (0..64), pieces left in the tray (index 1..3), and how
    // often each shape was among the pieces that fitted nowhere.
    std::array<int64_t, BOARD_CELLS + 1> freeCellsAtEnd{};
    std::array<int64_t, 4> piecesLeft{};
    std::vector<int64_t> endTrayShapes;

    // A few of the shortest and longest games (by drops; ties by seed).
    std::vector<const GameRecord*> shortest, longest;

    // Games that ended with no piece fitting; those stopped at the drop limit are not among
    // them, and the endings above count only these.
    int LostCount() const { return static_cast<int>(games.size()) - dropLimitHits; }
    // The catalogue entry of shape `id` in this set, or -1 when the set has no such shape.
    int ShapeIndex(const std::string& id) const;
};

// One shape of a report, found by id in each set: `index[s]` is its entry in set s, or -1 where
// set s has no shape of that id. Two data sets are compared shape by shape through this, never
// by position, since a designer may add, remove or reorder shapes in a copy.
struct JoinedShape {
    std::string id;
    std::array<int, 2> index{-1, -1};
};
// A's shapes in A's order, then the shapes only B has, in B's order.
std::vector<JoinedShape> JoinShapes(const std::vector<SetStats>& sets);

// Windows shown in the deal-rate and colour charts: those that at least this share of the
// games reach.
inline constexpr double WINDOW_MIN_SHARE = 0.05;

SetStats ComputeSetStats(const std::string& name, const LabData& data, const LabResults& results);

struct Difference {
    double a = 0.0, b = 0.0;       // the figure in A and in B
    double diff = 0.0;             // b - a
    double low = 0.0, high = 0.0;  // 95 % confidence interval of diff
};

struct Comparison {
    int pairedGames = 0;
    // Mean score: paired by seed, normal interval of the mean difference.
    Difference meanScore;
    // Median drops: bootstrap interval (1000 resamples of the paired games, a fixed seed).
    Difference medianDrops;
    Difference meanLines;
};

// B against A over the seeds both played.
Comparison Compare(const SetStats& a, const SetStats& b, uint64_t seed);

}  // namespace Tessel
