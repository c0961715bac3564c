// The balance lab end to end below the command line: data folders, worker threads, the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/lab/LabCommand.h"
#include "app/lab/LabReport.h"
#include "app/lab/LabRun.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

// Plays lab games from fixed seeds and reads the written reports back from temporary folders. Most
// tests go through Lab, which runs the whole command and returns its exit code and both output
// streams; the test of stopping calls the layers below directly, from loading the data through
// running the games to writing the report. Because a game depends on its seed and not on the
// thread, runs can be compared byte for byte once the part about the run itself is taken out.
const std::string kGameData = std::string(TESSEL_SOURCE_DIR) + "/resources/data";

using Testing::ReadFile;

// A temp folder for reports, and data folders holding a given shapes.json.
class LabFolder : public Testing::TempDir {
public:
    LabFolder() : TempDir("lab") {}
    std::filesystem::path operator/(const std::string& name) const { return Path() / name; }
    // Returns the folder and not the file, because --data and --compare take a folder.
    std::string DataFolder(const std::string& name, const std::string& shapes) const {
        Write(name + "/shapes.json", shapes);
        return (Path() / name).string();
    }
};

struct LabOutcome {
    int code = 0;
    std::string out, err;
};

// Tests that give no --data rely on the kGameData passed here.
LabOutcome Lab(std::vector<std::string> args) {
    std::ostringstream out, err;
    LabOutcome run;
    run.code = RunLabCommand(args, kGameData, out, err, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The report's contents without what depends on when and how it ran.
struct Report {
    nlohmann::json json;
    std::string csv, html;
};

Report ReadReport(const std::filesystem::path& folder) {
    Report r;
    r.json = nlohmann::json::parse(ReadFile(folder / "report.json"));
    // Taken out after parsing, so that dumps of two reports can be compared directly.
    r.json.erase("run");
    r.csv = ReadFile(folder / "games.csv");
    // The dot does not match a line break, so just the one line goes. The CSV is kept whole and
    // must therefore hold nothing that varies between runs.
    r.html = std::regex_replace(ReadFile(folder / "report.html"),
                                std::regex("<p class=\"run\">.*\n"), "");
    return r;
}

TEST(LabRun, TheSameSeedsGiveTheSameReportOnOneThreadAndOnEight) {
    LabFolder tmp;
    for (const char* jobs : {"1", "8"}) {
        const LabOutcome run =
            Lab({"--games", "150", "--seed", "40", "--jobs", jobs, "--out", (tmp / jobs).string()});
        ASSERT_EQ(run.code, kLabExitOk) << run.err;
    }
    const Report one = ReadReport(tmp / "1");
    const Report eight = ReadReport(tmp / "8");
    EXPECT_EQ(one.json.dump(), eight.json.dump());
    EXPECT_EQ(one.csv, eight.csv);
    EXPECT_EQ(one.html, eight.html);
    // The bytes, not only the values: only the "run" object differs.
    std::string a = ReadFile(tmp / "1" / "report.json"), b = ReadFile(tmp / "8" / "report.json");
    const std::regex run("\"run\": \\{[^}]*\\}");
    EXPECT_EQ(std::regex_replace(a, run, ""), std::regex_replace(b, run, ""));

    // Every game ran to its loss and has its row, seed by seed, in the file the summary names.
    EXPECT_EQ(one.json["files"]["games"], "games.csv");
    EXPECT_EQ(one.json["sets"][0]["aggregates"]["games"], 150);
    EXPECT_EQ(one.json["seeds"]["last"], 189);
    std::istringstream rows(one.csv);
    std::string row;
    std::getline(rows, row);  // the header
    uint64_t seed = 40;
    while (std::getline(rows, row)) {
        int score = 0, drops = 0, hitLimit = 1;
        uint64_t rowSeed = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "A,%lu,%d,%d", &rowSeed, &score, &drops), 3) << row;
        hitLimit = row.back() - '0';
        EXPECT_EQ(rowSeed, seed++);
        EXPECT_EQ(hitLimit, 0) << row;
        EXPECT_GT(drops, 0) << row;
        EXPECT_GE(score, drops) << "a point per cell at least: " << row;
    }
    EXPECT_EQ(seed, 190u);
}

