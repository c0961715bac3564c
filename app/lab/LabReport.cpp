/*
 * Turns a lab run's statistics into the JSON report, the CSV rows and a shell command that replays
 * one game, and puts the report folder together. The writer's calls have a fixed order: Open
 * starts the CSV files under temporary names, AddGame appends to them, and Finish closes them,
 * adds the JSON and the page, and renames the files. Stream errors stick between these calls, so
 * AddGame reports nothing and Finish finds them. The JSON is built from aggregated SetStats, the
 * CSV rows from single GameRecords.
 */
#include "app/lab/LabReport.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/GridElementType.h"

namespace Tessel {

namespace {

using Json = nlohmann::ordered_json;

const char* const COLOUR_NAMES[5] = {"Blue", "Yellow", "Pink", "Green", "Cyan"};

// Joins the ids of the pieces left at the end with spaces, so the list fits one comma-separated
// field. A negative slot is empty and is skipped: {3, -1, 7} gives the ids of entries 3 and 7 with
// a single space between them.
std::string TrayIds(const SetStats& set, const GameRecord& game) {
    std::string ids;
    for (int rule : game.endTray) {
        if (rule < 0)
            continue;
        ids += (ids.empty() ? "" : " ") + set.shapeIds[static_cast<size_t>(rule)];
    }
    return ids;
}

Json SummaryJson(const Summary& s) {
    return Json{{"mean", s.mean}, {"sd", s.sd},   {"median", s.median}, {"p10", s.p10},
                {"p90", s.p90},   {"min", s.min}, {"max", s.max}};
}

Json DifferenceJson(const Difference& d) {
    return Json{
        {"a", d.a}, {"b", d.b}, {"difference", d.diff}, {"ci95", Json::array({d.low, d.high})}};
}

// Gives 0 when the whole is zero or less, so a window without deals, drops or games yields a
// number instead of a NaN, which JSON cannot hold. Both counts become doubles first: 9 of 45 gives
// 0.2, not 0.
double Ratio(int64_t part, int64_t whole) {
    return whole > 0 ? double(part) / double(whole) : 0.0;
}

Json SetJson(const SetStats& set, double secondsPerDrop) {
    Json windows = Json::array();
    for (size_t w = 0; w < set.windowDeals.size(); ++w) {
        Json shapes = Json::object();
        for (size_t s = 0; s < set.shapeIds.size(); ++s) {
            const ShareSums& share = set.windowShare[w][s];
            // The rate divides the window's pooled counts, while the interval is centred on the
            // share kept by ShareSums, one half-width to each side.
            shapes[set.shapeIds[s]] =
                Json{{"deals", set.windowDeals[w][s]},
                     {"rate", Ratio(set.windowDeals[w][s], set.windowTotals[w])},
                     {"ci95", Json::array({share.Share() - share.HalfWidth(),
                                           share.Share() + share.HalfWidth()})},
                     {"configured", set.configuredShare[w][s]}};
        }
        Json colours = Json::object();
        for (size_t c = 0; c < 5; ++c)
            colours[COLOUR_NAMES[c]] = set.windowColours[w][c];
        windows.push_back(Json{{"window", w + 1},
                               {"firstDeal", w * BlockDealer::SPAWN_WINDOW + 1},
                               {"deals", set.windowTotals[w]},
                               {"shapes", shapes},
                               {"colours", colours}});
    }
    Json difficulty = Json::array();
    for (size_t w = 0; w < set.windowGames.size(); ++w) {
        // windowFilled sums the filled cells after each drop, so dividing by the drops gives the
        // mean count, and dividing by BOARD_CELLS turns that into a fraction of the board. Points
        // are divided by games, not by drops.
        difficulty.push_back(
            Json{{"window", w + 1},
                 {"games", set.windowGames[w]},
                 {"meanBoardFill", Ratio(set.windowFilled[w], set.windowDrops[w]) / BOARD_CELLS},
                 {"pointsPerGame", Ratio(set.windowPoints[w], set.windowGames[w])}});
    }
    Json survival = Json::array();
    for (const SurvivalPoint& p : Survival(set, 10)) {
        survival.push_back(
            Json{{"drops", p.drops}, {"alive", p.alive}, {"lossRateNext", p.lossRate}});
    }
    Json droughts = Json::object();
    for (size_t s = 0; s < set.shapeIds.size(); ++s) {
        const ShapeDrought& d = set.droughts[s];
        droughts[set.shapeIds[s]] = Json{{"waits", d.waits},
                                         {"medianWait", d.median},
                                         {"p95Wait", d.p95},
                                         {"longestWait", d.longest},
                                         {"longestSeed", d.longestSeed}};
    }
    Json shares = Json::object();
    for (size_t s = 0; s < set.shapeIds.size(); ++s) {
        const ShareSums& share = set.shapeShare[s];
        shares[set.shapeIds[s]] = Json{{"share", share.Share()},
                                       {"ci95", Json::array({share.Share() - share.HalfWidth(),
                                                             share.Share() + share.HalfWidth()})}};
    }
    Json endShapes = Json::object();
    for (size_t s = 0; s < set.shapeIds.size(); ++s)
        endShapes[set.shapeIds[s]] = set.endTrayShapes[s];
    auto seedsOf = [](const std::vector<GameBrief>& games) {
        Json list = Json::array();
        for (const GameBrief& g : games)
            list.push_back(Json{{"seed", g.seed}, {"drops", g.drops}, {"score", g.score}});
        return list;
    };
    // A game's length in a player's minutes scales with its drops, every figure alike.
    Json minutes = SummaryJson(set.dropCount);
    for (auto& [key, value] : minutes.items())
        value = value.get<double>() * secondsPerDrop / 60.0;
    Json aggregates{{"games", set.played},
                    {"score", SummaryJson(set.score)},
                    {"drops", SummaryJson(set.dropCount)},
                    {"lines", SummaryJson(set.lineCount)},
                    {"sessionMinutes", minutes},
                    {"lineClears", set.clears},
                    {"gamesLost", set.LostCount()},
                    {"gamesAtDropLimit", set.dropLimitHits},
                    {"survival", survival},
                    {"difficulty", difficulty},
                    {"dealShares", shares},
                    {"dealWindows", windows},
                    {"droughts", droughts},
                    {"freeCellsAtEnd", set.freeCellsAtEnd},
                    {"piecesLeftAtEnd", set.piecesLeft},
                    {"shapesInFinalTray", endShapes},
                    {"shortestGames", seedsOf(set.shortest)},
                    {"longestGames", seedsOf(set.longest)}};
    return Json{{"name", set.name},
                {"data", set.folder},
                {"shapeIds", set.shapeIds},
                {"aggregates", aggregates}};
}

// Writes `text` to `path` + ".partial", to be renamed into place.
bool WritePartial(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path.string() + ".partial", std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, and a full disk may show only then, so the stream is tested
    // after the close and not right after the write.
    out.close();
    if (!out) {
        error = fmt::format("{}: cannot write (is the disk full?)", path.string());
        return false;
    }
    return true;
}

bool RenameIntoPlace(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // Renaming replaces an existing file of that name. The suffix must be the one used by
    // WritePartial and by the CSV streams in Open, or there is nothing to rename.
    std::filesystem::rename(path.string() + ".partial", path, ec);
    if (ec) {
        error = fmt::format("{}: cannot write ({})", path.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace

// Builds one shell line that makes a fresh player folder, marks the tutorial as shown there, then
// starts the game on it. The steps are joined with &&, so a failure in one stops the rest. An
// empty data folder leaves out --data, and the game uses its own.
std::string ReplayCommand(uint64_t seed, const BotSpec& bot, const std::string& binary,
                          const std::string& data) {
    // Single quotes keep any folder name one word ('\'' writes a quote inside them).
    auto quoted = [](const std::string& word) {
        std::string out = "'";
        for (char c : word)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    const std::string tessel = quoted(binary);
    const std::string withData = data.empty() ? "" : " --data " + quoted(data);
    // A returning player's data folder, so the game starts without the tutorial.
    return fmt::format(
        "d=$(mktemp -d) && {0} --data-dir \"$d\" prefs set prefs_shown_tutorial 1 --int && "
        "{0} --data-dir \"$d\"{1} --seed {2} --autoplay --bot {3}",
        tessel, withData, seed, BotSpecName(bot));
}

// Builds the report as one object whose keys come out in the order they are added, since Json is
// the ordered variant. Without sets it still gives a whole report, with an empty data folder, zero
// games played and an empty array of sets.
std::string LabReportJson(const LabReportInput& input) {
    const LabPlan& plan = input.plan;
    Json config{{"games", plan.games},
                {"seed", plan.seed},
                {"bot", BotSpecName(plan.bot)},
                {"maxDrops", plan.maxDrops},
                {"secondsPerDrop", input.secondsPerDrop},
                {"data", input.sets.empty() ? "" : input.sets[0].folder}};
    if (input.sets.size() > 1)
        config["compare"] = input.sets[1].folder;
    Json files{{"games", "games.csv"}};
    if (input.dealsFile)
        files["deals"] = "deals.csv";
    // The last seed counts the first one in: 50 games from seed 100 end at 149. A game count below
    // 1 is raised to 1, so the range does not end before it starts.
    Json root{{"config", config},
              {"seeds", Json{{"first", plan.seed},
                             {"last", plan.seed + uint64_t(std::max(plan.games, 1)) - 1},
                             {"played", input.sets.empty() ? 0 : input.sets[0].played}}},
              {"files", files},
              {"run", Json{{"startedAt", input.run.startedAt},
                           {"seconds", input.run.seconds},
                           {"jobs", input.run.jobs},
                           {"stoppedEarly", input.run.stopped}}}};
    Json sets = Json::array();
    for (const SetStats& set : input.sets)
        sets.push_back(SetJson(set, input.secondsPerDrop));
    root["sets"] = sets;
    if (input.comparison) {
        const Comparison& c = *input.comparison;
        root["comparison"] = Json{{"pairedGames", c.pairedGames},
                                  {"meanScore", DifferenceJson(c.meanScore)},
                                  {"medianDrops", DifferenceJson(c.medianDrops)},
                                  {"meanLines", DifferenceJson(c.meanLines)}};
        Json figures = Json::array();
        Json changed = Json::array();
        for (const NamedDifference& f : c.figures) {
            Json figure = DifferenceJson(f.difference);
            figure["name"] = f.name;
            figure["changed"] = f.Changed();
            figures.push_back(figure);
            if (f.Changed())
                changed.push_back(f.name);
        }
        root["comparison"]["figures"] = figures;
        root["comparison"]["whatChanged"] = changed;
    }
    return root.dump(1) + "\n";
}

// The columns must stay in step with LabCsvRow. The six clears columns answer to the CLEAR_KINDS
// slots of GameRecord::clears, so changing that constant means changing this text as well.
std::string LabCsvHeader() {
    return "set,seed,score,drops,lines,clears_1,clears_2,clears_3,clears_4,clears_5,clears_6_plus,"
           "deals,free_cells_at_end,end_tray,hit_drop_limit\n";
}

std::string LabCsvRow(const SetStats& set, const GameRecord& g) {
    std::string row = fmt::format("{},{},{},{},{}", set.name, g.seed, g.score, g.drops, g.lines);
    for (int c : g.clears)
        row += fmt::format(",{}", c);
    row += fmt::format(",{},{},{},{}\n", g.dealtShapes.size(), g.freeCellsAtEnd, TrayIds(set, g),
                       g.hitDropLimit ? 1 : 0);
    return row;
}

// The folder is remembered before anything can fail, because RemovePartials and Finish build their
// paths from it. The two early failures return before a partial file is opened, so they have
// nothing to remove.
bool LabReportWriter::Open(const std::string& folder, bool deals, std::string& error) {
    m_Folder = folder;
    m_WithDeals = deals;
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        error = fmt::format("--out {}: not a folder (the report is a folder of files)", folder);
        return false;
    }
    // The error code is tested instead of the return value, which is also false when the folder
    // already exists.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("--out {}: cannot make the report folder ({})", folder, ec.message());
        return false;
    }
    const std::filesystem::path base(folder);
    m_Games.open((base / "games.csv.partial").string(), std::ios::binary | std::ios::trunc);
    m_Games << LabCsvHeader();
    if (deals) {
        m_Deals.open((base / "deals.csv.partial").string(), std::ios::binary | std::ios::trunc);
        // Shapes as two hex digits each: the entry in the set's "shapeIds" of report.json;
        // colours one digit each (1 Blue, 2 Yellow, 3 Pink, 4 Green, 5 Cyan).
        m_Deals << "set,seed,shapes,colours\n";
    }
    // The headers sit in a buffer until flushed, so without this a folder that cannot take the
    // data would go unnoticed until later. The deals stream counts in the test only when it was
    // asked for.
    m_Games.flush();
    m_Deals.flush();
    if (!m_Games || (deals && !m_Deals)) {
        error = fmt::format("--out {}: cannot write in the report folder", folder);
        RemovePartials();
        return false;
    }
    return true;
}

void LabReportWriter::RemovePartials() const {
    std::error_code ignored;
    for (const char* name : FILES)
        std::filesystem::remove(std::filesystem::path(m_Folder) / (std::string(name) + ".partial"),
                                ignored);
}

void LabReportWriter::AddGame(const SetStats& set, const GameRecord& game) {
    m_Games << LabCsvRow(set, game);
    if (!m_WithDeals)
        return;
    std::string shapes, colours;
    shapes.reserve(game.dealtShapes.size() * 2);
    // Two digits per deal keep the positions fixed: entries 0, 10 and 31 give 000a1f, so deal i
    // sits at characters 2i and 2i + 1.
    for (uint8_t rule : game.dealtShapes)
        shapes += fmt::format("{:02x}", rule);
    for (uint8_t colour : game.dealtColours)
        colours += static_cast<char>('0' + colour);
    m_Deals << set.name << ',' << game.seed << ',' << shapes << ',' << colours << '\n';
}

bool LabReportWriter::Finish(const LabReportInput& input, std::string& error) {
    const std::filesystem::path base(m_Folder);
    // Closing writes out what is still buffered and sets the fail state on an error, so it comes
    // before the check below. An error from an earlier AddGame is still set here too.
    m_Games.close();
    if (m_WithDeals)
        m_Deals.close();
    bool written = true;
    if (!m_Games || (m_WithDeals && !m_Deals)) {
        error = fmt::format("{}: cannot write (is the disk full?)", (base / "games.csv").string());
        written = false;
    }
    // The short circuit keeps the first error: once a file has failed, the later ones are not
    // written and cannot overwrite the message. Renaming starts only after both writes have
    // succeeded.
    written = written && WritePartial(base / "report.json", LabReportJson(input), error) &&
              WritePartial(base / "report.html", LabReportHtml(input), error);
    // Every file or none: a report folder never mixes an old report's files with a new one's.
    for (const char* name : FILES) {
        if (!written)
            break;
        // string_view compares the text, where comparing two char pointers would compare
        // addresses. Without --deals there is no deals.csv.partial, and trying to rename it would
        // fail the whole report.
        if (std::string_view(name) != "deals.csv" || m_WithDeals)
            written = RenameIntoPlace(base / name, error);
    }
    RemovePartials();
    return written;
}

}  // namespace Tessel
