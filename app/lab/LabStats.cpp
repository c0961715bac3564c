/*
 * Turns the games of a lab run into statistics, and two data sets' statistics into a comparison.
 * SetTally folds each game into exact counts and per-window sums, and its Finish derives the
 * summaries, cuts the windows few games reach and hands the result out by move. PairTally receives
 * the same games, matches them by seed and yields the headline differences with their intervals.
 * CompareFigures reads those headline differences from the Comparison it is given, so
 * PairTally::Finish has to come first. Survival and JoinShapes work from SetStats that are already
 * filled.
 */
#include "app/lab/LabStats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Random.h"

namespace Tessel {

namespace {

constexpr size_t SHOWN_EXTREMES = 5;

// Takes its own copy because nth_element reorders it; the bootstrap passes vectors that it fills
// again.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const size_t n = values.size();
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (n % 2 == 1)
        return *mid;
    // After nth_element everything before mid is no larger than *mid, so the lower middle value is
    // the maximum of that part. For {4, 1, 3, 2} *mid is 3, the part before it holds 1 and 2, and
    // the result is 2.5.
    return (*std::max_element(values.begin(), mid) + *mid) / 2.0;
}

// Keeps the `SHOWN_EXTREMES` first games by `before` (a strict order; ties go to the lower
// seed, which comes first in the run's order).
template <class Before>
void KeepExtreme(std::vector<GameBrief>& kept, const GameBrief& game, Before before) {
    // `kept` stays sorted by `before`, and upper_bound places a game behind its equals, which is
    // what lets the earlier game win a tie. A game that would land past the last shown place is
    // dropped without an insertion.
    const auto at = std::upper_bound(kept.begin(), kept.end(), game, before);
    if (static_cast<size_t>(at - kept.begin()) >= SHOWN_EXTREMES)
        return;
    kept.insert(at, game);
    if (kept.size() > SHOWN_EXTREMES)
        kept.pop_back();
}

// A reproducible stream of numbers for the bootstrap's sample (splitmix64).
uint64_t NextSample(uint64_t& state) {
    // The state is one number advanced by a fixed step, so the stream depends on its starting
    // value alone. The caller must keep the state between calls, or it gets the same number again.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Lengthens only: entries already there keep their sums, and new ones start from `fill`. Games of
// different lengths can therefore share the same window vectors.
template <class T>
void GrowTo(std::vector<T>& v, size_t size, const T& fill = T{}) {
    if (v.size() < size)
        v.resize(size, fill);
}

}  // namespace

// Keeps m_Total equal to the sum of the counts, which the rank searches below rely on. Adding zero
// times would still create an entry, and Summarise would then see it as a possible minimum or
// maximum.
void Counts::Add(int64_t value, int64_t times) {
    m_Values[value] += times;
    m_Total += times;
}

// Walks the values in ascending order until the running count reaches the rank. With 3 seen twice,
// 7 once and 9 twice, p = 0.5 gives rank ceil(2.5) = 3; the running count is 2 after 3 and 3 after
// 7, so the result is 7.
double Counts::Percentile(double p) const {
    if (m_Total == 0)
        return 0.0;
    // The clamp makes p = 0 mean the smallest value rather than a rank of zero.
    const double rank = std::clamp(std::ceil(p * double(m_Total)), 1.0, double(m_Total));
    int64_t seen = 0;
    for (const auto& [value, count] : m_Values) {
        seen += count;
        if (double(seen) >= rank)
            return double(value);
    }
    return double(m_Values.rbegin()->first);
}

// Finds both middle ranks in one walk. With 2 seen once and 5 three times, the total is 4 and the
// ranks are 2 and 3; both fall on 5, so the median is 5. For an odd total the two ranks coincide.
double Counts::Median() const {
    if (m_Total == 0)
        return 0.0;
    // The values of rank n/2 and n/2 + 1 (1-based) for an even count, of (n + 1)/2 for an odd.
    const int64_t low = (m_Total + 1) / 2, high = m_Total / 2 + 1;
    double lowValue = 0.0, highValue = 0.0;
    int64_t seen = 0;
    bool haveLow = false;
    for (const auto& [value, count] : m_Values) {
        seen += count;
        // The flag keeps the first value that reaches the lower rank; later values satisfy the
        // same test and would overwrite it.
        if (!haveLow && seen >= low) {
            lowValue = double(value);
            haveLow = true;
        }
        if (seen >= high) {
            highValue = double(value);
            break;
        }
    }
    return m_Total % 2 == 1 ? lowValue : (lowValue + highValue) / 2.0;
}

Summary Counts::Summarise() const {
    Summary s;
    if (m_Total == 0)
        return s;
    const double n = double(m_Total);
    // Whole numbers summed in value order: exact below 2^53, the same on any machine.
    double sum = 0.0;
    for (const auto& [value, count] : m_Values)
        sum += double(value) * double(count);
    s.mean = sum / n;
    // Needs a second pass, since the deviations are taken from the finished mean.
    double squares = 0.0;
    for (const auto& [value, count] : m_Values)
        squares += double(count) * (double(value) - s.mean) * (double(value) - s.mean);
    // Sample deviation, divided by n - 1; a single value has no spread to estimate and gives 0
    // instead of a division by zero.
    s.sd = m_Total > 1 ? std::sqrt(squares / (n - 1.0)) : 0.0;
    s.median = Median();
    s.p10 = Percentile(0.10);
    s.p90 = Percentile(0.90);
    // The map is ordered by value, so its two ends are the extremes.
    s.min = double(m_Values.begin()->first);
    s.max = double(m_Values.rbegin()->first);
    return s;
}

// The caller must have sorted the values. The rank is 1-based and the index one less: four values
// at p = 0.3 give ceil(1.2) = 2, hence sorted[1].
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0.0;
    const double rank = std::ceil(p * static_cast<double>(sorted.size()));
    const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, double(sorted.size()))) - 1;
    return sorted[index];
}