TEST(LabRun, AStopKeepsTheGamesPlayedAndWritesThem) {
    std::string error;
    const std::unique_ptr<LabData> data = LabData::Load(kGameData, error);
    ASSERT_TRUE(data) << error;
    const LabPlan plan{40, 7, 3, BotKind::Greedy, 20000};
    std::atomic<bool> stop{true};
    int handedBack = 0;
    const std::vector<int> none = RunLab(
        {data.get()}, plan, stop, [&](size_t, GameRecord&&) { ++handedBack; }, nullptr);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(handedBack, 0);

    // A game is a function of its seed alone, whichever thread played it, and the games come
    // back in seed order.
    stop = false;
    std::vector<GameRecord> games;
    const std::vector<int> all = RunLab(
        {data.get()}, plan, stop, [&](size_t, GameRecord&& g) { games.push_back(std::move(g)); },
        nullptr);
    EXPECT_EQ(all[0], 40);
    ASSERT_EQ(games.size(), 40u);
    for (size_t i = 0; i < games.size(); ++i)
        EXPECT_EQ(games[i].seed, 7 + i);
    const GameRecord alone = PlayLabGame(*data, BotKind::Greedy, 7 + 13, 20000);
    EXPECT_EQ(games[13].score, alone.score);
    EXPECT_EQ(games[13].dealtShapes, alone.dealtShapes);

    // A stop midway: the games handed back are the first ones, with no gap.
    std::vector<uint64_t> seeds;
    stop = false;
    const LabPlan longer{400, 7, 3, BotKind::Greedy, 20000};
    RunLab(
        {data.get()}, longer, stop,
        [&](size_t, GameRecord&& g) {
            seeds.push_back(g.seed);
            if (seeds.size() == 25)
                stop = true;
        },
        nullptr);
    ASSERT_GE(seeds.size(), 25u);
    EXPECT_LT(seeds.size(), 400u);
    for (size_t i = 0; i < seeds.size(); ++i)
        EXPECT_EQ(seeds[i], 7 + i);

    // A report of no games is still a report.
    LabFolder tmp;
    LabReportWriter writer;
    ASSERT_TRUE(writer.Open((tmp / "stopped").string(), false, error)) << error;
    LabReportInput input;
    input.plan = plan;
    input.run.stopped = true;
    input.sets.push_back(SetTally("A", *data).Finish());
    ASSERT_TRUE(writer.Finish(input, error)) << error;
    const auto json = nlohmann::json::parse(ReadFile(tmp / "stopped" / "report.json"));
    EXPECT_EQ(json["seeds"]["played"], 0);
    EXPECT_TRUE(json["run"]["stoppedEarly"].get<bool>());
    const std::string html = ReadFile(tmp / "stopped" / "report.html");
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // The header tells how many games were played, not how many were asked for.
    EXPECT_NE(html.find("Stopped early: 0 of the 40 games asked for played"), std::string::npos);
    EXPECT_EQ(html.find("<p>40 games with"), std::string::npos);
    EXPECT_EQ(ReadFile(tmp / "stopped" / "games.csv"), LabCsvHeader());
}

