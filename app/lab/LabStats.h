#pragma once
// What a lab run's games add up to, per data set, and the difference between two data sets
// played with the same seeds. The games are folded in one at a time, in the run's fixed order,
// into exact counts and sums: memory stays flat whatever the number of games, and the same games
// give the same figures on any machine and for any number of worker threads.

#include <array>
#include <cstdint>
#include <map>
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

// Exact counts of whole numbers (scores, drops, waits): the figures and the histograms come from
// these, so a million games cost the distinct values seen, not the games.
class Counts {
public:
    void Add(int64_t value, int64_t times = 1);
    int64_t Total() const { return m_Total; }
    const std::map<int64_t, int64_t>& values() const { return m_Values; }
    // Nearest rank, p in [0, 1]; 0 when empty.
    double Percentile(double p) const;
    // The middle value, or the mean of the two middle ones; 0 when empty.
    double Median() const;
    Summary Summarise() const;

private:
    std::map<int64_t, int64_t> m_Values;
    int64_t m_Total = 0;
};

// Nearest-rank percentile of sorted values, p in [0, 1].
double Percentile(const std::vector<double>& sorted, double p);

// How long a player waits for a shape, in deals: from its unlock to its first deal, then from
// each deal to the next. A wait the game's end cut short is not counted, so the figure does not
// grow with the length of the games.
struct ShapeDrought {
    double median = 0.0;
    double p95 = 0.0;
    int longest = 0;
    uint64_t longestSeed = 0;
    int64_t waits = 0;  // waits counted
};

// A share of deals with its 95 % interval, counting each game as one draw: the deals of one
// game are not independent of each other (limits and the unique rule tie them), the games are.
// Fed per game with the deals of the shape and the deals in all.
struct ShareSums {
    double x = 0, n = 0, xx = 0, xn = 0, nn = 0;
    int64_t games = 0;
    void Add(double shapeDeals, double allDeals);
    double Share() const { return n > 0 ? x / n : 0.0; }
    // Half the width of the 95 % interval (ratio estimate, normal approximation).
    double HalfWidth() const;
};

// A game named in the report: the shortest and longest ones, to replay.
struct GameBrief {
    uint64_t seed = 0;
    int drops = 0;
    int score = 0;
    int lines = 0;
};

struct SetStats {
    std::string name;    // "A", "B"
    std::string folder;  // the data folder
    std::vector<std::string> shapeIds;

    int played = 0;
    int dropLimitHits = 0;
    Counts scores, drops, lines;
    // Drops of the lost games alone: the survival curve.
    Counts lostDrops;
    Summary score, dropCount, lineCount;
    std::array<int64_t, CLEAR_KINDS> clears{};

    // Deals by window of 45: windowDeals[w][shape], windowTotals[w], and the share of each shape
    // that the dealer's rules alone give (the dealer played without a board, many times).
    std::vector<std::vector<int64_t>> windowDeals;
    std::vector<int64_t> windowTotals;
    std::vector<std::vector<double>> configuredShare;
    // The same shares with their intervals: per window [w][shape], and over whole games.
    std::vector<std::vector<ShareSums>> windowShare;
    std::vector<ShareSums> shapeShare;
    // Colours dealt by window: windowColours[w][0..4] for Blue..Cyan.
    std::vector<std::array<int64_t, 5>> windowColours;
    // Difficulty by window: games that dropped a piece in it, their drops, points and the
    // board's filled cells after each drop.
    std::vector<int64_t> windowGames, windowDrops, windowPoints, windowFilled;

    std::vector<ShapeDrought> droughts;
    // How the lost games ended: free cells left (0..64), pieces left in the tray (index 1..3),
    // and how often each shape was among the pieces that fitted nowhere.
    std::array<int64_t, BOARD_CELLS + 1> freeCellsAtEnd{};
    std::array<int64_t, 4> piecesLeft{};
    std::vector<int64_t> endTrayShapes;

    // A few of the shortest and longest games (by drops; ties by seed).
    std::vector<GameBrief> shortest, longest;

    // Games that ended with no piece fitting; those stopped at the drop limit are not among
    // them, and the endings above count only these.
    int LostCount() const { return played - dropLimitHits; }
    // The catalogue entry of shape `id` in this set, or -1 when the set has no such shape.
    int ShapeIndex(const std::string& id) const;
};

