// The figures a designer tunes by, checked against the games' own rows: survival, difficulty over
// a game, session length, waits for a shape, and the deal sequences written beside the rows.

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/lab/Bots.h"
#include "app/lab/LabCommand.h"
#include "app/lab/LabGame.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Json = nlohmann::json;
using Testing::ReadFile;

// The path is fixed when the tests are built, so they can run from any working directory.
const std::string kGameData = std::string(TESSEL_SOURCE_DIR) + "/resources/data";

// The columns of games.csv that these tests use. `stopped` marks a game cut off by the drop limit
// rather than lost.
struct Row {
    uint64_t seed = 0;
    int score = 0, drops = 0, deals = 0;
    bool stopped = false;
};

// games.csv's rows of set `set`.
std::vector<Row> Rows(const std::string& csv, char set = 'A') {
    std::vector<Row> rows;
    std::istringstream lines(csv);
    std::string line;
    // The first line holds the column names.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        // The set's letter is the first character of a row, so rows of a second set in a
        // comparison are left out.
        if (line[0] != set)
            continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        Row row;
        // Cells are found by position: a column added before the twelfth would shift these reads
        // without an error unless the text stops being a number. `stopped` is taken from the back,
        // so it has to stay last.
        row.seed = std::stoull(cells[1]);
        row.score = std::stoi(cells[2]);
        row.drops = std::stoi(cells[3]);
        row.deals = std::stoi(cells[11]);
        row.stopped = cells.back() == "1";
        rows.push_back(row);
    }
    return rows;
}

class LabFigures : public ::testing::Test {
protected:
    Testing::TempDir tmp{"lab-figures"};

    // Runs the lab command in this process with its output in a folder of its own under the
    // temporary one. The error text is kept in m_Err so that a failed assertion can show it, and
    // the exit code is left to the caller to check.
    int Run(std::vector<std::string> args, const std::string& out) {
        args.insert(args.end(), {"--out", (tmp.Path() / out).string()});
        std::ostringstream o, e;
        const int code = RunLabCommand(args, kGameData, o, e, false);
        m_Err = e.str();
        return code;
    }
    // Needs a finished Run with the same `out`: without the report the text is empty and the parse
    // throws.
    Json Report(const std::string& out) {
        return Json::parse(ReadFile(tmp.Path() / out / "report.json"));
    }
    std::string m_Err;
};

TEST_F(LabFigures, SurvivalIsTheShareOfGamesNotYetLost) {
    // A limit low enough that some games are stopped: they count as alive throughout.
    ASSERT_EQ(Run({"--games", "200", "--seed", "5", "--jobs", "4", "--max-drops", "300"}, "s"),
              kLabExitOk)
        << m_Err;
    const std::vector<Row> rows = Rows(ReadFile(tmp.Path() / "s" / "games.csv"));
    ASSERT_EQ(rows.size(), 200u);
    const Json curve = Report("s")["sets"][0]["aggregates"]["survival"];
    // Makes sure the loop below has several points to check; an empty curve would pass it unseen.
    ASSERT_GT(curve.size(), 3u);
    EXPECT_EQ(curve[0]["drops"], 0);
    double previous = 1.0;
    for (const Json& point : curve) {
        const int n = point["drops"].get<int>();
        int alive = 0, aliveNext = 0;
        for (const Row& r : rows) {
            // A game lost on drop n is no longer alive at n: one lost after 20 drops counts at 10
            // but not at 20.
            alive += r.stopped || r.drops > n ? 1 : 0;
            // Points lie 10 drops apart, and the loss rate is the share of the living that is lost
            // before the next one. With 160 of 200 alive now and 120 at the next point, alive is
            // 0.8 and the rate 40 / 160 = 0.25.
            aliveNext += r.stopped || r.drops > n + 10 ? 1 : 0;
        }
        EXPECT_DOUBLE_EQ(point["alive"].get<double>(), alive / 200.0) << n;
        // With nobody alive the rate would be 0 / 0, so it is not compared.
        if (alive > 0) {
            EXPECT_DOUBLE_EQ(point["lossRateNext"].get<double>(), double(alive - aliveNext) / alive)
                << n;
        }
        EXPECT_LE(point["alive"].get<double>(), previous);
        previous = point["alive"].get<double>();
    }
    int stopped = 0;
    for (const Row& r : rows)
        stopped += r.stopped ? 1 : 0;
    // The curve ends once only stopped games are left. With none of them the last check would
    // compare zero with zero and prove nothing about how they count.
    EXPECT_GT(stopped, 0) << "pick a lower --max-drops";
    EXPECT_DOUBLE_EQ(curve.back()["alive"].get<double>(), stopped / 200.0);
}

