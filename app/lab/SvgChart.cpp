/*
 * Builds bar charts, line charts and legends as SVG text. Both chart functions follow the same
 * path: Plot derives the scale from the series, Open writes the opening tag with title, grid, axis
 * texts and legend, the function adds its marks, and CategoryLabels and the base line follow
 * before the closing tag. Titles, names, labels and colours go through Escape, and figures through
 * Number. Nothing is kept between calls. Most looks are left to CSS classes, which the surrounding
 * page has to style.
 */
#include "app/lab/SvgChart.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Tessel::Svg {

namespace {

// Margins around the plot area: tick and y labels go on the left, the title and legend on top, the
// category and x labels at the bottom.
constexpr double LEFT = 56, RIGHT = 12, TOP = 30, BOTTOM = 44;

// A step of 1, 2 or 5 times a power of ten that splits [0, top] into about five parts.
double NiceStep(double top) {
    // Also covers a chart whose values are all zero, where the logarithm below would have no
    // finite result.
    if (top <= 0)
        return 1;
    // For a highest value of 37, raw is 7.4 and power 1; 1, 2 and 5 are too small, so the step is
    // 10. For 340, raw is 68 and power 10, which gives 100.
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw)
            return m * power;
    }
    return 10 * power;
}

// The scale of one chart, from values to SVG coordinates. It holds a reference to the frame, which
// must outlive it.
struct Plot {
    const Frame& frame;
    double top = 1;   // value at the top of the plot
    double step = 1;  // between y ticks
    double x0 = LEFT, y0 = TOP, w = 0, h = 0;

    // The search for the highest value starts at 0 and skips NaN and infinity, so one undefined
    // value does not spoil the axis.
    Plot(const Frame& f, const std::vector<Series>& series) : frame(f) {
        double highest = 0;
        for (const Series& s : series)
            for (double v : s.values)
                highest = std::isfinite(v) ? std::max(highest, v) : highest;
        step = NiceStep(highest);
        // Rounds up to a whole number of steps, 37 with step 10 giving 40. It is at least one
        // step, so Y does not divide by zero.
        top = std::max(step, std::ceil(highest / step) * step);
        w = frame.width - LEFT - RIGHT;
        h = frame.height - TOP - BOTTOM;
    }
    // SVG's y grows downwards, so 0 maps to the bottom edge y0 + h and `top` to y0.
    double Y(double v) const { return y0 + h - (v / top) * h; }
    // Percentages arrive as fractions and are scaled for display only; the axis itself works in
    // fractions.
    std::string Tick(double v) const { return frame.percent ? Number(v * 100) + "%" : Number(v); }
};

// Leaves the svg element open; the caller adds its marks and the closing tag.
std::string Open(const Plot& p, const std::vector<Series>& series) {
    const Frame& f = p.frame;
    std::string out = fmt::format(
        "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
        "viewBox=\"0 0 {0} {1}\" role=\"img\" aria-label=\"{2}\">\n",
        f.width, f.height, Escape(f.title));
    out +=
        fmt::format("<text class=\"title\" x=\"{}\" y=\"18\">{}</text>\n", LEFT, Escape(f.title));
    // The extra half step keeps the top grid line when repeated addition of a fractional step
    // lands slightly above `top`.
    for (double v = 0; v <= p.top + p.step / 2; v += p.step) {
        const double y = p.Y(v);
        out += fmt::format(
            "<line class=\"grid\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>"
            "<text class=\"axis\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n",
            p.x0, y, p.x0 + p.w, y, p.x0 - 6, y + 4, p.Tick(v));
    }
    out +=
        fmt::format("<text class=\"axis\" x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n",
                    p.x0 + p.w / 2, f.height - 6, Escape(f.xLabel));
    out += fmt::format(
        "<text class=\"axis\" transform=\"translate(12 {:.1f}) rotate(-90)\" "
        "text-anchor=\"middle\">{}</text>\n",
        p.y0 + p.h / 2, Escape(f.yLabel));
    // Legend, right-aligned in the title row.
    double x = f.width - RIGHT;
    // Goes through the series backwards because entries are placed from the right edge leftwards;
    // the first series ends up leftmost.
    for (auto it = series.rbegin(); f.legend && it != series.rend(); ++it) {
        // Text cannot be measured here, so a name is taken as 7 units per byte, plus 18 for the
        // colour square and the gaps. A one-letter name takes 25.
        const double width = 18 + 7.0 * static_cast<double>(it->name.size());
        x -= width;
        out += fmt::format(
            "<rect x=\"{:.1f}\" y=\"9\" width=\"10\" height=\"10\" fill=\"{}\"/>"
            "<text class=\"legend\" x=\"{:.1f}\" y=\"18\">{}</text>\n",
            x, Escape(it->colour), x + 13, Escape(it->name));
    }
    return out;
}

