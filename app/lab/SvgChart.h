#pragma once
// A small writer of SVG charts for the lab's report: grouped bars and lines with axes, ticks,
// a legend and a title, as one <svg> element to inline in an HTML page. No scripts, no fonts to
// fetch; the page's CSS may style the classes "chart", "axis", "grid" and "legend".

#include <string>
#include <vector>

namespace Tessel::Svg {

struct Series {
    std::string name;
    std::string colour;  // any CSS colour
    // A value that is not finite (NaN) is left out: no bar, no point.
    std::vector<double> values;
    bool dashed = false;  // lines only
};

struct Frame {
    std::string title;
    std::string xLabel;
    std::string yLabel;
    int width = 560;
    int height = 240;
    // Show every n-th category label (0: as many as fit).
    int labelEvery = 0;
    // Values are shares: the y axis is drawn in per cent.
    bool percent = false;
    // Draw the series' names in the title row (small multiples share one legend instead).
    bool legend = true;
};

// Bars side by side per category, one per series.
std::string BarChart(const Frame& frame, const std::vector<std::string>& categories,
                     const std::vector<Series>& series);
// One polyline per series over the categories; a series of a single point is drawn as a mark.
std::string LineChart(const Frame& frame, const std::vector<std::string>& categories,
                      const std::vector<Series>& series);

// Text made safe inside an HTML or SVG element or attribute.
std::string Escape(const std::string& text);
// The legend alone, as a small <svg> to put above a grid of charts without their own.
std::string Legend(const std::vector<Series>& series);
// A tidy number for labels and tables, in plain digits with thousands separators (never an
// exponent): integers as integers, others with one decimal from 100 on and up to three
// significant digits below.
std::string Number(double value);
// Number() with its sign always shown ("+1,250", "-3.5", "0"), for differences.
std::string Signed(double value);

}  // namespace Tessel::Svg