// The survival curve: the share of games still alive after `drops` drops (games stopped at the
// drop limit stay alive), and the share of those alive there that are lost within the next
// `step` drops.
struct SurvivalPoint {
    int drops = 0;
    double alive = 1.0;
    double lossRate = 0.0;
};
// Points every `step` drops from 0 until every lost game is counted, or to `upTo` drops when
// that is given (>= 0).
std::vector<SurvivalPoint> Survival(const SetStats& set, int step, int64_t upTo = -1);

// Windows shown in the deal-rate and colour charts: those that at least this share of the
// games reach.
inline constexpr double WINDOW_MIN_SHARE = 0.05;

// Folds one data set's games into its SetStats. Call Add for every game in the run's order,
// then Finish once.
class SetTally {
public:
    SetTally(std::string name, const LabData& data);
    void Add(const GameRecord& game);
    // The figures so far; the name and shape ids are set from the start.
    const SetStats& Current() const { return m_Stats; }
    SetStats Finish();

private:
    const LabData& m_Data;
    SetStats m_Stats;
    std::vector<int64_t> m_Reached;  // games reaching each window
    std::vector<Counts> m_Waits;     // per shape
};

// The share of each shape among the deals of each of the first `windows` windows that the
// dealer's rules give (unlocks, limits, the unique rule, the early boost), from the dealer
// alone dealt `games` times: [window][shape].
std::vector<std::vector<double>> DealerShares(const LabData& data, size_t windows, int games);

// One data set's shapes joined with another's by id: `index[s]` is the shape's entry in set s,
// or -1 where set s has no shape of that id. Two data sets are compared shape by shape through
// this, never by position, since a designer may add, remove or reorder shapes in a copy.
struct JoinedShape {
    std::string id;
    std::array<int, 2> index{-1, -1};
};
// A's shapes in A's order, then the shapes only B has, in B's order.
std::vector<JoinedShape> JoinShapes(const std::vector<SetStats>& sets);

struct Difference {
    double a = 0.0, b = 0.0;       // the figure in A and in B
    double diff = 0.0;             // b - a
    double low = 0.0, high = 0.0;  // 95 % confidence interval of diff
};

// A figure of both sets whose difference the report names when its interval leaves out zero.
struct NamedDifference {
    std::string name;  // "mean score", "Block_9 share of deals", ...
    Difference difference;
    bool percent = false;  // a share, shown in per cent
    bool Changed() const { return difference.low > 0.0 || difference.high < 0.0; }
};

struct Comparison {
    int pairedGames = 0;
    // Mean score: paired by seed, normal interval of the mean difference.
    Difference meanScore;
    // Median drops: bootstrap interval (1000 resamples of the paired games, or of a fixed-size
    // sample of them for long runs; a fixed seed).
    Difference medianDrops;
    Difference meanLines;
    // Every figure compared, headline ones first: each shape's share of the deals over whole
    // games (unpaired intervals; a shape only one set has is left out) and how the lost games
    // ended (free cells, pieces left).
    std::vector<NamedDifference> figures;
};

// Adds the deal shares and end states of `a` and `b` to `c.figures`, after the headline ones.
void CompareFigures(const SetStats& a, const SetStats& b, Comparison& c);

// Pairs the games of A and B by seed as they come (in any interleaving) and folds each pair.
class PairTally {
public:
    explicit PairTally(uint64_t seed) : m_Seed(seed) {}
    void Add(size_t set, const GameRecord& game);
    // B against A over the seeds both played.
    Comparison Finish() const;

    // Pairs kept for the bootstrap of the median drops; a longer run keeps a uniform sample.
    static constexpr size_t BOOTSTRAP_SAMPLE = 20000;

private:
    struct Running {
        double mean = 0.0, squares = 0.0;  // of the paired difference (Welford)
        double sumA = 0.0, sumB = 0.0;
        void Add(double a, double b, int n);
    };
    uint64_t m_Seed;
    std::map<uint64_t, GameBrief> m_Waiting[2];
    int m_Pairs = 0;
    Running m_Score, m_Lines;
    Counts m_DropsA, m_DropsB;
    std::vector<std::pair<int, int>> m_Sample;
    uint64_t m_SampleState = 0;
};

}  // namespace Tessel