// Besides the totals it keeps the squares and the cross product, so that HalfWidth can work out
// the spread between games without storing any game.
void ShareSums::Add(double shapeDeals, double allDeals) {
    x += shapeDeals;
    n += allDeals;
    xx += shapeDeals * shapeDeals;
    xn += shapeDeals * allDeals;
    nn += allDeals * allDeals;
    ++games;
}

// Measures how far each game's deals of the shape stray from the overall share times that game's
// deals. Two games with 10 and 20 of 40 deals give r = 30/80 = 0.375 and residuals 500 - 900 + 450
// = 50; the variance is 50/2/1600 = 0.015625, its root 0.125 and the half width 0.245. One game
// alone shows no spread and gives 0.
double ShareSums::HalfWidth() const {
    if (games < 2 || n <= 0)
        return 0.0;
    const double g = double(games);
    const double r = x / n;
    const double meanDeals = n / g;
    // This is the expanded sum of (x - r * n) squared. Rounding can push it slightly below zero,
    // which would make the square root NaN.
    const double residuals = std::max(0.0, xx - 2.0 * r * xn + r * r * nn);
    const double variance = residuals / (g * (g - 1.0)) / (meanDeals * meanDeals);
    return 1.96 * std::sqrt(variance);
}

// Callers have to test for -1 before using the result as an index.
int SetStats::ShapeIndex(const std::string& id) const {
    const auto it = std::find(shapeIds.begin(), shapeIds.end(), id);
    return it == shapeIds.end() ? -1 : static_cast<int>(it - shapeIds.begin());
}

// Keeps a reference to `data`, which must outlive the tally: Add reads its catalogue and Finish
// its dealer.
SetTally::SetTally(std::string name, const LabData& data) : m_Data(data) {
    m_Stats.name = std::move(name);
    m_Stats.folder = data.folder();
    // Shape ids are stored in catalogue order, so one index serves shapeIds, droughts,
    // endTrayShapes, m_Waits and the dealt shapes of a game.
    for (size_t i = 0; i < data.ShapeCount(); ++i)
        m_Stats.shapeIds.push_back(data.ShapeId(i));
    m_Stats.droughts.assign(data.ShapeCount(), {});
    m_Stats.endTrayShapes.assign(data.ShapeCount(), 0);
    m_Waits.resize(data.ShapeCount());
}