TEST(LabRun, ABadDataFolderIsNamedBeforeAnyGameRuns) {
    LabFolder tmp;
    std::string shapes = ReadFile(kGameData + "/shapes.json");
    ASSERT_FALSE(shapes.empty());
    // A shape 9 cells wide cannot lie on the board.
    std::string nine = "[";
    // Builds cells (0, 0) to (8, 0); the comma is left out before the first one.
    for (int x = 0; x < 9; ++x)
        nine += (x ? "," : "") + std::string(R"({"x": )") + std::to_string(x) + R"(, "y": 0})";
    nine += "]";
    nlohmann::json wideJson = nlohmann::json::parse(shapes);
    wideJson["blocks"][0]["childrenCoordinateByAngleList"][0]["childrenCoordinate"] =
        nlohmann::json::parse(nine);
    // The template gets the same nine cells, centred on zero: x runs from -4.0 to 4.0. If only one
    // of the two lists were widened, they would describe different shapes.
    wideJson["blocks"][0]["template"]["cells"] = nlohmann::json::array();
    for (int x = 0; x < 9; ++x)
        wideJson["blocks"][0]["template"]["cells"].push_back({x - 4.0, 0.0});
    struct Case {
        const char* name;
        std::string folder;
        std::string mentions;  // in the message besides the file
    };
    // Half of the text leaves brackets open, so parsing has to fail.
    const std::string brokenFolder = tmp.DataFolder("broken", shapes.substr(0, shapes.size() / 2));
    const std::string emptyFolder = (tmp / "empty").string();
    std::filesystem::create_directories(emptyFolder);
    const Case cases[] = {
        {"no such folder", (tmp / "nowhere").string(), "no such data folder"},
        {"no shapes.json", emptyFolder, "missing"},
        {"broken JSON", brokenFolder, "parse error"},
        {"no shapes", tmp.DataFolder("none", R"({"blocks": []})"), "at least one"},
        {"a shape wider than the board", tmp.DataFolder("wide", wideJson.dump()),
         "does not fit in 8 x 8"},
    };
    for (const Case& c : cases) {
        // Each folder is tried in both roles. As --compare it is the second data set, and it must
        // be refused before the games of the good first set are played.
        for (const char* option : {"--data", "--compare"}) {
            const LabOutcome run =
                Lab({option, c.folder, "--games", "5", "--out", (tmp / "out").string()});
            EXPECT_EQ(run.code, kLabExitUsage) << c.name;
            const bool namesTheFile = run.err.find(c.folder) != std::string::npos;
            EXPECT_TRUE(namesTheFile) << c.name << ": " << run.err;
            EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.name << ": " << run.err;
            // All cases share this output folder, and its absence shows that nothing was written.
            // If one case created it, the later ones would fail here too.
            EXPECT_FALSE(std::filesystem::exists(tmp / "out")) << c.name << ": games ran";
        }
    }
    EXPECT_NE(Lab({"--data", brokenFolder}).err.find(brokenFolder + "/shapes.json"),
              std::string::npos);
}

TEST(LabRun, AReportFolderThatCannotBeMadeIsNamedBeforeAnyGameRuns) {
    LabFolder tmp;
    const std::string file = tmp.Write("report", "not a folder");
    for (const std::string& out : {file, file + "/inside"}) {
        const LabOutcome run = Lab({"--games", "5", "--out", out});
        EXPECT_EQ(run.code, kLabExitUsage) << out;
        EXPECT_NE(run.err.find(out), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("playing"), std::string::npos) << out << ": games ran";
    }
    EXPECT_EQ(ReadFile(file), "not a folder");
}

// A full disk while the report is written: each file is the last whole report or the new one,
// never a truncated one, and no temporary file is left behind.
TEST(LabRun, AFailedReportWriteLeavesTheLastWholeReport) {
    std::string error;
    const std::unique_ptr<LabData> data = LabData::Load(kGameData, error);
    ASSERT_TRUE(data) << error;
    const LabPlan plan{30, 5, 2, BotKind::Greedy, 20000};
    std::atomic<bool> stop{false};
    LabFolder tmp;
    const std::string folder = (tmp / "report").string();
    // One report written through the writer as the command writes it, game by game.
    auto write = [&](bool stopped) {
        LabReportWriter writer;
        if (!writer.Open(folder, true, error))
            return false;
        SetTally tally("A", *data);
        RunLab(
            {data.get()}, plan, stop,
            [&](size_t, GameRecord&& game) {
                writer.AddGame(tally.Current(), game);
                tally.Add(game);
            },
            nullptr);
        LabReportInput input;
        input.plan = plan;
        input.run.stopped = stopped;  // the second report differs from the first
        input.dealsFile = true;
        input.sets.push_back(tally.Finish());
        return writer.Finish(input, error);
    };
    ASSERT_TRUE(write(false)) << error;
    const std::vector<std::string> names = {"report.json", "games.csv", "deals.csv", "report.html"};
    std::vector<std::string> before;
    for (const std::string& name : names)
        before.push_back(ReadFile(tmp / "report" / name));
    {
        Testing::FileSizeLimit full(200);
        ASSERT_TRUE(full.Set());
        EXPECT_FALSE(write(true));
    }
    EXPECT_NE(error.find("disk full"), std::string::npos) << error;
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(ReadFile(tmp / "report" / names[i]), before[i]) << names[i];
    for (const auto& entry : std::filesystem::directory_iterator(tmp / "report"))
        EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename()), names.end())
            << entry.path() << " left behind";
}

