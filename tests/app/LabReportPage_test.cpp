// The lab's report page as a designer reads it: two data sets joined shape by shape, charts that
// draw whatever the games gave them, endings that count only lost games, figures in plain digits.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/lab/LabCommand.h"
#include "app/lab/SvgChart.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Json = nlohmann::json;
using Testing::ReadFile;

// Runs the lab command in-process through Lab(), which leaves a report folder under a temporary
// directory, then reads report.html or report.json back and searches it with string finds and
// regular expressions. Data set A is the shipped data folder; where a test needs another set, it
// edits a parsed copy of the shipped shapes.json and passes that folder to --compare. The markup
// the patterns expect, such as attribute order and chart titles, is therefore part of what these
// tests fix. The number formatting test plays no games and calls the Svg functions directly.
const std::string kGameData = std::string(TESSEL_SOURCE_DIR) + "/resources/data";

struct LabOutcome {
    int code = 0;
    std::string out, err;
};

LabOutcome Lab(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    LabOutcome run;
    run.code = RunLabCommand(args, kGameData, out, err, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

Json ShippedShapes() {
    return Json::parse(ReadFile(kGameData + "/shapes.json"));
}

// An unknown id records a failure without stopping the test, and the caller goes on with shape 0.
// An index holds only until the list is edited, since erasing an entry shifts the ones after it,
// so callers look it up afresh each time.
size_t IndexOf(const Json& shapes, const std::string& id) {
    for (size_t i = 0; i < shapes["blocks"].size(); ++i) {
        if (shapes["blocks"][i]["id"] == id)
            return i;
    }
    ADD_FAILURE() << "no shape " << id;
    return 0;
}

// The <svg> element whose aria-label is `title`, or "" when the page has none.
std::string Chart(const std::string& html, const std::string& title) {
    // The closing quote is part of the search, so "Block_9" does not match a chart labelled
    // "Block_9 (only in A)".
    const size_t at = html.find("aria-label=\"" + title + "\"");
    if (at == std::string::npos)
        return "";
    // The slice starts at the label, not at the opening tag, and stops before the chart's own
    // closing tag, so a later search cannot stray into the next chart.
    return html.substr(at, html.find("</svg>", at) - at);
}

// The y coordinates of the polyline titled `series` in `chart`.
std::vector<double> LineYs(const std::string& chart, const std::string& series) {
    // The series name goes into the pattern unescaped, so it must hold no regex metacharacters.
    // The points attribute has to be the last one in the tag, directly followed by the title.
    const std::regex line("points=\"([^\"]*)\"><title>" + series + "</title>");
    std::smatch match;
    std::vector<double> ys;
    if (!std::regex_search(chart, match, line))
        return ys;
    std::istringstream points(match[1].str());
    std::string point;
    // Points are "x,y" pairs split by whitespace: "12,80.5" gives 80.5.
    while (points >> point)
        ys.push_back(std::stod(point.substr(point.find(',') + 1)));
    return ys;
}

class LabComparePage : public ::testing::Test {
protected:
    Testing::TempDir tmp{"lab-page"};

    std::string DataFolder(const std::string& name, const Json& shapes) {
        tmp.Write(name + "/shapes.json", shapes.dump(1));
        return (tmp.Path() / name).string();
    }
    // Plays seeds 11 to 70 on each set; the seed check on the drought table relies on that range.
    // A bad exit code does not stop the test here, so the message from the command is printed with
    // the failure.
    std::string Compare(const std::string& folder, const std::string& out) {
        const LabOutcome run = Lab({"--games", "60", "--seed", "11", "--jobs", "3", "--compare",
                                    folder, "--out", (tmp.Path() / out).string()});
        EXPECT_EQ(run.code, kLabExitOk) << run.err;
        return ReadFile(tmp.Path() / out / "report.html");
    }
};

TEST_F(LabComparePage, ChartsFollowTheShapeIdNotItsPlaceInTheList) {
    // B moves the 3 x 3 square to the end of its list and never deals it; the chart titled
    // Block_9 must show B dealing it not at all, wherever B lists it.
    Json shapes = ShippedShapes();
    // This has to be a copy taken before the erase, which destroys the entry in the list.
    Json square = shapes["blocks"][IndexOf(shapes, "Block_9")];
    shapes["blocks"].erase(IndexOf(shapes, "Block_9"));
    square["limitCountOnARow"] = 0;
    shapes["blocks"].push_back(square);
    const std::string html = Compare(DataFolder("moved", shapes), "moved-report");

    const std::string chart = Chart(html, "Block_9");
    ASSERT_FALSE(chart.empty());
    const std::vector<double> dealtB = LineYs(chart, "B dealt");
    const std::vector<double> dealtA = LineYs(chart, "A dealt");
    ASSERT_FALSE(dealtB.empty());
    std::smatch base;
    // The chart's base line marks zero. Excluding "/" keeps the match from running past the end of
    // the tag to a y1 further on.
    ASSERT_TRUE(std::regex_search(chart, base, std::regex("class=\"base\"[^/]*y1=\"([0-9.]+)\"")));
    for (double y : dealtB)
        EXPECT_DOUBLE_EQ(y, std::stod(base[1].str())) << "B dealt the square it never deals";
    // SVG y grows downwards, so a share above zero has a smaller y than the base line. The lowest
    // y of A is its highest point.
    EXPECT_LT(*std::min_element(dealtA.begin(), dealtA.end()), std::stod(base[1].str()))
        << "A deals the square";
}

TEST_F(LabComparePage, AShapeOnlyOneSetHasIsShownAsSuch) {
    // B drops one shape and adds one A has not: neither is read past its set's list, and each
    // is named for the one set that has it.
    Json shapes = ShippedShapes();
    shapes["blocks"].erase(IndexOf(shapes, "Block_11_2"));
    // The new shape is Block_4 in all but its id, so the page can only tell it apart by id.
    Json added = shapes["blocks"][IndexOf(shapes, "Block_4")];
    added["id"] = "Block_new";
    shapes["blocks"].push_back(added);
    const std::string html = Compare(DataFolder("changed", shapes), "changed-report");

    EXPECT_FALSE(Chart(html, "Block_11_2 (only in A)").empty());
    EXPECT_FALSE(Chart(html, "Block_new (only in B)").empty());
    EXPECT_NE(html.find("<td class=\"l\">Block_11_2 (only in A)</td>"), std::string::npos);
    EXPECT_NE(html.find("not in B"), std::string::npos);
    EXPECT_NE(html.find("not in A"), std::string::npos);
    // Every drought in the table is a count of deals no game exceeds.
    const std::regex longest("<td>([0-9,]+) \\(([0-9]+)\\)</td>");
    int rows = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), longest), end; it != end; ++it) {
        std::string digits = (*it)[1].str();
        // std::stoll stops at the first character that is not a digit, so "1,234" would read as 1
        // with its comma left in.
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        EXPECT_LT(std::stoll(digits), 100000) << it->str();
        const long long seed = std::stoll((*it)[2].str());
        EXPECT_TRUE(seed >= 11 && seed < 71) << it->str();
        ++rows;
    }
    // Without this, a change in the cell markup would leave the loop with no matches and the test
    // would still pass.
    EXPECT_GT(rows, 20);
}