void SetTally::Add(const GameRecord& game) {
    SetStats& st = m_Stats;
    ++st.played;
    st.scores.Add(game.score);
    st.drops.Add(game.drops);
    st.lines.Add(game.lines);
    for (size_t k = 0; k < CLEAR_KINDS; ++k)
        st.clears[k] += game.clears[k];

    // Rounds up, so a part-filled last window counts: with windows of 45, 100 deals give 144 / 45
    // = 3.
    const size_t shapes = st.shapeIds.size();
    const size_t windows =
        (game.dealtShapes.size() + BlockDealer::SPAWN_WINDOW - 1) / BlockDealer::SPAWN_WINDOW;
    GrowTo(m_Reached, windows);
    GrowTo(st.windowDeals, windows, std::vector<int64_t>(shapes, 0));
    GrowTo(st.windowTotals, windows);
    GrowTo(st.windowColours, windows);
    for (size_t i = 0; i < game.dealtShapes.size(); ++i) {
        const size_t w = i / BlockDealer::SPAWN_WINDOW;
        // The first deal of a window marks the game as having reached it, once per game. A game
        // reaches windows in order, so m_Reached does not rise from one window to the next, which
        // Finish relies on.
        if (i % BlockDealer::SPAWN_WINDOW == 0)
            ++m_Reached[w];
        ++st.windowDeals[w][game.dealtShapes[i]];
        ++st.windowTotals[w];
        // Colours outside the five counted ones are left out here, though the deal still counts in
        // windowTotals.
        const int colour = game.dealtColours[i] - static_cast<int>(GridElementType::Blue);
        if (colour >= 0 && colour < 5)
            ++st.windowColours[w][static_cast<size_t>(colour)];
    }
    // Per game counts of each shape, per window and over the game, for the shares' intervals.
    GrowTo(st.windowShare, windows, std::vector<ShareSums>(shapes));
    std::vector<int> perShape(shapes, 0), inWindow(shapes, 0);
    for (size_t w = 0; w < windows; ++w) {
        std::fill(inWindow.begin(), inWindow.end(), 0);
        const size_t first = w * BlockDealer::SPAWN_WINDOW;
        const size_t last = std::min(game.dealtShapes.size(), first + BlockDealer::SPAWN_WINDOW);
        for (size_t i = first; i < last; ++i)
            ++inWindow[game.dealtShapes[i]];
        for (size_t s = 0; s < shapes; ++s) {
            // A shape that was not dealt still adds a zero, because a game without it is evidence
            // about its share too. The divisor is the number of deals the game really had in this
            // window, which is smaller in a part-filled last one.
            st.windowShare[w][s].Add(inWindow[s], double(last - first));
            perShape[s] += inWindow[s];
        }
    }
    if (st.shapeShare.empty())
        st.shapeShare.resize(shapes);
    for (size_t s = 0; s < shapes; ++s)
        st.shapeShare[s].Add(perShape[s], double(game.dealtShapes.size()));

    // These windows take their number from windowDrops and not from the deals, so they are sized
    // separately. windowPoints and windowFilled are read with the same index and must be at least
    // as long.
    const size_t played = game.windowDrops.size();
    GrowTo(st.windowGames, played);
    GrowTo(st.windowDrops, played);
    GrowTo(st.windowPoints, played);
    GrowTo(st.windowFilled, played);
    for (size_t w = 0; w < played; ++w) {
        st.windowGames[w] += game.windowDrops[w] > 0 ? 1 : 0;
        st.windowDrops[w] += game.windowDrops[w];
        st.windowPoints[w] += game.windowPoints[w];
        st.windowFilled[w] += game.windowFilled[w];
    }

    // Waits: from the unlock (or the last deal of the shape) to its next deal.
    const std::vector<BlockData>& entries = m_Data.catalogue().blocks();
    for (size_t s = 0; s < shapes; ++s) {
        // Waits are counted from the unlock, with a negative unlock treated as the start of the
        // game. For a shape unlocked at deal 10 and dealt at indices 12 and 15, the waits are 2
        // and 15 - 13 = 2.
        int64_t from = std::max<int64_t>(entries[s].availableFromSpawnCount, 0);
        for (size_t i = static_cast<size_t>(from); i < game.dealtShapes.size(); ++i) {
            if (game.dealtShapes[i] != s)
                continue;
            const int wait = static_cast<int>(int64_t(i) - from);
            m_Waits[s].Add(wait);
            // The strict test keeps the seed of the first game to show the longest wait. Waits of
            // 0 do not set a seed, as longest starts at 0.
            if (wait > st.droughts[s].longest) {
                st.droughts[s].longest = wait;
                st.droughts[s].longestSeed = game.seed;
            }
            // The next wait starts just after this deal, so two deals in a row give a wait of 0.
            from = int64_t(i) + 1;
        }
    }

    if (game.hitDropLimit) {
        ++st.dropLimitHits;  // stopped, not lost: its last tray still had a place
    } else {
        st.lostDrops.Add(game.drops);
        // The clamp keeps the index inside the array, which has one entry for each number of free
        // cells from 0 to BOARD_CELLS.
        ++st.freeCellsAtEnd[static_cast<size_t>(std::clamp(game.freeCellsAtEnd, 0, BOARD_CELLS))];
        int left = 0;
        for (int rule : game.endTray) {
            // A negative entry is no piece: it counts neither as left over nor towards a shape.
            // piecesLeft has four entries, so a tray may hold at most three pieces.
            if (rule >= 0) {
                ++left;
                ++st.endTrayShapes[static_cast<size_t>(rule)];
            }
        }
        ++st.piecesLeft[static_cast<size_t>(left)];
    }

    const GameBrief brief{game.seed, game.drops, game.score, game.lines};
    KeepExtreme(st.shortest, brief,
                [](const GameBrief& a, const GameBrief& b) { return a.drops < b.drops; });
    KeepExtreme(st.longest, brief,
                [](const GameBrief& a, const GameBrief& b) { return a.drops > b.drops; });
}

