#pragma once
// The lab's report folder: report.json (the run's settings, the seeds, one row per game and the
// figures), games.csv (the rows again, for a spreadsheet) and report.html (one self-contained
// page of SVG charts that a designer opens in any browser, with no script and no network).
//
// Everything but the "run" object of report.json and the line of the page marked
// class="run" (when and how fast it ran, on how many threads) depends only on the games, so
// two runs with the same settings write the same files.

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
};

// Makes `folder` when missing. False, with `error` set, when it names something that is not a
// folder or cannot be made: the command checks this before any game.
bool PrepareLabReportFolder(const std::string& folder, std::string& error);

// Writes the three files into `folder` (made when missing). Each is written under a temporary
// name and renamed into place, so a failed write (a full disk) leaves the file as it was, never
// a truncated one. Returns false with `error` set when a file cannot be written.
bool WriteLabReport(const std::string& folder, const LabReportInput& input, std::string& error);

// The files' contents, for the writer and the tests.
std::string LabReportJson(const LabReportInput& input);
std::string LabReportCsv(const LabReportInput& input);
std::string LabReportHtml(const LabReportInput& input);

// The command that replays the game of `seed` in a window with the bot of `bot`.
std::string ReplayCommand(uint64_t seed, BotKind bot);

}  // namespace Tessel
