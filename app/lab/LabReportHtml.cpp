// The report page: headline figures, then one section per question a designer asks of the data.
// With two data sets every chart shows both, A in blue and B in orange.

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/lab/LabReport.h"
#include "app/lab/SvgChart.h"

namespace Tessel {

namespace {

using Svg::Escape;
using Svg::Number;

// Indexed by a set's position in LabReportInput::sets, so the page holds at most two sets. The
// values repeat the .a and .b colours of STYLE; change both together, or the coloured names and
// squares no longer match the charts.
const char* const SET_COLOURS[2] = {"#2f6fdf", "#f08a24"};
const char* const CONFIGURED_COLOUR = "#8a8f98";
// Slot c of a window's colour counts is drawn with name c and CSS colour c, so this list and the
// next must keep the same order. deals.csv numbers the same colours from 1.
const char* const COLOUR_NAMES[5] = {"Blue", "Yellow", "Pink", "Green", "Cyan"};
const char* const COLOUR_CSS[5] = {"#3d8bfd", "#f2c230", "#ec5fa6", "#43b663", "#27c3d6"};
const char* const CLEAR_NAMES[CLEAR_KINDS] = {"1", "2", "3", "4", "5", "6+"};

// LabReportHtml passes this text to fmt::format as an argument, not as part of the format string,
// so its single braces come through as they are. Pasting it into the format string would need
// every brace doubled.
const char* const STYLE =
    R"(body{font:15px/1.45 system-ui,sans-serif;margin:24px auto;max-width:1180px;
color:#1d2430;background:#f7f8fa;padding:0 16px}h1{font-size:26px;margin:0 0 4px}
h2{font-size:19px;margin:32px 0 6px;border-bottom:1px solid #d9dde3;padding-bottom:4px}
p.note{color:#5a6372;margin:2px 0 10px}.run{color:#7a8290;font-size:13px}
.charts{display:flex;flex-wrap:wrap;gap:12px}.chart{background:#fff;border:1px solid #e1e4ea;
border-radius:6px}.chart .title{font-weight:600;font-size:13px}.chart text{font-size:11px;
fill:#3a4250}.chart .grid{stroke:#eceef2}.chart .base{stroke:#9aa1ad}
table{border-collapse:collapse;background:#fff;margin:6px 0 10px}td,th{border:1px solid #e1e4ea;
padding:4px 10px;text-align:right}th{background:#eef1f5}td.l,th.l{text-align:left}
code{font-size:12px;background:#eef1f5;padding:2px 4px;border-radius:3px;word-break:break-all}
ul.look li{margin:3px 0}.a{color:#2f6fdf}.b{color:#f08a24})";

// Both texts are escaped here, so callers pass plain text; markup or an entity in a note would
// show up as typed.
std::string Section(const std::string& title, const std::string& note) {
    return fmt::format("<h2>{}</h2>\n<p class=\"note\">{}</p>\n", Escape(title), Escape(note));
}

// The smallest of 1, 2, 5, 10, 20, ... that covers [0, highest] in at most 24 bins.
double BinWidth(double highest) {
    constexpr double BINS = 24;
    for (double power = 1;; power *= 10) {
        for (double k : {1.0, 2.0, 5.0}) {
            // The added 1 leaves room for the highest value itself: with a highest of 24, width 1
            // would need 25 bins for 0 to 24, so width 2 is taken. A highest of 100 is too much
            // for 1 * 24 and 2 * 24 but fits 5 * 24 = 120, giving width 5.
            if (k * power * BINS >= highest + 1)
                return k * power;
        }
    }
}

// Shares of games per bin, on bins shared by every set so the bars line up. The bins stop at the
// 99th percentile of the games; the last bin ("N+") holds the long tail.
std::string Histogram(const std::string& title, const std::string& xLabel,
                      const std::vector<SetStats>& sets, Counts SetStats::*values) {
    // The sets are pooled to choose the bins, so one set's long games widen the bins of the other
    // too. The bars are still shares of each set's own games, which keeps sets of different sizes
    // comparable.
    Counts all;
    for (const SetStats& set : sets)
        for (const auto& [value, count] : (set.*values).values())
            all.Add(value, count);
    // The last key is taken as the greatest value, which relies on values() running in ascending
    // order. An empty pool has no last key, hence the test.
    const double highest = all.Total() == 0 ? 0 : double(all.values().rbegin()->first);
    const double cut = all.Percentile(0.99);
    const double width = BinWidth(cut);
    // The bin that holds the cut is included: a cut of 100 at width 5 gives 21 bins, covering 0 to
    // 104. A greatest value of 130 lies past 105, so a tail bin labelled 105+ is added.
    const size_t bins = static_cast<size_t>(cut / width) + 1;
    const bool tail = highest >= double(bins) * width;
    std::vector<std::string> categories;
    for (size_t b = 0; b < bins; ++b)
        categories.push_back(Number(double(b) * width));
    if (tail)
        categories.push_back(Number(double(bins) * width) + "+");
    std::vector<Svg::Series> series;
    for (size_t s = 0; s < sets.size(); ++s) {
        Svg::Series line{sets[s].name, SET_COLOURS[s], std::vector<double>(categories.size(), 0.0)};
        const Counts& counts = sets[s].*values;
        const double n = std::max<double>(1, double(counts.Total()));
        for (const auto& [value, count] : counts.values()) {
            // Values past the cut fall into the last category: with width 5 and 22 categories, 130
            // would be bin 26 and is held at 21, the tail. Without the limit the index would run
            // past line.values.
            const size_t bin =
                std::min(static_cast<size_t>(double(value) / width), categories.size() - 1);
            line.values[bin] += double(count) / n;
        }
        series.push_back(std::move(line));
    }
    Svg::Frame frame{title, xLabel + " (bins of " + Number(width) + ")", "games"};
    frame.percent = true;
    return Svg::BarChart(frame, categories, series);
}

std::string FiguresTable(const LabReportInput& input) {
    std::string out = "<table><tr><th class=\"l\">figure</th>";
    for (const SetStats& set : input.sets)
        out += fmt::format("<th>{} <span class=\"{}\">&#9632;</span></th>", Escape(set.name),
                           set.name == "A" ? "a" : "b");
    if (input.comparison)
        out += "<th>B &minus; A</th><th>95% interval</th>";
    out += "</tr>\n";
    // The name goes in unescaped, so it must be plain text or valid HTML. A null diff, for a
    // figure without a difference to show, writes two empty cells so the row keeps its width.
    auto row = [&](const char* name, auto figure, const Difference* diff) {
        out += fmt::format("<tr><td class=\"l\">{}</td>", name);
        for (const SetStats& set : input.sets)
            out += fmt::format("<td>{}</td>", Number(figure(set)));
        if (input.comparison) {
            if (diff != nullptr) {
                out += fmt::format("<td>{}</td><td>{} to {}</td>", Svg::Signed(diff->diff),
                                   Number(diff->low), Number(diff->high));
            } else {
                out += "<td></td><td></td>";
            }
        }
        out += "</tr>\n";
    };
    const Comparison* c = input.comparison ? &*input.comparison : nullptr;
    row(
        "games played", [](const SetStats& s) { return double(s.played); }, nullptr);
    // The mean is rounded to one decimal for the table, 1234.56 becoming 1234.6. The difference
    // comes from the comparison without this rounding, so it can differ a little from the two
    // cells subtracted.
    row(
        "mean score", [](const SetStats& s) { return std::round(s.score.mean * 10) / 10; },
        c ? &c->meanScore : nullptr);
    row(
        "median score", [](const SetStats& s) { return s.score.median; }, nullptr);
    row(
        "score, 10th percentile", [](const SetStats& s) { return s.score.p10; }, nullptr);
    row(
        "score, 90th percentile", [](const SetStats& s) { return s.score.p90; }, nullptr);
    row(
        "median drops", [](const SetStats& s) { return s.dropCount.median; },
        c ? &c->medianDrops : nullptr);
    row(
        "mean lines", [](const SetStats& s) { return std::round(s.lineCount.mean * 10) / 10; },
        c ? &c->meanLines : nullptr);
    row(
        "games lost", [](const SetStats& s) { return double(s.LostCount()); }, nullptr);
    const std::string stopped = fmt::format("games stopped at {} drops", input.plan.maxDrops);
    row(
        stopped.c_str(), [](const SetStats& s) { return double(s.dropLimitHits); }, nullptr);
    return out + "</table>\n";
}

// A shape's name in a report: its id, and which set alone has it when only one does.
std::string ShapeLabel(const JoinedShape& shape, const std::vector<SetStats>& sets) {
    // A negative index marks a shape that the set lacks. With sets named A and B, index {2, -1}
    // gives a label ending in "(only in A)"; a shape in both sets, or a report on one set, gets
    // the bare id.
    if (sets.size() < 2 || (shape.index[0] >= 0 && shape.index[1] >= 0))
        return shape.id;
    return shape.id + " (only in " + sets[shape.index[0] >= 0 ? 0 : 1].name + ")";
}

// What a bar chart leaves out: the bar of a shape that set has not.
constexpr double ABSENT = std::numeric_limits<double>::quiet_NaN();

std::string FigureValue(double value, bool percent) {
    return percent ? Number(value * 100) + "%" : Number(value);
}

std::string WhatChanged(const Comparison& c) {
    std::string out = "<ul class=\"look\">\n";
    int listed = 0;
    for (const NamedDifference& f : c.figures) {
        if (!f.Changed())
            continue;
        const Difference& d = f.difference;
        // The difference of two percentages is given in percentage points: 0.10 in A and 0.12 in B
        // read as 10% and 12%, a change of 2 points. The interval's bounds are scaled by the same
        // 100.
        const std::string unit = f.percent ? " points" : "";
        const double scale = f.percent ? 100.0 : 1.0;
        out += fmt::format("<li>{}: {} in A, {} in B ({}{}; 95% interval {} to {}).</li>\n",
                           Escape(f.name), FigureValue(d.a, f.percent), FigureValue(d.b, f.percent),
                           Svg::Signed(d.diff * scale), unit, Number(d.low * scale),
                           Number(d.high * scale));
        ++listed;
    }
    if (listed == 0)
        out += "<li>Nothing: every figure's interval holds zero.</li>\n";
    return out + "</ul>\n";
}

// Each shape's share of all the deals of whole games, with its interval, side by side.
std::string DealShareTable(const std::vector<SetStats>& sets, const Comparison* c) {
    std::string out = "<table><tr><th class=\"l\">shape</th>";
    for (const SetStats& set : sets)
        out += fmt::format("<th>{} share (95% interval)</th>", Escape(set.name));
    if (c)
        out += "<th>B &minus; A (points)</th><th>95% interval</th>";
    out += "</tr>\n";
    for (const JoinedShape& shape : JoinShapes(sets)) {
        out += fmt::format("<tr><td class=\"l\">{}</td>", Escape(ShapeLabel(shape, sets)));
        for (size_t s = 0; s < sets.size(); ++s) {
            // A cell is written even when the set lacks the shape, or the later columns would move
            // one place to the left.
            if (shape.index[s] < 0) {
                out += fmt::format("<td>not in {}</td>", Escape(sets[s].name));
                continue;
            }
            const ShareSums& share = sets[s].shapeShare[static_cast<size_t>(shape.index[s])];
            out += fmt::format("<td>{}% ({} to {})</td>", Number(share.Share() * 100),
                               Number((share.Share() - share.HalfWidth()) * 100),
                               Number((share.Share() + share.HalfWidth()) * 100));
        }
        if (c) {
            const std::string name = shape.id + " share of deals";
            // The row's difference is found by name, so the text built above must match the name
            // the comparison gave the figure. Where no figure matches, the two cells stay empty
            // and the table keeps its shape.
            const auto f = std::find_if(c->figures.begin(), c->figures.end(),
                                        [&](const NamedDifference& n) { return n.name == name; });
            if (f == c->figures.end()) {
                out += "<td></td><td></td>";
            } else {
                out += fmt::format(
                    "<td>{}</td><td>{} to {}</td>", Svg::Signed(f->difference.diff * 100),
                    Number(f->difference.low * 100), Number(f->difference.high * 100));
            }
        }
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

// Draws a small chart per shape, with the dealt and the configured share of each set over the
// windows. The x axis covers the set with the most windows; the lines of a set with fewer simply
// end earlier.
std::string DealRates(const std::vector<SetStats>& sets) {
    std::string out;
    size_t windows = 0;
    for (const SetStats& set : sets)
        windows = std::max(windows, set.windowDeals.size());
    std::vector<std::string> categories;
    for (size_t w = 0; w < windows; ++w)
        categories.push_back(std::to_string(w + 1));
    bool first = true;
    for (const JoinedShape& shape : JoinShapes(sets)) {
        std::vector<Svg::Series> series;
        for (size_t s = 0; s < sets.size(); ++s) {
            const SetStats& set = sets[s];
            Svg::Series rate{set.name + " dealt", SET_COLOURS[s], {}};
            Svg::Series configured{set.name + " configured", CONFIGURED_COLOUR, {}, true};
            if (s == 1)
                configured.colour = "#c9a27a";
            // A set without the shape keeps its (empty) lines, so every chart has one legend.
            const int index = shape.index[s];
            // The index test sits in the loop condition, so it is checked before the cast to entry
            // could turn a negative index into a huge size_t.
            for (size_t w = 0; index >= 0 && w < set.windowDeals.size(); ++w) {
                const size_t entry = static_cast<size_t>(index);
                rate.values.push_back(set.windowTotals[w] > 0 ? double(set.windowDeals[w][entry]) /
                                                                    double(set.windowTotals[w])
                                                              : 0.0);
                configured.values.push_back(set.configuredShare[w][entry]);
            }
            series.push_back(std::move(rate));
            series.push_back(std::move(configured));
        }
        Svg::Frame frame{ShapeLabel(shape, sets), "window of 45 deals", "share of deals", 372, 190};
        frame.percent = true;
        frame.legend = false;
        // One legend serves the whole section, as each chart turns its own off. It is written with
        // the first chart because it needs a finished series list, and the chart container opens
        // right after it.
        if (first)
            out += Svg::Legend(series) + "<div class=\"charts\">\n";
        first = false;
        out += Svg::LineChart(frame, categories, series);
    }
    return out + "</div>\n";
}

std::string Lifetimes(const std::vector<SetStats>& sets, double secondsPerDrop) {
    // One x axis for both sets: up to where the longer-lived set has 1% of its games left (the
    // rate past it is the noise of a few games), in steps of 10 drops or a multiple for at most
    // about 100 points.
    int64_t upTo = 0;
    for (const SetStats& set : sets)
        upTo = std::max<int64_t>(upTo, int64_t(set.lostDrops.Percentile(0.99)));
    int step = 10;
    // The step doubles until the axis holds about 100 points: with upTo at 2500, steps of 10 and
    // 20 give 250 and 125, and 40 gives 62, so 40 is used.
    while (upTo / step > 100)
        step *= 2;
    std::vector<std::vector<SurvivalPoint>> curves;
    // Survival gets the same step and limit that the labels below walk through, so that point i of
    // a curve belongs to label i.
    for (const SetStats& set : sets)
        curves.push_back(Survival(set, step, upTo));
    std::vector<std::string> categories;
    for (int64_t drops = 0; drops <= upTo; drops += step)
        categories.push_back(Number(double(drops)));
    std::vector<Svg::Series> alive, rate;
    for (size_t s = 0; s < sets.size(); ++s) {
        Svg::Series a{sets[s].name, SET_COLOURS[s], {}};
        Svg::Series r{sets[s].name, SET_COLOURS[s], {}};
        for (const SurvivalPoint& p : curves[s]) {
            a.values.push_back(p.alive);
            // Where under 1% of the set's games are left, the rate is a handful of games' noise.
            r.values.push_back(p.alive >= 0.01 ? p.lossRate : ABSENT);
        }
        alive.push_back(std::move(a));
        rate.push_back(std::move(r));
    }
    std::string out = "<div class=\"charts\">\n";
    Svg::Frame aliveFrame{"Games still going", "drops", "games"};
    aliveFrame.percent = true;
    out += Svg::LineChart(aliveFrame, categories, alive);
    Svg::Frame rateFrame{"Lost within the next " + Number(step) + " drops", "drops",
                         "of the games still going"};
    rateFrame.percent = true;
    out += Svg::LineChart(rateFrame, categories, rate);
    std::vector<Svg::Series> minutes;
    Counts all;
    std::vector<Counts> perSet(sets.size());
    for (size_t s = 0; s < sets.size(); ++s) {
        // Each drop count becomes a rounded number of minutes and keeps its number of games: at 3
        // seconds a drop, 100 drops are 5 minutes, and 110 drops, or 5.5 minutes, round up to 6.
        // Different drop counts that land on one minute are added together.
        for (const auto& [drops, count] : sets[s].drops.values()) {
            const int64_t whole = std::llround(double(drops) * secondsPerDrop / 60.0);
            perSet[s].Add(whole, count);
            all.Add(whole, count);
        }
    }
    SetStats holder;
    // Histogram reads a Counts member of SetStats, so the minutes are put into the drops member of
    // otherwise blank sets. These sets carry just the name and the minute counts; nothing else may
    // be read from them.
    std::vector<SetStats> minuteSets(sets.size(), holder);
    for (size_t s = 0; s < sets.size(); ++s) {
        minuteSets[s].name = sets[s].name;
        minuteSets[s].drops = perSet[s];
    }
    out += Histogram("Session length", "minutes", minuteSets, &SetStats::drops);
    return out + "</div>\n";
}

std::string Difficulty(const std::vector<SetStats>& sets) {
    size_t windows = 0;
    for (const SetStats& set : sets)
        windows = std::max(windows, set.windowGames.size());
    std::vector<std::string> categories;
    for (size_t w = 0; w < windows; ++w)
        categories.push_back(std::to_string(w + 1));
    std::vector<Svg::Series> fill, points;
    for (size_t s = 0; s < sets.size(); ++s) {
        const SetStats& set = sets[s];
        Svg::Series f{set.name, SET_COLOURS[s], {}};
        Svg::Series p{set.name, SET_COLOURS[s], {}};
        for (size_t w = 0; w < set.windowGames.size(); ++w) {
            // The summed fill over the drops gives the mean number of filled cells, and
            // BOARD_CELLS turns that into a share. A window with no drops is left out as ABSENT,
            // since 0 would read as an empty board.
            f.values.push_back(set.windowDrops[w] > 0 ? double(set.windowFilled[w]) /
                                                            double(set.windowDrops[w]) / BOARD_CELLS
                                                      : ABSENT);
            // The points are spread over the window's own count of games, not over the games
            // played in the whole run.
            p.values.push_back(set.windowGames[w] > 0
                                   ? double(set.windowPoints[w]) / double(set.windowGames[w])
                                   : ABSENT);
        }
        fill.push_back(std::move(f));
        points.push_back(std::move(p));
    }
    std::string out = "<div class=\"charts\">\n";
    Svg::Frame fillFrame{"Board fill after a drop", "window of 45 deals", "cells filled"};
    fillFrame.percent = true;
    out += Svg::LineChart(fillFrame, categories, fill);
    Svg::Frame pointsFrame{"Points per window", "window of 45 deals", "points per game"};
    out += Svg::LineChart(pointsFrame, categories, points);
    return out + "</div>\n";
}

// Each set gets its own chart, because the five lines already take the colours of the pieces and
// leave none to tell one set from the other.
std::string ColourBalance(const std::vector<SetStats>& sets) {
    std::string out = "<div class=\"charts\">\n";
    for (const SetStats& set : sets) {
        std::vector<std::string> categories;
        std::vector<Svg::Series> series;
        for (size_t c = 0; c < 5; ++c)
            series.push_back({COLOUR_NAMES[c], COLOUR_CSS[c], {}});
        for (size_t w = 0; w < set.windowColours.size(); ++w) {
            categories.push_back(std::to_string(w + 1));
            for (size_t c = 0; c < 5; ++c) {
                series[c].values.push_back(set.windowTotals[w] > 0
                                               ? double(set.windowColours[w][c]) /
                                                     double(set.windowTotals[w])
                                               : 0.0);
            }
        }
        Svg::Frame frame{"Colours dealt, " + set.name, "window of 45 deals", "share of deals"};
        frame.percent = true;
        out += Svg::LineChart(frame, categories, series);
    }
    return out + "</div>\n";
}

// Draws two bars per set for each shape, then repeats the figures in a table with the median and
// the seed of the longest wait. Both use the same joined shape list, so the bars and the rows come
// in one order.
std::string Droughts(const std::vector<SetStats>& sets) {
    const std::vector<JoinedShape> shapes = JoinShapes(sets);
    std::vector<std::string> labels;
    for (const JoinedShape& shape : shapes)
        labels.push_back(ShapeLabel(shape, sets));
    std::vector<Svg::Series> series;
    for (size_t s = 0; s < sets.size(); ++s) {
        Svg::Series p95{sets[s].name + " 95th percentile wait", SET_COLOURS[s], {}};
        Svg::Series longest{sets[s].name + " longest wait", s == 0 ? "#9dbcf2" : "#f6c592", {}};
        for (const JoinedShape& shape : shapes) {
            const int index = shape.index[s];
            // A null pointer stands for a shape that the set does not have; its bars become
            // ABSENT, which differs from a bar of height 0.
            const ShapeDrought* d =
                index >= 0 ? &sets[s].droughts[static_cast<size_t>(index)] : nullptr;
            p95.values.push_back(d ? d->p95 : ABSENT);
            longest.values.push_back(d ? double(d->longest) : ABSENT);
        }
        series.push_back(std::move(p95));
        series.push_back(std::move(longest));
    }
    Svg::Frame frame{"Deals waited for the shape", "shape", "deals", 1140, 280};
    frame.labelEvery = 1;
    std::string out = Svg::BarChart(frame, labels, series);
    out += "<table><tr><th class=\"l\">shape</th>";
    for (const SetStats& set : sets)
        out += fmt::format("<th>{} median wait</th><th>{} p95</th><th>{} longest (seed)</th>",
                           set.name, set.name, set.name);
    out += "</tr>\n";
    for (const JoinedShape& shape : shapes) {
        out += fmt::format("<tr><td class=\"l\">{}</td>", Escape(ShapeLabel(shape, sets)));
        for (size_t s = 0; s < sets.size(); ++s) {
            if (shape.index[s] < 0) {
                out += fmt::format("<td colspan=\"3\">not in {}</td>", Escape(sets[s].name));
                continue;
            }
            const ShapeDrought& d = sets[s].droughts[static_cast<size_t>(shape.index[s])];
            // Without a single counted wait there is no median, percentile or seed to show, so one
            // cell spans the three columns.
            if (d.waits == 0) {
                out += "<td colspan=\"3\">never dealt</td>";
                continue;
            }
            out += fmt::format("<td>{}</td><td>{}</td><td>{} ({})</td>", Number(d.median),
                               Number(d.p95), Number(d.longest), d.longestSeed);
        }
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

std::string Endings(const std::vector<SetStats>& sets) {
    std::string out = "<div class=\"charts\">\n";
    std::vector<std::string> cells;
    // The loop includes BOARD_CELLS: the count of empty cells runs from 0 to a wholly empty board,
    // one more value than there are cells.
    for (int c = 0; c <= BOARD_CELLS; ++c)
        cells.push_back(std::to_string(c));
    const std::vector<JoinedShape> joined = JoinShapes(sets);
    std::vector<std::string> shapeLabels;
    for (const JoinedShape& shape : joined)
        shapeLabels.push_back(ShapeLabel(shape, sets));
    std::vector<Svg::Series> free, left, shapes;
    for (size_t s = 0; s < sets.size(); ++s) {
        // The bars are shares of lost games, not of games played, so games stopped at the drop
        // limit do not dilute them. With no lost game the divisor is 1, which avoids a division by
        // zero.
        const double n = std::max<double>(1, double(sets[s].LostCount()));
        Svg::Series f{sets[s].name, SET_COLOURS[s], {}};
        for (int64_t count : sets[s].freeCellsAtEnd)
            f.values.push_back(double(count) / n);
        free.push_back(std::move(f));
        Svg::Series l{sets[s].name, SET_COLOURS[s], {}};
        // Starts at 1 because a lost game has at least one piece that fits nowhere: an emptied
        // tray is dealt anew before the game can be lost. Slot k holds the games with k pieces
        // left and lines up with the labels 1 to 3 below.
        for (size_t k = 1; k <= 3; ++k)
            l.values.push_back(double(sets[s].piecesLeft[k]) / n);
        left.push_back(std::move(l));
        Svg::Series t{sets[s].name, SET_COLOURS[s], {}};
        for (const JoinedShape& shape : joined) {
            const int index = shape.index[s];
            // A tray can hold several pieces, so one game may count under more than one shape and
            // the bars can add up to more than 100%.
            t.values.push_back(index >= 0
                                   ? double(sets[s].endTrayShapes[static_cast<size_t>(index)]) / n
                                   : ABSENT);
        }
        shapes.push_back(std::move(t));
    }
    Svg::Frame freeFrame{"Empty cells when the game was lost", "empty cells", "lost games", 740};
    freeFrame.percent = true;
    freeFrame.labelEvery = 4;
    out += Svg::BarChart(freeFrame, cells, free);
    Svg::Frame leftFrame{"Pieces left in the last tray", "pieces that fit nowhere", "lost games",
                         380};
    leftFrame.percent = true;
    out += Svg::BarChart(leftFrame, {"1", "2", "3"}, left);
    Svg::Frame shapeFrame{"Shapes in the last tray (per lost game)", "shape", "games", 1140, 260};
    shapeFrame.percent = true;
    shapeFrame.labelEvery = 1;
    out += Svg::BarChart(shapeFrame, shapeLabels, shapes);
    return out + "</div>\n";
}

// Lists the shortest and longest games of each set with a command to replay them. It takes the
// whole input, because the command needs the bot, the binary and the game's own data folder
// besides the sets.
std::string Extremes(const LabReportInput& input) {
    const std::vector<SetStats>& sets = input.sets;
    std::string out;
    for (const SetStats& set : sets) {
        out += fmt::format(
            "<table><tr><th class=\"l\">{} game</th><th>seed</th><th>drops</th>"
            "<th>score</th><th class=\"l\">replay it in a window</th></tr>\n",
            Escape(set.name));
        auto rows = [&](const char* kind, const std::vector<GameBrief>& games) {
            for (const GameBrief& g : games) {
                // A set played on the game's own data passes an empty folder, and the command then
                // leaves out --data. The command is escaped after it is built, since it holds
                // ampersands and quotes that have a meaning in HTML.
                out += fmt::format(
                    "<tr><td class=\"l\">{}</td><td>{}</td><td>{}</td><td>{}</td>"
                    "<td class=\"l\"><code>{}</code></td></tr>\n",
                    kind, g.seed, Number(g.drops), Number(g.score),
                    Escape(ReplayCommand(g.seed, input.plan.bot, input.binary,
                                         set.folder == input.defaultData ? "" : set.folder)));
            }
        };
        rows("shortest", set.shortest);
        rows("longest", set.longest);
        out += "</table>\n";
    }
    return out;
}

// Plain findings, worded for a designer.
std::string ThingsToLookAt(const std::vector<SetStats>& sets, int maxDrops) {
    std::string out = "<ul class=\"look\">\n";
    for (const SetStats& set : sets) {
        const std::string who = sets.size() > 1 ? set.name + ": " : std::string();
        // Shapes dealt far below or above their configured share in the first window.
        if (!set.windowDeals.empty() && set.windowTotals[0] > 0) {
            for (size_t s = 0; s < set.shapeIds.size(); ++s) {
                const double rate = double(set.windowDeals[0][s]) / double(set.windowTotals[0]);
                const double configured = set.configuredShare[0][s];
                // A shape is named when its rate is off by a wide margin: configured at 10%, it is
                // listed below 6% or above 16%. A configured share of 0 is passed over, as 1.6
                // times 0 would flag it after a single deal.
                if (configured > 0 && (rate < 0.6 * configured || rate > 1.6 * configured)) {
                    out += fmt::format(
                        "<li>{}{} makes {:.1f}% of the first 45 deals against a configured "
                        "{:.1f}% (limits, the unique rule or the early boost).</li>\n",
                        Escape(who), Escape(set.shapeIds[s]), rate * 100, configured * 100);
                }
            }
        }
        // The worst drought, and shapes never dealt at all.
        size_t worst = 0;
        // Starts from entry 0 and moves on only for a strictly greater 95th percentile, so the
        // first of several equal shapes wins. On an empty list worst stays 0, which is why the
        // next test checks for empty before indexing.
        for (size_t s = 1; s < set.droughts.size(); ++s)
            if (set.droughts[s].p95 > set.droughts[worst].p95)
                worst = s;
        if (!set.droughts.empty() && set.droughts[worst].waits > 0) {
            out += fmt::format(
                "<li>{}the longest waits are for {}: one wait in twenty lasts {} deals or more "
                "(longest {} deals, seed {}).</li>\n",
                Escape(who), Escape(set.shapeIds[worst]), Number(set.droughts[worst].p95),
                Number(set.droughts[worst].longest), set.droughts[worst].longestSeed);
        }
        for (size_t s = 0; s < set.droughts.size(); ++s) {
            // The played test keeps a run stopped before its first game from reporting each shape
            // as never dealt.
            if (set.droughts[s].waits == 0 && set.played > 0)
                out += fmt::format("<li>{}{} was never dealt.</li>\n", Escape(who),
                                   Escape(set.shapeIds[s]));
        }
        // Games lost with much room left: the tray, not the board, ended them.
        int64_t roomy = 0;
        // Slot c counts the games that ended with c empty cells, so summing from 32 up gives the
        // games that the sentence below calls lost with half the board or more empty. With 30 such
        // games out of 200 lost it reads 15.0%.
        for (size_t c = 32; c < set.freeCellsAtEnd.size(); ++c)
            roomy += set.freeCellsAtEnd[c];
        if (set.LostCount() > 0) {
            out += fmt::format(
                "<li>{}{:.1f}% of the lost games were lost with half the board or more still "
                "empty.</li>\n",
                Escape(who), 100.0 * double(roomy) / double(set.LostCount()));
        }
        if (set.dropLimitHits > 0) {
            out += fmt::format(
                "<li>{}{} games were not lost but stopped at {} drops; the endings below leave "
                "them out.</li>\n",
                Escape(who), Number(set.dropLimitHits), Number(maxDrops));
        }
    }
    return out + "</ul>\n";
}

}  // namespace

// Builds the page from top to bottom as one string: the head, a summary of the run, then the
// sections, each a heading from Section followed by its charts or tables. Set names, folders and
// the start time are escaped here. The helpers return finished HTML, so their results are appended
// as they are.
std::string LabReportHtml(const LabReportInput& input) {
    const LabPlan& plan = input.plan;
    std::string out = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Tessel balance lab</title>\n<style>{}</style>\n</head>\n<body>\n",
        STYLE);
    out += "<h1>Tessel balance lab</h1>\n";
    const uint64_t lastSeed = plan.seed + uint64_t(std::max(plan.games, 1)) - 1;
    if (input.run.stopped) {
        // A stop leaves gaps among the seeds: say what was played, not what was asked for.
        const int played = input.sets.empty() ? 0 : input.sets[0].played;
        out += fmt::format(
            "<p>Stopped early: {} of the {} games asked for played with the {} bot (seeds {} to "
            "{} asked for); ",
            Number(double(played)), Number(plan.games), BotSpecName(plan.bot), plan.seed, lastSeed);
    } else {
        out += fmt::format("<p>{} games with the {} bot, seeds {} to {}; ", Number(plan.games),
                           BotSpecName(plan.bot), plan.seed, lastSeed);
    }
    for (size_t s = 0; s < input.sets.size(); ++s) {
        out += fmt::format("{}<span class=\"{}\">{}</span>: <code>{}</code>", s ? ", " : "data ",
                           s ? "b" : "a", Escape(input.sets[s].name), Escape(input.sets[s].folder));
    }
    out += ".</p>\n";
    out += fmt::format("<p class=\"run\">Run {}: {:.1f} s on {} threads{}.</p>\n",
                       Escape(input.run.startedAt), input.run.seconds, input.run.jobs,
                       input.run.stopped ? ", stopped early" : "");
    // Without a set there is nothing to chart, so the page is closed here, after the run's
    // summary, and is still a complete document.
    if (input.sets.empty())
        return out + "</body>\n</html>\n";
    const std::vector<SetStats>& sets = input.sets;

    out += Section("Headline figures",
                   input.comparison
                       ? "B against A over the same seeds; intervals are 95% (mean: paired by "
                         "seed; median: bootstrap)."
                       : "Over every game played.");
    out += FiguresTable(input);
    if (input.comparison) {
        out += Section("What changed",
                       "The figures whose 95% interval of B minus A leaves out zero: the change, "
                       "not chance, moved them.");
        out += WhatChanged(*input.comparison);
    }
    out += Section("Things to look at", "Picked out of the figures below.");
    out += ThingsToLookAt(sets, plan.maxDrops);

    out += Section("Score, drops and lines per game", "Share of games in each bin.");
    // This container is closed after the line bonus chart further down, so the three histograms
    // and that chart share one wrapping row.
    out += "<div class=\"charts\">\n";
    out += Histogram("Score", "final score", sets, &SetStats::scores);
    out += Histogram("Drops per game", "pieces placed", sets, &SetStats::drops);
    out += Histogram("Lines per game", "rows and columns cleared", sets, &SetStats::lines);
    std::vector<Svg::Series> clears;
    for (size_t s = 0; s < sets.size(); ++s) {
        Svg::Series series{sets[s].name, SET_COLOURS[s], {}};
        // The total counts clearing drops, not every drop, so the bars of a set add up to 100%: 80
        // single and 20 double clears give 0.8 and 0.2. A set that cleared nothing keeps its bars
        // at 0.
        int64_t total = 0;
        for (int64_t c : sets[s].clears)
            total += c;
        for (int64_t c : sets[s].clears)
            series.values.push_back(total > 0 ? double(c) / double(total) : 0.0);
        clears.push_back(std::move(series));
    }
    Svg::Frame clearFrame{"Line bonus: lines cleared by one drop", "lines at once",
                          "drops that clear"};
    clearFrame.percent = true;
    out +=
        Svg::BarChart(clearFrame, std::vector<std::string>(CLEAR_NAMES, CLEAR_NAMES + 6), clears);
    out += "</div>\n";

    out += Section("How long games last",
                   fmt::format("The share of games still going after each number of drops, the "
                               "share of those lost within the next 10 drops, and a game's "
                               "length in a player's minutes at {} s a drop.",
                               Number(input.secondsPerDrop)));
    out += Lifetimes(sets, input.secondsPerDrop);
    out += Section("Difficulty over a game",
                   "The board's mean fill after a drop and the points a game scores, in each "
                   "window of 45 deals.");
    out += Difficulty(sets);
    out += Section("Deal rate by shape",
                   "Each shape's share of the deals in each window of 45 deals of a game "
                   "(solid), against the share the dealer's rules alone give it: unlocks, "
                   "limits, the unique rule and the early boost, dealt without a board many "
                   "times (dashed). Where the lines part, the play moved the shape, not the "
                   "rules. Windows that fewer than 5% of the games reach are left out.");
    // The optional is passed as a pointer, null without a comparison, and the table then leaves
    // out its difference columns.
    out += DealShareTable(sets, input.comparison ? &*input.comparison : nullptr);
    out += DealRates(sets);
    out += Section("Colour balance over a game",
                   "Share of each colour among the deals of each window; the balance aims at a "
                   "fifth each.");
    out += ColourBalance(sets);
    out += Section("Droughts",
                   "How long a player waits for each shape, in deals: from the deal that "
                   "unlocks it to its first deal, then from each deal of it to the next. A wait "
                   "that the game's end cut short is not counted, so longer games do not make "
                   "longer droughts.");
    out += Droughts(sets);
    out += Section("What ended the games", "The board when no piece of the last tray fitted.");
    out += Endings(sets);
    out += Section("Shortest and longest games",
                   "Each command replays the game in a window with the same data and the same "
                   "bot.");
    out += Extremes(input);
    return out + "</body>\n</html>\n";
}

}  // namespace Tessel