// Moves the statistics out, so neither Add nor Current has meaningful figures to work on
// afterwards. The windows have to be cut before DealerShares is called, because `shown` sets how
// many windows it deals.
SetStats SetTally::Finish() {
    SetStats& st = m_Stats;
    st.score = st.scores.Summarise();
    st.dropCount = st.drops.Summarise();
    st.lineCount = st.lines.Summarise();

    // Only the windows enough games reach.
    size_t shown = 0;
    // Stops at the first window that too few games reach; with 1000 games and a share of 0.05, a
    // window needs 50 of them.
    while (shown < m_Reached.size() &&
           static_cast<double>(m_Reached[shown]) >= WINDOW_MIN_SHARE * double(st.played))
        ++shown;
    // Keeps the first window whenever any was reached, so the charts have something to show.
    shown = std::max<size_t>(shown, std::min<size_t>(m_Reached.size(), 1));
    st.windowDeals.resize(shown);
    st.windowTotals.resize(shown);
    st.windowColours.resize(shown);
    st.windowShare.resize(shown);
    // A set without games never went through Add, and CompareFigures indexes this vector by shape.
    if (st.shapeShare.empty())
        st.shapeShare.resize(st.shapeIds.size());
    // The drop windows can be fewer than the deal windows; taking the minimum avoids adding empty
    // ones. The next three vectors follow this length.
    st.windowGames.resize(std::min(st.windowGames.size(), shown));
    st.windowDrops.resize(st.windowGames.size());
    st.windowPoints.resize(st.windowGames.size());
    st.windowFilled.resize(st.windowGames.size());
    st.configuredShare = DealerShares(m_Data, shown, 2000);

    for (size_t s = 0; s < st.droughts.size(); ++s) {
        st.droughts[s].median = m_Waits[s].Median();
        st.droughts[s].p95 = m_Waits[s].Percentile(0.95);
        st.droughts[s].waits = m_Waits[s].Total();
    }
    // The explicit move is needed because m_Stats is a member; returning it plainly would copy
    // every vector and map.
    return std::move(m_Stats);
}