TEST_F(LabFigures, DifficultyAndSessionLengthAddUpToTheGames) {
    // --data replaces the whole data folder, so the shapes are copied in beside the changed
    // lab.json.
    tmp.Write("slow/shapes.json", ReadFile(kGameData + "/shapes.json"));
    tmp.Write("slow/lab.json", R"({"secondsPerDrop": 6})");
    ASSERT_EQ(
        Run({"--games", "60", "--bot", "random", "--data", (tmp.Path() / "slow").string()}, "d"),
        kLabExitOk)
        << m_Err;
    const std::vector<Row> rows = Rows(ReadFile(tmp.Path() / "d" / "games.csv"));
    const Json totals = Report("d")["sets"][0]["aggregates"];
    // Random play ends in the first windows, all of them shown: the points per window add up to
    // the games' scores.
    double points = 0;
    // The points are a mean over the games counted in that window, so mean times games gives back
    // the sum: 12.5 points over 40 games are 500.
    for (const Json& window : totals["difficulty"]) {
        points += window["pointsPerGame"].get<double>() * window["games"].get<double>();
        const double fill = window["meanBoardFill"].get<double>();
        EXPECT_GT(fill, 0.0);
        EXPECT_LT(fill, 1.0);
    }
    int64_t scores = 0;
    for (const Row& r : rows)
        scores += r.score;
    // The means are multiplied back from divided values, so the sum can be off by rounding.
    EXPECT_NEAR(points, double(scores), 1e-6);
    // Six seconds a drop: a game's minutes are its drops over ten.
    EXPECT_DOUBLE_EQ(totals["sessionMinutes"]["median"].get<double>(),
                     totals["drops"]["median"].get<double>() / 10.0);
    // The report repeats the setting it was made with, which shows that lab.json was read from the
    // given folder.
    EXPECT_EQ(Report("d")["config"]["secondsPerDrop"], 6.0);

    // A bad setting is named before any game.
    tmp.Write("slow/lab.json", R"({"secondsPerDrop": "slow"})");
    // A text where a number belongs is a usage error, and the message has to name the file to
    // mend.
    EXPECT_EQ(Run({"--data", (tmp.Path() / "slow").string()}, "bad"), kLabExitUsage);
    EXPECT_NE(m_Err.find("lab.json"), std::string::npos) << m_Err;
}

TEST_F(LabFigures, WaitsForAShapeDoNotGrowWithTheLengthOfTheGames) {
    // The longest run without a shape in a whole game grows with the game; a wait between two
    // deals of the shape does not.
    ASSERT_EQ(Run({"--games", "120", "--seed", "2", "--jobs", "4", "--max-drops", "150"}, "short"),
              kLabExitOk);
    // Seed and number of games are the same as in the short run, so only the drop limit differs,
    // by a factor of eight.
    ASSERT_EQ(Run({"--games", "120", "--seed", "2", "--jobs", "4", "--max-drops", "1200"}, "long"),
              kLabExitOk);
    const Json shortWaits = Report("short")["sets"][0]["aggregates"]["droughts"];
    const Json longWaits = Report("long")["sets"][0]["aggregates"]["droughts"];
    // items() refers to the object it walks, so the report's part was first copied into a named
    // value that outlives the loop.
    for (const auto& [id, shortWait] : shortWaits.items()) {
        const double a = shortWait["p95Wait"].get<double>();
        const double b = longWaits[id]["p95Wait"].get<double>();
        // A shape without any finished wait would make its percentile meaningless.
        EXPECT_GT(shortWait["waits"].get<int>(), 0) << id;
        // The allowed gap is 35% of the longer wait plus 3 deals. Waits of 20 and 28 may differ by
        // 12.8 and pass; 20 and 60 may differ by 24 and fail.
        EXPECT_LT(std::abs(a - b), 0.35 * std::max(a, b) + 3) << id << ": " << a << " vs " << b;
    }
}

