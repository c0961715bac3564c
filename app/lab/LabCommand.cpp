/*
 * Runs the `tessel lab` command from its words to its exit code. The options become a LabPlan, the
 * data folders are loaded and the report folder is opened, all before a game is played. RunLab
 * then hands over each finished game, which goes to the report writer, to the tally of its data
 * set and, with two sets, to the pair tally. The Ctrl-C handler shares only g_Stop with the run,
 * and a stopped run goes through the same tallies and report as a full one.
 */
#include "app/lab/LabCommand.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <optional>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "app/lab/LabReport.h"
#include "app/lab/LabRun.h"
#include "app/lab/LabStats.h"
#include "engine/core/EchoText.h"

namespace Tessel {

namespace {

// An empty `data` stands for the default folder and an empty `compare` for no second set, which is
// why the parser refuses empty folder names.
struct LabOptions {
    LabPlan plan;
    std::string out = "lab-report";
    std::string data;
    std::string compare;
    bool deals = false;
    bool help = false;
};

const char* const LAB_USAGE =
    "Usage: tessel lab [--games N] [--seed S] [--jobs J] [--bot greedy|random|lookahead[:SKILL]]\n"
    "                  [--out DIR] [--data DIR] [--compare DIR] [--max-drops N] [--deals]\n";

// from_chars stops at the first character that is not part of the number and still reports
// success, so "12x" is caught only by ptr == end. A number too large for int64_t is caught by ec.
bool ParseWhole(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Returns the message for the first bad word, or nothing when all are good. An option given twice
// keeps its last value. --help does not end the parsing, so a bad word after it is still an error.
std::optional<std::string> ParseLabOptions(const std::vector<std::string>& args,
                                           LabOptions& options) {
    // hardware_concurrency may return 0 when the count is not known; the plan then uses one
    // thread.
    const unsigned cores = std::thread::hardware_concurrency();
    options.plan =
        LabPlan{1000, 1, cores > 0 ? static_cast<int>(cores) : 1, BotKind::Greedy, 20000};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--deals") {
            options.deals = true;
            continue;
        }
        // The options below all take a value, so none of them can be the last word.
        if (i + 1 >= args.size()) {
            return arg.rfind("--", 0) == 0
                       ? fmt::format("{} needs a value", arg)
                       : fmt::format("unknown argument '{}'", Engine::EchoText(arg));
        }
        const std::string& value = args[++i];
        int64_t number = 0;
        // Reads `value` into `number` and returns a message when it is malformed or outside low to
        // high. The callers store `number` either way; the check of `bad` at the end of the pass
        // drops the options before a wrong one is used.
        auto whole = [&](int64_t low, int64_t high,
                         const char* what) -> std::optional<std::string> {
            if (!ParseWhole(value, number) || number < low || number > high)
                return fmt::format("{} wants {} from {} to {}, not '{}'", arg, what, low, high,
                                   Engine::EchoText(value));
            return std::nullopt;
        };
        std::optional<std::string> bad;
        if (arg == "--games") {
            bad = whole(1, 10'000'000, "a number of games");
            options.plan.games = static_cast<int>(number);
        } else if (arg == "--seed") {
            // Game i plays seed S + i, so half the range leaves room to add the game's index
            // without overflow.
            bad = whole(0, INT64_MAX / 2, "a whole number");
            options.plan.seed = static_cast<uint64_t>(number);
        } else if (arg == "--jobs") {
            bad = whole(1, 1024, "a number of threads");
            options.plan.jobs = static_cast<int>(number);
        } else if (arg == "--max-drops") {
            bad = whole(1, 100'000'000, "a number of drops");
            options.plan.maxDrops = static_cast<int>(number);
        } else if (arg == "--bot") {
            const std::optional<BotSpec> bot = ParseBotSpec(value);
            if (!bot)
                return fmt::format("--bot wants {}, not '{}'", BOT_SPEC_HELP,
                                   Engine::EchoText(value));
            options.plan.bot = *bot;
        } else if (arg == "--out" || arg == "--data" || arg == "--compare") {
            if (value.empty())
                return fmt::format("{} wants a folder", arg);
            (arg == "--out"    ? options.out
             : arg == "--data" ? options.data
                               : options.compare) = value;
        } else {
            return fmt::format("unknown option '{}'", Engine::EchoText(arg));
        }
        if (bad)
            return bad;
    }
    return std::nullopt;
}

// Set by Ctrl-C; the workers read it before each game.
std::atomic<bool> g_Stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal");

// Can interrupt the program at almost any point, so it does only what a signal handler may: store
// to a lock-free atomic and reset its own signal.
extern "C" void OnInterrupt(int) {
    g_Stop.store(true);
    // A second Ctrl-C ends the process at once.
    std::signal(SIGINT, SIG_DFL);
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The format gives 20 characters and a terminator, so 32 bytes hold it; strftime leaves the
    // buffer unspecified when the text does not fit.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Redraws one line in place. Its clock starts at construction and runs even when drawing is
// disabled, because the report takes its run time from Elapsed().
class ProgressBar {
public:
    ProgressBar(std::ostream& err, int total, bool enabled)
        : m_Err(err), m_Total(total), m_Enabled(enabled), m_Start(Clock::now()) {}

    // With 250 of 1000 games done after 5 s, the rate is 50 games/s, 750 / 50 leaves 15 s, and 30
    // * 250 / 1000 fills 7 of the 30 marks.
    void Show(int done) {
        if (!m_Enabled)
            return;
        const double seconds = Elapsed();
        const double rate = seconds > 0 ? done / seconds : 0.0;
        const double left = rate > 0 ? (m_Total - done) / rate : 0.0;
        constexpr int WIDTH = 30;
        const int filled = m_Total > 0 ? WIDTH * done / m_Total : WIDTH;
        // \r returns to the start of the line without a new one; the trailing spaces cover the end
        // of a slightly longer earlier text.
        m_Err << fmt::format("\r[{}{}] {}/{} games  {:.0f} games/s  {:.0f} s left   ",
                             std::string(size_t(filled), '#'),
                             std::string(size_t(WIDTH - filled), '.'), done, m_Total, rate, left)
              << std::flush;
    }
    void Finish() {
        if (m_Enabled)
            m_Err << "\n";
    }
    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - m_Start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& m_Err;
    int m_Total;
    bool m_Enabled;
    Clock::time_point m_Start;
};

}  // namespace

int RunLabCommand(const std::vector<std::string>& args, const std::string& defaultData,
                  std::ostream& out, std::ostream& err, bool progressBar,
                  const std::string& binary) {
    LabOptions options;
    if (const std::optional<std::string> bad = ParseLabOptions(args, options)) {
        err << "tessel lab: " << *bad << "\n" << LAB_USAGE;
        return kLabExitUsage;
    }
    if (options.help) {
        out << LAB_USAGE;
        return kLabExitOk;
    }
    // Every data folder is read and checked before the first game.
    std::vector<std::unique_ptr<LabData>> data;
    // The first entry becomes set A and the second set B. Without --compare the second is empty
    // and skipped.
    for (const std::string& folder :
         {options.data.empty() ? defaultData : options.data, options.compare}) {
        if (folder.empty())
            continue;
        std::string error;
        std::unique_ptr<LabData> set = LabData::Load(folder, error);
        if (!set) {
            err << "tessel lab: " << error << "\n";
            return kLabExitUsage;
        }
        data.push_back(std::move(set));
    }
    // Plain pointers into `data`, which owns the sets and has to outlive their use here.
    std::vector<const LabData*> sets;
    for (const auto& set : data)
        sets.push_back(set.get());

    // The report folder is made and opened before the first game: a folder that cannot be
    // written is found now, not after an hour of games.
    LabReportWriter writer;
    std::string error;
    if (!writer.Open(options.out, options.deals, error)) {
        err << "tessel lab: " << error << "\n";
        return kLabExitUsage;
    }

    LabReportInput report;
    report.plan = options.plan;
    report.run.startedAt = UtcNow();
    report.run.jobs = options.plan.jobs;
    report.dealsFile = options.deals;
    report.binary = binary;
    report.defaultData = defaultData;
    // One pace serves the whole report: that of set A, even when set B has its own.
    report.secondsPerDrop = sets.front()->secondsPerDrop();

    static const char* const NAMES[] = {"A", "B"};
    std::vector<SetTally> tallies;
    for (size_t s = 0; s < sets.size(); ++s)
        tallies.emplace_back(NAMES[s], *sets[s]);
    std::optional<PairTally> pairs;
    if (sets.size() == 2)
        pairs.emplace(options.plan.seed);
    // The flag is global, so a stop left from an earlier call would otherwise end this run at
    // once.
    g_Stop.store(false);
    const auto previous = std::signal(SIGINT, OnInterrupt);
    // With --compare, 1000 games per set make 2000 in all. The --games limit keeps this at 20
    // million at most, which fits an int, as does the bar's product with its width.
    const int total = options.plan.games * static_cast<int>(sets.size());
    // Announced once Ctrl-C is handled: from here on a stop keeps the games played.
    out << fmt::format("lab: playing {} games with the {} bot on {} threads\n", total,
                       BotSpecName(options.plan.bot), options.plan.jobs)
        << std::flush;
    ProgressBar bar(err, total, progressBar);
    const std::vector<int> played = RunLab(
        sets, options.plan, g_Stop,
        [&](size_t set, GameRecord&& game) {
            // Current() is taken before Add() puts this game into the tally; swapping the two
            // lines would hand the writer a later state.
            writer.AddGame(tallies[set].Current(), game);
            tallies[set].Add(game);
            if (pairs)
                pairs->Add(set, game);
        },
        [&](int done) { bar.Show(done); });
    bar.Finish();
    // signal() returns SIG_ERR when the handler could not be installed. That is no handler to put
    // back, so the default is set instead.
    std::signal(SIGINT, previous == SIG_ERR ? SIG_DFL : previous);
    // Taken before the tallies finish, so the time covers the games and not the making of the
    // report.
    report.run.seconds = bar.Elapsed();
    // A Ctrl-C that arrives after the last game but before the handler is removed also marks the
    // run as stopped.
    report.run.stopped = g_Stop.load();

    for (SetTally& tally : tallies)
        report.sets.push_back(tally.Finish());
    if (pairs) {
        // Needs both finished sets in the report, in the order A, B, so it follows the loop above.
        report.comparison = pairs->Finish();
        CompareFigures(report.sets[0], report.sets[1], *report.comparison);
    }

    // Checked before the stop flag: a stopped run whose report fails to write exits with
    // kLabExitFailed, not kLabExitStopped.
    if (!writer.Finish(report, error)) {
        err << "tessel lab: " << error << "\n";
        return kLabExitFailed;
    }
    int playedGames = 0;
    for (int n : played)
        playedGames += n;
    out << fmt::format("lab: {} games in {:.1f} s ({:.0f} games/s on {} threads){}; report in {}\n",
                       playedGames, report.run.seconds,
                       report.run.seconds > 0 ? playedGames / report.run.seconds : 0.0,
                       options.plan.jobs, report.run.stopped ? ", stopped early" : "",
                       options.out + "/report.html");
    return report.run.stopped ? kLabExitStopped : kLabExitOk;
}

}  // namespace Tessel