// Estimates the shares by simulation instead of working them out from the rules. Each simulated
// game has a seed made from its number, so the same data gives the same table on every call.
std::vector<std::vector<double>> DealerShares(const LabData& data, size_t windows, int games) {
    const size_t shapes = data.ShapeCount();
    std::vector<std::vector<double>> share(windows, std::vector<double>(shapes, 0.0));
    if (windows == 0 || games <= 0)
        return share;
    const std::vector<BlockSpawnRule>& rules = data.dealer().rules();
    const ColourCounts none{};
    const size_t deals = windows * BlockDealer::SPAWN_WINDOW;
    for (int g = 0; g < games; ++g) {
        // The dealer's shape draws see no board, only the tray dealt so far (the unique rule):
        // dealt as the game deals, three to a tray.
        BlockDealer dealer = data.dealer();
        dealer.NewGame();
        Engine::Random random(0x5EED0000u + static_cast<uint64_t>(g));
        // `i` advances in the inner loop, one tray at a time; the inner test on `deals` keeps the
        // last tray from running past the final window.
        for (size_t i = 0; i < deals;) {
            bool uniqueInTray = false;
            for (int slot = 0; slot < 3 && i < deals; ++slot, ++i) {
                const DealtPiece dealt = dealer.Deal(random, none, uniqueInTray);
                // Once a unique block is dealt the flag stays set for the rest of the tray, and it
                // is cleared when the next tray starts.
                uniqueInTray = uniqueInTray || rules[dealt.rule].isUniqueBlock;
                share[i / BlockDealer::SPAWN_WINDOW][dealt.rule] += 1.0;
            }
        }
    }
    // Each window received `games` times SPAWN_WINDOW deals, so after the division the shares in a
    // row add up to 1, rounding aside.
    for (std::vector<double>& window : share)
        for (double& s : window)
            s /= double(games) * BlockDealer::SPAWN_WINDOW;
    return share;
}

void CompareFigures(const SetStats& a, const SetStats& b, Comparison& c) {
    c.figures.push_back({"mean score", c.meanScore, false});
    c.figures.push_back({"median drops", c.medianDrops, false});
    c.figures.push_back({"mean lines", c.meanLines, false});
    // Treats the two sets as independent, so the half widths combine as the root of the sum of
    // their squares: 0.03 and 0.04 give 0.05.
    auto unpaired = [](double va, double ha, double vb, double hb) {
        Difference d{va, vb, vb - va, 0.0, 0.0};
        const double half = std::sqrt(ha * ha + hb * hb);
        d.low = d.diff - half;
        d.high = d.diff + half;
        return d;
    };
    for (size_t ia = 0; ia < a.shapeIds.size(); ++ia) {
        const int ib = b.ShapeIndex(a.shapeIds[ia]);
        if (ib < 0)
            continue;  // only A has it: nothing to compare
        const ShareSums& sa = a.shapeShare[ia];
        const ShareSums& sb = b.shapeShare[static_cast<size_t>(ib)];
        c.figures.push_back({a.shapeIds[ia] + " share of deals",
                             unpaired(sa.Share(), sa.HalfWidth(), sb.Share(), sb.HalfWidth()),
                             true});
    }
    // How the lost games ended: the mean of the free cells, and the share left with each number
    // of pieces (each lost game one draw).
    auto freeCells = [](const SetStats& set, double& mean, double& half) {
        // Loads the histogram into a Counts to reuse its mean and deviation. Empty cells are
        // skipped so that they create no entries.
        Counts cells;
        for (size_t k = 0; k < set.freeCellsAtEnd.size(); ++k)
            if (set.freeCellsAtEnd[k] > 0)
                cells.Add(int64_t(k), set.freeCellsAtEnd[k]);
        const Summary sum = cells.Summarise();
        mean = sum.mean;
        half = cells.Total() > 1 ? 1.96 * sum.sd / std::sqrt(double(cells.Total())) : 0.0;
    };
    double ma = 0, ha = 0, mb = 0, hb = 0;
    freeCells(a, ma, ha);
    freeCells(b, mb, hb);
    c.figures.push_back({"mean free cells when lost", unpaired(ma, ha, mb, hb), false});
    for (size_t k = 1; k <= 3; ++k) {
        // Half width of a proportion by the normal approximation: p = 0.2 over 100 lost games
        // gives 1.96 * sqrt(0.16 / 100) = 0.0784.
        auto share = [&](const SetStats& set, double& p, double& half) {
            const double n = double(set.LostCount());
            p = n > 0 ? double(set.piecesLeft[k]) / n : 0.0;
            half = n > 1 ? 1.96 * std::sqrt(p * (1.0 - p) / n) : 0.0;
        };
        share(a, ma, ha);
        share(b, mb, hb);
        c.figures.push_back({fmt::format("lost with {} piece{} left", k, k > 1 ? "s" : ""),
                             unpaired(ma, ha, mb, hb), true});
    }
}