TEST(LabReportPage, EveryLineChartDrawsSomethingWhenGamesEndInTheFirstWindow) {
    // Random play ends inside the first 45 deals: each line is a single point.
    Testing::TempDir tmp("lab-random");
    const LabOutcome run = Lab(
        {"--games", "40", "--bot", "random", "--jobs", "2", "--out", (tmp.Path() / "r").string()});
    ASSERT_EQ(run.code, kLabExitOk) << run.err;
    const std::string html = ReadFile(tmp.Path() / "r" / "report.html");
    ASSERT_NE(html.find("<circle"), std::string::npos);
    // Finds a points list without a space, that is one with fewer than two points: "10,20" matches
    // and "10,20 30,40" does not. The circle check before it shows that single points are drawn
    // another way.
    EXPECT_FALSE(std::regex_search(html, std::regex("<polyline[^>]*points=\"[^ \"]*\"")))
        << "a polyline of one point (or none) draws nothing";
}

TEST(LabReportPage, GamesStoppedAtTheDropLimitAreNotCountedAsLost) {
    Testing::TempDir tmp("lab-stopped");
    const LabOutcome run = Lab(
        {"--games", "20", "--max-drops", "4", "--jobs", "2", "--out", (tmp.Path() / "s").string()});
    ASSERT_EQ(run.code, kLabExitOk) << run.err;
    const Json json = Json::parse(ReadFile(tmp.Path() / "s" / "report.json"));
    const Json& totals = json["sets"][0]["aggregates"];
    // The limit of 4 drops comes long before a loss, so all 20 games end at it and none may feed
    // the figures on lost games.
    EXPECT_EQ(totals["gamesAtDropLimit"], 20);
    EXPECT_EQ(totals["gamesLost"], 0);
    for (const char* ending : {"freeCellsAtEnd", "piecesLeftAtEnd"}) {
        for (const Json& count : totals[ending])
            EXPECT_EQ(count, 0) << ending;
    }
    const std::string html = ReadFile(tmp.Path() / "s" / "report.html");
    EXPECT_NE(html.find("games stopped at 4 drops"), std::string::npos);
    EXPECT_EQ(html.find("of the lost games were lost"), std::string::npos);
}

TEST(LabReportPage, DuplicateShapeIdsAreRefusedBeforeAnyGame) {
    Testing::TempDir tmp("lab-dup");
    Json shapes = ShippedShapes();
    // The clash is only in the compared set; set A is the shipped data and loads as usual.
    shapes["blocks"][IndexOf(shapes, "Block_4")]["id"] = "Block_9";
    tmp.Write("dup/shapes.json", shapes.dump());
    const LabOutcome run = Lab({"--compare", (tmp.Path() / "dup").string(), "--games", "3", "--out",
                                (tmp.Path() / "out").string()});
    EXPECT_EQ(run.code, kLabExitUsage);
    EXPECT_NE(run.err.find("duplicate id \"Block_9\""), std::string::npos) << run.err;
    // The missing folder shows that the refusal came before the report was opened.
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "out"));
}

TEST(LabReportPage, NumbersArePlainDigitsWithThousandsSeparators) {
    // Covers grouping by thousands, rounding to one decimal (12.345 gives 12.3) and small values
    // that keep their digits instead of turning into 0.0 or an exponent. A value as tiny as -1e-12
    // prints as a bare 0, and zero never carries a sign, even in the signed form.
    const struct {
        double value;
        const char* number;
        const char* signedText;
    } cases[] = {
        {74990, "74,990", "+74,990"},
        {1234567.5, "1,234,567.5", "+1,234,567.5"},
        {-1500, "-1,500", "-1,500"},
        {999, "999", "+999"},
        {12.345, "12.3", "+12.3"},
        {-0.5, "-0.5", "-0.5"},
        {0.000123, "0.000123", "+0.000123"},
        {0, "0", "0"},
        {-1e-12, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Svg::Number(c.value), c.number) << c.value;
        EXPECT_EQ(Svg::Signed(c.value), c.signedText) << c.value;
    }
}

}  // namespace
}  // namespace Tessel
