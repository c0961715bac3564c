#include "app/lab/LabStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Random.h"

namespace Tessel {

namespace {

constexpr size_t SHOWN_EXTREMES = 5;

// Nearest-rank percentile of sorted values, p in [0, 1].
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0.0;
    const double rank = std::ceil(p * static_cast<double>(sorted.size()));
    const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, double(sorted.size()))) - 1;
    return sorted[index];
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The longest run of deals without `shape` from deal `unlock` on, up to the game's end.
int LongestDrought(const std::vector<uint8_t>& dealt, uint8_t shape, int unlock) {
    int longest = 0;
    int run = 0;
    for (size_t i = static_cast<size_t>(std::max(unlock, 0)); i < dealt.size(); ++i) {
        run = dealt[i] == shape ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

Summary Summarise(std::vector<double> values) {
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    // Sums of whole numbers below 2^53 are exact in any order.
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    const double n = static_cast<double>(values.size());
    s.mean = sum / n;
    double squares = 0.0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.sd = values.size() > 1 ? std::sqrt(squares / (n - 1.0)) : 0.0;
    s.median = Median(values);
    s.p10 = Percentile(values, 0.10);
    s.p90 = Percentile(values, 0.90);
    s.min = values.front();
    s.max = values.back();
    return s;
}

SetStats ComputeSetStats(const std::string& name, const LabData& data, const LabResults& results) {
    SetStats st;
    st.name = name;
    st.folder = data.folder();
    const size_t shapes = data.ShapeCount();
    for (size_t i = 0; i < shapes; ++i)
        st.shapeIds.push_back(data.ShapeId(i));
    for (size_t i = 0; i < results.games.size(); ++i) {
        if (results.played[i])
            st.games.push_back(&results.games[i]);
    }

    size_t windows = 0;
    for (const GameRecord* game : st.games) {
        st.scores.push_back(game->score);
        st.drops.push_back(game->drops);
        st.lines.push_back(game->lines);
        for (size_t k = 0; k < CLEAR_KINDS; ++k)
            st.clears[k] += game->clears[k];
        st.dropLimitHits += game->hitDropLimit ? 1 : 0;
        windows = std::max(windows, (game->dealtShapes.size() + BlockDealer::SPAWN_WINDOW - 1) /
                                        BlockDealer::SPAWN_WINDOW);
    }
    st.score = Summarise(st.scores);
    st.dropCount = Summarise(st.drops);
    st.lineCount = Summarise(st.lines);

    // Deals and colours by window, then only the windows enough games reach.
    std::vector<int64_t> reached(windows, 0);
    st.windowDeals.assign(windows, std::vector<int64_t>(shapes, 0));
    st.windowTotals.assign(windows, 0);
    st.windowColours.assign(windows, {});
    for (const GameRecord* game : st.games) {
        for (size_t i = 0; i < game->dealtShapes.size(); ++i) {
            const size_t w = i / BlockDealer::SPAWN_WINDOW;
            if (i % BlockDealer::SPAWN_WINDOW == 0)
                ++reached[w];
            ++st.windowDeals[w][game->dealtShapes[i]];
            ++st.windowTotals[w];
            const int colour = game->dealtColours[i] - static_cast<int>(GridElementType::Blue);
            if (colour >= 0 && colour < 5)
                ++st.windowColours[w][static_cast<size_t>(colour)];
        }
    }
    size_t shown = 0;
    while (shown < windows &&
           static_cast<double>(reached[shown]) >= WINDOW_MIN_SHARE * double(st.games.size()))
        ++shown;
    shown = std::max<size_t>(shown, std::min<size_t>(windows, 1));
    st.windowDeals.resize(shown);
    st.windowTotals.resize(shown);
    st.windowColours.resize(shown);

    const std::vector<BlockData>& entries = data.catalogue().blocks();
    st.configuredShare.assign(shown, std::vector<double>(shapes, 0.0));
    for (size_t w = 0; w < shown; ++w) {
        for (int n = int(w) * BlockDealer::SPAWN_WINDOW; n < int(w + 1) * BlockDealer::SPAWN_WINDOW;
             ++n) {
            int unlocked = 0;
            for (const BlockData& entry : entries)
                unlocked += n >= entry.availableFromSpawnCount ? 1 : 0;
            for (size_t s = 0; s < shapes && unlocked > 0; ++s) {
                if (n >= entries[s].availableFromSpawnCount)
                    st.configuredShare[w][s] += 1.0 / unlocked / BlockDealer::SPAWN_WINDOW;
            }
        }
    }

    st.droughts.assign(shapes, {});
    for (size_t s = 0; s < shapes; ++s) {
        std::vector<double> perGame;
        ShapeDrought& d = st.droughts[s];
        for (const GameRecord* game : st.games) {
            const int longest = LongestDrought(game->dealtShapes, static_cast<uint8_t>(s),
                                               entries[s].availableFromSpawnCount);
            perGame.push_back(longest);
            if (longest > d.longest) {
                d.longest = longest;
                d.longestSeed = game->seed;
            }
        }
        std::sort(perGame.begin(), perGame.end());
        d.median = Median(perGame);
        d.p95 = Percentile(perGame, 0.95);
    }

    st.endTrayShapes.assign(shapes, 0);
    for (const GameRecord* game : st.games) {
        if (game->hitDropLimit)
            continue;  // stopped, not lost: its last tray still had a place
        ++st.freeCellsAtEnd[static_cast<size_t>(std::clamp(game->freeCellsAtEnd, 0, BOARD_CELLS))];
        int left = 0;
        for (int rule : game->endTray) {
            if (rule >= 0) {
                ++left;
                ++st.endTrayShapes[static_cast<size_t>(rule)];
            }
        }
        ++st.piecesLeft[static_cast<size_t>(left)];
    }

    std::vector<const GameRecord*> byLength = st.games;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const GameRecord* a, const GameRecord* b) { return a->drops < b->drops; });
    const size_t extremes = std::min(SHOWN_EXTREMES, byLength.size());
    st.shortest.assign(byLength.begin(), byLength.begin() + static_cast<std::ptrdiff_t>(extremes));
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const GameRecord* a, const GameRecord* b) { return a->drops > b->drops; });
    st.longest.assign(byLength.begin(), byLength.begin() + static_cast<std::ptrdiff_t>(extremes));
    return st;
}