TEST_F(LabFigures, TheDealsFileHoldsEveryGamesSequence) {
    // Three jobs finish games in no fixed order, so this also checks that both files list them in
    // the same one.
    ASSERT_EQ(Run({"--games", "25", "--jobs", "3", "--deals"}, "deals"), kLabExitOk) << m_Err;
    EXPECT_EQ(Report("deals")["files"]["deals"], "deals.csv");
    const std::vector<Row> rows = Rows(ReadFile(tmp.Path() / "deals" / "games.csv"));
    std::istringstream lines(ReadFile(tmp.Path() / "deals" / "deals.csv"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "set,seed,shapes,colours");
    const size_t shapes = Report("deals")["sets"][0]["shapeIds"].size();
    // Declared outside the loop because the final count is compared with the number of rows.
    size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        // Stops before rows[i] is read past its end if deals.csv has too many lines.
        ASSERT_LT(i, rows.size());
        std::istringstream fields(line);
        std::string set, seed, dealt, colours;
        std::getline(fields, set, ',');
        std::getline(fields, seed, ',');
        std::getline(fields, dealt, ',');
        std::getline(fields, colours, ',');
        EXPECT_EQ(std::stoull(seed), rows[i].seed);
        // A deal takes two hex digits in `shapes` and one digit in `colours`: 30 deals make 60 and
        // 30 characters. This is an assertion because the loop below cuts the text into pairs.
        ASSERT_EQ(dealt.size(), 2u * size_t(rows[i].deals)) << line;
        EXPECT_EQ(colours.size(), size_t(rows[i].deals)) << line;
        // Each pair is an index into the report's shapeIds: "0a" is 10, which needs at least 11
        // shapes.
        for (size_t d = 0; d < dealt.size(); d += 2)
            EXPECT_LT(std::stoul(dealt.substr(d, 2), nullptr, 16), shapes);
        for (char c : colours)
            EXPECT_TRUE(c >= '1' && c <= '5') << line;
    }
    // Catches a file with too few lines, which the loop itself would not notice.
    EXPECT_EQ(i, rows.size());
    // Without the option there is no such file.
    ASSERT_EQ(Run({"--games", "5"}, "plain"), kLabExitOk);
    // ReadFile gives an empty text for a file that is not there.
    EXPECT_TRUE(ReadFile(tmp.Path() / "plain" / "deals.csv").empty());
    EXPECT_FALSE(Report("plain")["files"].contains("deals"));
}

}  // namespace
}  // namespace Tessel

