#pragma once
// The lab's report folder: games.csv (one row per game, written as the games finish),
// deals.csv with --deals (every game's deal sequence), report.json (the run's settings and
// every figure, pointing to the CSV files) and report.html (one self-contained page of SVG
// charts that a designer opens in any browser, with no script and no network).
//
// Everything but the "run" object of report.json and the line of the page marked
// class="run" (when and how fast it ran, on how many threads) depends only on the games, so
// two runs with the same settings write the same files.

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/lab/LabRun.h"
#include "app/lab/LabStats.h"

namespace Tessel {

struct LabRunInfo {
    std::string startedAt;  // UTC, ISO 8601
    double seconds = 0.0;
    int jobs = 1;
    bool stopped = false;  // stopped early (Ctrl-C)
};

struct LabReportInput {
    LabPlan plan;
    LabRunInfo run;
    std::vector<SetStats> sets;  // A, then B with --compare
    std::optional<Comparison> comparison;
    bool dealsFile = false;         // deals.csv was written
    std::string binary = "tessel";  // the game's binary, for the replay commands
    std::string defaultData;        // the game's own data folder (no --data to replay it)
    double secondsPerDrop = 0.0;    // a player's time per drop, for session lengths
};

// Writes the report folder. Open it before the first game, so a folder that cannot be written
// is found before any game is played; then AddGame for every game in the run's order, then
// Finish. Every file is written under a temporary name and renamed into place by Finish, so a
// full disk or a crash never leaves a truncated report where a whole one was.
class LabReportWriter {
public:
    // Makes `folder` when missing. False with `error` set when it cannot be made or written.
    bool Open(const std::string& folder, bool deals, std::string& error);
    void AddGame(const SetStats& set, const GameRecord& game);
    bool Finish(const LabReportInput& input, std::string& error);

private:
    static constexpr const char* FILES[] = {"games.csv", "deals.csv", "report.json", "report.html"};
    void RemovePartials() const;

    std::string m_Folder;
    std::ofstream m_Games, m_Deals;
    bool m_WithDeals = false;
};

// The files' contents, for the writer and the tests.
std::string LabReportJson(const LabReportInput& input);
std::string LabReportHtml(const LabReportInput& input);
std::string LabCsvHeader();
std::string LabCsvRow(const SetStats& set, const GameRecord& game);

// The shell command that replays the game of `seed` in a window with the bot of `bot`, run by
// `binary`, with the designer data of `data` (none: the game's own).
std::string ReplayCommand(uint64_t seed, const BotSpec& bot, const std::string& binary,
                          const std::string& data);

}  // namespace Tessel