int SetStats::ShapeIndex(const std::string& id) const {
    const auto it = std::find(shapeIds.begin(), shapeIds.end(), id);
    return it == shapeIds.end() ? -1 : static_cast<int>(it - shapeIds.begin());
}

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

Comparison Compare(const SetStats& a, const SetStats& b, uint64_t seed) {
    // Pair the games by seed (both lists are in seed order).
    std::vector<std::pair<const GameRecord*, const GameRecord*>> pairs;
    for (size_t i = 0, j = 0; i < a.games.size() && j < b.games.size();) {
        if (a.games[i]->seed == b.games[j]->seed) {
            pairs.emplace_back(a.games[i++], b.games[j++]);
        } else if (a.games[i]->seed < b.games[j]->seed) {
            ++i;
        } else {
            ++j;
        }
    }
    Comparison c;
    c.pairedGames = static_cast<int>(pairs.size());
    if (pairs.empty())
        return c;
    const double n = static_cast<double>(pairs.size());

    auto meanDifference = [&](auto value) {
        Difference d;
        std::vector<double> diffs;
        double sumA = 0.0, sumB = 0.0;
        for (const auto& [ga, gb] : pairs) {
            sumA += value(*ga);
            sumB += value(*gb);
            diffs.push_back(value(*gb) - value(*ga));
        }
        d.a = sumA / n;
        d.b = sumB / n;
        d.diff = d.b - d.a;
        const Summary s = Summarise(diffs);
        const double half = pairs.size() > 1 ? 1.96 * s.sd / std::sqrt(n) : 0.0;
        d.low = d.diff - half;
        d.high = d.diff + half;
        return d;
    };
    c.meanScore = meanDifference([](const GameRecord& g) { return double(g.score); });
    c.meanLines = meanDifference([](const GameRecord& g) { return double(g.lines); });

    std::vector<double> dropsA, dropsB;
    for (const auto& [ga, gb] : pairs) {
        dropsA.push_back(ga->drops);
        dropsB.push_back(gb->drops);
    }
    c.medianDrops.a = Median(dropsA);
    c.medianDrops.b = Median(dropsB);
    c.medianDrops.diff = c.medianDrops.b - c.medianDrops.a;
    constexpr int RESAMPLES = 1000;
    Engine::Random random(seed);
    std::vector<double> boot;
    std::vector<double> sampleA(pairs.size()), sampleB(pairs.size());
    for (int r = 0; r < RESAMPLES; ++r) {
        for (size_t k = 0; k < pairs.size(); ++k) {
            const size_t pick = static_cast<size_t>(random.Range(0, int(pairs.size())));
            sampleA[k] = dropsA[pick];
            sampleB[k] = dropsB[pick];
        }
        boot.push_back(Median(sampleB) - Median(sampleA));
    }
    std::sort(boot.begin(), boot.end());
    c.medianDrops.low = Percentile(boot, 0.025);
    c.medianDrops.high = Percentile(boot, 0.975);
    return c;
}

}  // namespace Tessel