// With 4 games, losses at 5 and 12 drops and a step of 10, the points are (0, 1, 1/4), (10, 0.75,
// 1/3) and (20, 0.5, 0). The last one is the first point at or past the final loss.
std::vector<SurvivalPoint> Survival(const SetStats& set, int step, int64_t upTo) {
    std::vector<SurvivalPoint> curve;
    if (set.played == 0 || step <= 0)
        return curve;
    const int64_t last = upTo >= 0                   ? upTo
                         : set.lostDrops.Total() > 0 ? set.lostDrops.values().rbegin()->first
                                                     : int64_t(0);
    const double games = double(set.played);
    auto it = set.lostDrops.values().begin();
    const auto end = set.lostDrops.values().end();
    int64_t lost = 0;  // lost within `drops` drops
    // Leaves through the break after a point is stored, so the curve has its point at 0 even when
    // nothing was lost. `it` moves on only, and each loss is added to `lost` once.
    for (int drops = 0;; drops += step) {
        for (; it != end && it->first <= drops; ++it)
            lost += it->second;
        SurvivalPoint point{drops, (games - double(lost)) / games, 0.0};
        int64_t lostNext = 0;
        // Looks ahead with a copy of the iterator; moving `it` itself would count these losses one
        // point too early.
        for (auto next = it; next != end && next->first <= drops + step; ++next)
            lostNext += next->second;
        const double alive = games - double(lost);
        point.lossRate = alive > 0 ? double(lostNext) / alive : 0.0;
        curve.push_back(point);
        if (drops >= last)
            break;
    }
    return curve;
}

// Uses the first two sets at most, as `index` has room for two. The first time an id turns up both
// entries are looked up, so meeting it again in the second set adds nothing.
std::vector<JoinedShape> JoinShapes(const std::vector<SetStats>& sets) {
    std::vector<JoinedShape> joined;
    for (size_t s = 0; s < sets.size() && s < 2; ++s) {
        for (const std::string& id : sets[s].shapeIds) {
            const bool seen = std::any_of(joined.begin(), joined.end(),
                                          [&](const JoinedShape& j) { return j.id == id; });
            if (seen)
                continue;
            JoinedShape shape{id, {}};
            for (size_t t = 0; t < sets.size() && t < 2; ++t)
                shape.index[t] = sets[t].ShapeIndex(id);
            joined.push_back(std::move(shape));
        }
    }
    return joined;
}

// `n` must already include this pair. Differences of 2 and then 6 give mean 2 with squares 0, then
// mean 4 with squares 4 * (6 - 4) = 8.
void PairTally::Running::Add(double a, double b, int n) {
    sumA += a;
    sumB += b;
    const double d = b - a;
    const double delta = d - mean;
    mean += delta / double(n);
    squares += delta * (d - mean);
}