namespace Tessel {
namespace {

TEST(LabBotSkill, SpecsReadAsWrittenAndBadOnesAreRefused) {
    // An empty optional means that the text must be refused. Skill runs from 0 to 1 with both ends
    // allowed, and nothing may follow the number.
    const struct {
        const char* text;
        std::optional<BotSpec> spec;
    } cases[] = {
        {"greedy", BotSpec{BotKind::Greedy}},
        {"lookahead:0.25", BotSpec{BotKind::Lookahead, 0.25}},
        {"greedy:1", BotSpec{BotKind::Greedy, 1.0}},
        {"greedy:0", BotSpec{BotKind::Greedy, 0.0}},
        {"greedy:", std::nullopt},
        {"greedy:1.5", std::nullopt},
        {"greedy:-0.1", std::nullopt},
        {"greedy:0.7x", std::nullopt},
        {"greedy:nan", std::nullopt},
        {"clever:0.5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBotSpec(c.text), c.spec) << c.text;
        if (c.spec) {
            // A spec's written name must read back as the same spec, so no skill may be lost when
            // it is printed.
            EXPECT_EQ(ParseBotSpec(BotSpecName(*c.spec)), c.spec) << c.text;
        }
    }
}

TEST(LabBotSkill, SkillSpreadsPlayBetweenRandomAndTheRule) {
    std::string error;
    const std::unique_ptr<LabData> data = LabData::Load(kGameData, error);
    ASSERT_TRUE(data) << error;
    // Each bot plays the same seeds, 1 to 60, so the means differ by the play and not by the
    // choice of seeds.
    auto meanScore = [&](const BotSpec& bot) {
        double sum = 0;
        for (uint64_t seed = 1; seed <= 60; ++seed)
            sum += PlayLabGame(*data, bot, seed, 20000).score;
        return sum / 60;
    };
    const double random = meanScore(BotKind::Random);
    const double half = meanScore(BotSpec{BotKind::Greedy, 0.5});
    const double greedy = meanScore(BotKind::Greedy);
    // Half skill must lie strictly between the two, so a skill that is read but has no effect
    // fails one of these checks.
    EXPECT_LT(random, half);
    EXPECT_LT(half, greedy);
    // Full skill is the rule itself, game for game.
    for (uint64_t seed : {3u, 9u}) {
        // The whole sequence of deals is compared, so a game that ends sooner or later than its
        // twin fails too.
        EXPECT_EQ(PlayLabGame(*data, BotSpec{BotKind::Greedy, 1.0}, seed, 20000).dealtShapes,
                  PlayLabGame(*data, BotKind::Greedy, seed, 20000).dealtShapes);
    }
}

}  // namespace
}  // namespace Tessel

namespace Tessel {
namespace {

TEST(LabWhatChanged, ListsTheFiguresAChangeMovedAndNothingForTheSameData) {
    Testing::TempDir tmp("lab-changed");
    Json shapes = Json::parse(ReadFile(kGameData + "/shapes.json"));
    // The shapes are written out again with their values unchanged, so the layout of the text may
    // differ from the shipped file and must not count as a change.
    tmp.Write("same/shapes.json", shapes.dump());
    // The loop takes references, so the edit lands in `shapes` itself. This one value is the only
    // difference between the two folders.
    for (Json& block : shapes["blocks"]) {
        if (block["id"] == "Block_9")
            block["limitCountOnARow"] = 0;
    }
    tmp.Write("limited/shapes.json", shapes.dump());
    // Plays the shipped data against the data in `folder` and returns the report. The output is
    // named after both arguments, as in limited100, so the runs with 100 and 800 games do not
    // overwrite each other.
    auto compare = [&](const char* folder, const char* games) {
        std::ostringstream o, e;
        const std::string out = (tmp.Path() / (std::string(folder) + games)).string();
        // EXPECT rather than ASSERT, because ASSERT can only be used where the function returns
        // nothing.
        EXPECT_EQ(RunLabCommand({"--games", games, "--jobs", "4", "--compare",
                                 (tmp.Path() / folder).string(), "--out", out},
                                kGameData, o, e, false),
                  kLabExitOk)
            << e.str();
        return Json::parse(ReadFile(out + "/report.json"));
    };
    const Json same = compare("same", "100");
    // With equal data the list must be empty, so chance differences may not appear as changes.
    EXPECT_TRUE(same["comparison"]["whatChanged"].empty()) << same["comparison"]["whatChanged"];
    const Json limited = compare("limited", "100");
    const Json& changed = limited["comparison"]["whatChanged"];
    // The entry is matched by its full text, so rewording a figure's name in the report breaks
    // this check.
    EXPECT_NE(std::find(changed.begin(), changed.end(), "Block_9 share of deals"), changed.end())
        << changed;
    const std::string html = ReadFile(tmp.Path() / "limited100" / "report.html");
    EXPECT_NE(html.find("<li>Block_9 share of deals:"), std::string::npos);

    // A share's interval holds the share and narrows as the games grow: about as the square root.
    const Json more = compare("limited", "800");
    // Eight times the games should narrow the interval by the square root of 8, about 2.83. The
    // limits 2.0 and 4.2 leave room for chance on either side but still rule out an interval that
    // does not narrow, or one that narrows by the full factor of 8.
    for (const char* id : {"Block_1", "Block_4", "Block_13_1"}) {
        const Json& few = limited["sets"][0]["aggregates"]["dealShares"][id];
        const Json& many = more["sets"][0]["aggregates"]["dealShares"][id];
        const double share = few["share"].get<double>();
        EXPECT_LT(few["ci95"][0].get<double>(), share) << id;
        EXPECT_GT(few["ci95"][1].get<double>(), share) << id;
        const double wide = few["ci95"][1].get<double>() - few["ci95"][0].get<double>();
        const double narrow = many["ci95"][1].get<double>() - many["ci95"][0].get<double>();
        EXPECT_GT(wide / narrow, 2.0) << id;
        EXPECT_LT(wide / narrow, 4.2) << id;
    }
}

}  // namespace
}  // namespace Tessel