// Thins the labels so that neighbours do not overlap, unless the frame sets a positive interval
// itself.
std::string CategoryLabels(const Plot& p, const std::vector<std::string>& categories, double slot) {
    int every = p.frame.labelEvery;
    if (every <= 0) {
        size_t longest = 1;
        for (const std::string& c : categories)
            longest = std::max(longest, c.size());
        // With a longest label of 5 bytes the room is 41; slots 12 wide then give ceil(41 / 12) =
        // 4, so every fourth category is labelled, beginning with the first.
        const double room = 7.0 * static_cast<double>(longest) + 6;
        every = std::max(1, static_cast<int>(std::ceil(room / std::max(slot, 1.0))));
    }
    std::string out;
    for (size_t i = 0; i < categories.size(); i += static_cast<size_t>(every)) {
        out += fmt::format(
            "<text class=\"axis\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n",
            p.x0 + slot * (double(i) + 0.5), p.y0 + p.h + 16, Escape(categories[i]));
    }
    return out;
}

}  // namespace

// Each category gets an equal slot, with the bars of all series side by side in its middle 80 %. A
// slot of 50 with two series has bars 20 wide starting at 5 and 25, which leaves 5 free at either
// end.
std::string BarChart(const Frame& frame, const std::vector<std::string>& categories,
                     const std::vector<Series>& series) {
    const Plot p(frame, series);
    std::string out = Open(p, series);
    // The lower limit of 1 avoids dividing by zero when there are no categories; the bar width
    // does the same for series.
    const double slot = p.w / std::max<double>(1, double(categories.size()));
    const double bar = slot * 0.8 / std::max<double>(1, double(series.size()));
    for (size_t s = 0; s < series.size(); ++s) {
        out += fmt::format("<g fill=\"{}\">", Escape(series[s].colour));
        for (size_t i = 0; i < categories.size() && i < series[s].values.size(); ++i) {
            const double v = series[s].values[i];
            // A skipped value leaves its place empty, and the other bars do not move.
            if (!std::isfinite(v))
                continue;
            const double y = p.Y(v);
            // The minimum width keeps bars visible when there are very many categories. The title
            // element gives the exact figure as a tooltip.
            out += fmt::format(
                "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\">"
                "<title>{}: {} {}</title></rect>",
                p.x0 + slot * double(i) + slot * 0.1 + bar * double(s), y, std::max(bar, 0.5),
                p.y0 + p.h - y, Escape(series[s].name), Escape(categories[i]), p.Tick(v));
        }
        out += "</g>\n";
    }
    out += CategoryLabels(p, categories, slot);
    out += fmt::format(
        "<line class=\"base\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>\n", p.x0,
        p.y0 + p.h, p.x0 + p.w, p.y0 + p.h);
    return out + "</svg>\n";
}

// Points sit at the slot centres, in line with the category labels. A series without any finite
// value yields an empty polyline, which draws nothing.
std::string LineChart(const Frame& frame, const std::vector<std::string>& categories,
                      const std::vector<Series>& series) {
    const Plot p(frame, series);
    std::string out = Open(p, series);
    const double slot = p.w / std::max<double>(1, double(categories.size()));
    for (const Series& s : series) {
        std::string points;
        int count = 0;
        double lastX = 0, lastY = 0;
        for (size_t i = 0; i < categories.size() && i < s.values.size(); ++i) {
            // The point is left out but the line is not broken: it runs straight from the previous
            // finite value to the next.
            if (!std::isfinite(s.values[i]))
                continue;
            lastX = p.x0 + slot * (double(i) + 0.5);
            lastY = p.Y(s.values[i]);
            points += fmt::format("{}{:.1f},{:.1f}", points.empty() ? "" : " ", lastX, lastY);
            ++count;
        }
        // The circle is white inside for a dashed series and filled for the others, so the two
        // kinds can still be told apart.
        if (count == 1) {
            // A polyline of one point draws nothing: a run whose games all end inside the first
            // window still shows its value.
            out += fmt::format(
                "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" fill=\"{}\" stroke=\"{}\" "
                "stroke-width=\"2\"><title>{}</title></circle>\n",
                lastX, lastY, s.dashed ? "#fff" : Escape(s.colour), Escape(s.colour),
                Escape(s.name));
            continue;
        }
        out += fmt::format(
            "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"2\"{} points=\"{}\">"
            "<title>{}</title></polyline>\n",
            Escape(s.colour), s.dashed ? " stroke-dasharray=\"5 4\"" : "", points, Escape(s.name));
    }
    out += CategoryLabels(p, categories, slot);
    out += fmt::format(
        "<line class=\"base\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\"/>\n", p.x0,
        p.y0 + p.h, p.x0 + p.w, p.y0 + p.h);
    return out + "</svg>\n";
}