TEST(LabRun, ALimitChangedInACopyShowsInTheDealRatesAndTheComparison) {
    // Block_9 (the 3 x 3 square) may be dealt three times per window of 45 deals; the copy lets
    // it be dealt only when the draw lands exactly on it, which is next to never.
    LabFolder tmp;
    nlohmann::json shapes = nlohmann::json::parse(ReadFile(kGameData + "/shapes.json"));
    size_t square = 0;
    for (size_t i = 0; i < shapes["blocks"].size(); ++i) {
        if (shapes["blocks"][i]["id"] == "Block_9")
            square = i;
    }
    ASSERT_EQ(shapes["blocks"][square]["id"], "Block_9");
    shapes["blocks"][square]["limitCountOnARow"] = 0;
    const std::string changed = tmp.DataFolder("changed", shapes.dump(2));
    const LabOutcome run = Lab({"--games", "120", "--seed", "3", "--jobs", "4", "--compare",
                                changed, "--out", (tmp / "ab").string()});
    ASSERT_EQ(run.code, kLabExitOk) << run.err;

    const auto json = nlohmann::json::parse(ReadFile(tmp / "ab" / "report.json"));
    ASSERT_EQ(json["sets"].size(), 2u);
    const auto& windowA = json["sets"][0]["aggregates"]["dealWindows"][0]["shapes"]["Block_9"];
    const auto& windowB = json["sets"][1]["aggregates"]["dealWindows"][0]["shapes"]["Block_9"];
    EXPECT_GT(windowA["rate"].get<double>(), 0.02);
    EXPECT_EQ(windowB["deals"].get<int>(), 0);
    // The share the dealer's rules give sees the limit: none for B.
    EXPECT_GT(windowA["configured"].get<double>(), 0.02);
    EXPECT_LT(windowB["configured"].get<double>(), 0.002);
    // The other shapes take Block_9's deals.
    const auto& otherA = json["sets"][0]["aggregates"]["dealWindows"][0]["shapes"]["Block_1"];
    const auto& otherB = json["sets"][1]["aggregates"]["dealWindows"][0]["shapes"]["Block_1"];
    EXPECT_GT(otherB["rate"].get<double>(), otherA["rate"].get<double>());

    const auto& comparison = json["comparison"];
    EXPECT_EQ(comparison["pairedGames"], 120);
    for (const char* figure : {"meanScore", "medianDrops", "meanLines"}) {
        const auto& f = comparison[figure];
        const double diff = f["difference"].get<double>();
        EXPECT_DOUBLE_EQ(diff, f["b"].get<double>() - f["a"].get<double>()) << figure;
        EXPECT_LE(f["ci95"][0].get<double>(), diff) << figure;
        EXPECT_GE(f["ci95"][1].get<double>(), diff) << figure;
        EXPECT_LT(f["ci95"][0].get<double>(), f["ci95"][1].get<double>()) << figure;
    }
    EXPECT_EQ(comparison["meanScore"]["a"], json["sets"][0]["aggregates"]["score"]["mean"]);

    // The page draws both sets in the square's chart, and the figures table has the interval.
    const std::string html = ReadFile(tmp / "ab" / "report.html");
    const size_t chart = html.find("aria-label=\"Block_9\"");
    ASSERT_NE(chart, std::string::npos);
    const std::string block9 = html.substr(chart, html.find("</svg>", chart) - chart);
    EXPECT_NE(block9.find("A dealt"), std::string::npos);
    EXPECT_NE(block9.find("B dealt"), std::string::npos);
    EXPECT_NE(html.find("95% interval"), std::string::npos);
    EXPECT_NE(ReadFile(tmp / "ab" / "games.csv").find("\nB,3,"), std::string::npos);
}

TEST(LabRun, BadOptionsAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--games", "0"}, "--games wants"},
        {{"--games", "ten"}, "--games wants"},
        {{"--jobs"}, "--jobs needs a value"},
        {{"--bot", "clever"}, "--bot wants greedy, random or lookahead"},
        {{"--colour", "blue"}, "unknown option '--colour'"},
        {{"--out", ""}, "--out wants a folder"},
    };
    for (const auto& c : cases) {
        // No --out folder is set up for these runs, as each must be refused before a report is
        // written.
        const LabOutcome run = Lab(c.args);
        EXPECT_EQ(run.code, kLabExitUsage) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace Tessel