// The first game of a seed waits in its set's map, and the second one completes the pair and
// releases it. Seeds played by one set alone stay waiting and do not enter the figures.
void PairTally::Add(size_t set, const GameRecord& game) {
    const size_t other = set == 0 ? 1 : 0;
    const GameBrief brief{game.seed, game.drops, game.score, game.lines};
    const auto match = m_Waiting[other].find(game.seed);
    if (match == m_Waiting[other].end()) {
        m_Waiting[set][game.seed] = brief;
        return;
    }
    const GameBrief& a = set == 0 ? brief : match->second;
    const GameBrief& b = set == 0 ? match->second : brief;
    ++m_Pairs;
    m_Score.Add(a.score, b.score, m_Pairs);
    m_Lines.Add(a.lines, b.lines, m_Pairs);
    m_DropsA.Add(a.drops);
    m_DropsB.Add(b.drops);
    // A uniform sample of the pairs (reservoir): every pair while there are few.
    if (m_Sample.size() < BOOTSTRAP_SAMPLE) {
        m_Sample.emplace_back(a.drops, b.drops);
    } else {
        // m_Pairs already counts this pair, so it enters with a chance of BOOTSTRAP_SAMPLE /
        // m_Pairs: one half for pair 40000. The two drop counts are replaced together, which keeps
        // them paired.
        const uint64_t slot = NextSample(m_SampleState) % uint64_t(m_Pairs);
        if (slot < BOOTSTRAP_SAMPLE)
            m_Sample[slot] = {a.drops, b.drops};
    }
    // Has to come last, since `a` or `b` refers to the entry being erased.
    m_Waiting[other].erase(match);
}

// Changes no member and seeds its own generator, so calling it again gives the same intervals.
// Without pairs, all differences stay zero.
Comparison PairTally::Finish() const {
    Comparison c;
    c.pairedGames = m_Pairs;
    if (m_Pairs == 0)
        return c;
    const double n = double(m_Pairs);
    auto meanDifference = [&](const Running& r) {
        Difference d;
        d.a = r.sumA / n;
        d.b = r.sumB / n;
        d.diff = d.b - d.a;
        // The deviation is that of the per-seed differences; whatever the two games of a seed have
        // in common cancels out, which narrows the interval.
        const double sd = m_Pairs > 1 ? std::sqrt(r.squares / (n - 1.0)) : 0.0;
        const double half = m_Pairs > 1 ? 1.96 * sd / std::sqrt(n) : 0.0;
        d.low = d.diff - half;
        d.high = d.diff + half;
        return d;
    };
    c.meanScore = meanDifference(m_Score);
    c.meanLines = meanDifference(m_Lines);

    // Difference of the two medians, not the median of the differences. It covers all pairs, while
    // the interval below comes from the sample.
    c.medianDrops.a = m_DropsA.Median();
    c.medianDrops.b = m_DropsB.Median();
    c.medianDrops.diff = c.medianDrops.b - c.medianDrops.a;
    constexpr int RESAMPLES = 1000;
    Engine::Random random(m_Seed);
    std::vector<double> boot;
    const size_t k = m_Sample.size();
    std::vector<double> sampleA(k), sampleB(k);
    for (int r = 0; r < RESAMPLES; ++r) {
        for (size_t i = 0; i < k; ++i) {
            // One pick serves both vectors, so a resample draws whole pairs and keeps the link
            // between the two games of a seed.
            const size_t pick = static_cast<size_t>(random.Range(0, int(k)));
            sampleA[i] = m_Sample[pick].first;
            sampleB[i] = m_Sample[pick].second;
        }
        boot.push_back(Median(sampleB) - Median(sampleA));
    }
    // Percentile needs sorted input; the 2.5 % and 97.5 % points of the resampled differences
    // bound the interval.
    std::sort(boot.begin(), boot.end());
    c.medianDrops.low = Percentile(boot, 0.025);
    c.medianDrops.high = Percentile(boot, 0.975);
    return c;
}

}  // namespace Tessel