// Covers element text and quoted attribute values alike. Each character is handled once, so the
// ampersands it writes are not escaped again, but passing text that is already escaped would
// double them. Bytes of multi-byte UTF-8 characters match no case and pass unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// "1234567.5" -> "1,234,567.5": separators in the whole part of a plain decimal.
std::string Grouped(const std::string& digits) {
    const size_t start = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    // Without a decimal point find returns npos, and the minimum turns that into the end of the
    // string.
    const size_t end = std::min(digits.find('.'), digits.size());
    std::string out = digits.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        // A comma goes wherever the digits still to come form whole groups of three: in 1234567
        // before the 2 and the 5. The first test prevents a leading comma in 123456.
        if (i > start && (end - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out + digits.substr(end);
}

}  // namespace

// Precision follows size: whole numbers have no decimals, values from 100 up have one, and smaller
// ones get three significant digits. So 1234.56 becomes "1,234.6" and 0.01234 becomes "0.0123".
std::string Number(double value) {
    if (!std::isfinite(value))
        return "-";
    // The tolerance hides rounding noise from earlier arithmetic. It also catches zero, so the
    // logarithm further down gets a nonzero value.
    if (std::abs(value - std::round(value)) < 1e-9) {
        const std::string whole = Grouped(fmt::format("{:.0f}", value));
        // A tiny negative value rounds to "-0", which would read as a negative figure.
        return whole == "-0" ? "0" : whole;
    }
    if (std::abs(value) >= 100)
        return Grouped(fmt::format("{:.1f}", value));
    // Three significant digits, in fixed notation however small.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
    // For 0.01234 the magnitude is -2, hence 4 decimals; for 12.5 it is 1, hence one.
    const int decimals = std::clamp(2 - magnitude, 0, 12);
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // Removes trailing zeros and then a bare point: "0.500" becomes "0.5" and "2.00" becomes "2".
    // Looking for the point first protects the zeros of a whole number.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

// Decides by the formatted text, not the value, so a difference that rounds to "0" gets no plus.
// The "-" for a non-finite value also passes unchanged.
std::string Signed(double value) {
    const std::string text = Number(value);
    return text == "0" || text[0] == '-' ? text : "+" + text;
}

// A separate strip showing each series as a line sample and its name. The width is summed first
// because the opening tag needs it; both loops must use the same entry width, or the last names
// would be cut off or leave a gap.
std::string Legend(const std::vector<Series>& series) {
    double width = 0;
    for (const Series& s : series)
        width += 30 + 7.0 * static_cast<double>(s.name.size());
    std::string out = fmt::format(
        "<svg class=\"legend\" xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" "
        "height=\"22\" viewBox=\"0 0 {0:.0f} 22\">\n",
        width);
    double x = 0;
    for (const Series& s : series) {
        // The sample is 18 wide and the text starts at 22, which leaves 8 of the fixed 30 as space
        // before the next entry.
        out += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"11\" x2=\"{:.1f}\" y2=\"11\" stroke=\"{}\" "
            "stroke-width=\"3\"{}/><text x=\"{:.1f}\" y=\"15\" font-size=\"12\">{}</text>\n",
            x, x + 18, Escape(s.colour), s.dashed ? " stroke-dasharray=\"5 3\"" : "", x + 22,
            Escape(s.name));
        x += 30 + 7.0 * static_cast<double>(s.name.size());
    }
    return out + "</svg>\n";
}

}  // namespace Tessel::Svg
