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

Json SetJson(const SetStats& set) {
    Json games = Json::array();
    for (const GameRecord* g : set.games) {
        games.push_back(Json{{"seed", g->seed},
                             {"score", g->score},
                             {"drops", g->drops},
                             {"lines", g->lines},
                             {"clears", g->clears},
                             {"deals", g->dealtShapes.size()},
                             {"endTray", TrayIds(set, *g)},
                             {"freeCellsAtEnd", g->freeCellsAtEnd},
                             {"hitDropLimit", g->hitDropLimit}});
    }
    Json windows = Json::array();
    for (size_t w = 0; w < set.windowDeals.size(); ++w) {
        Json shapes = Json::object();
        for (size_t s = 0; s < set.shapeIds.size(); ++s) {
            shapes[set.shapeIds[s]] =
                Json{{"deals", set.windowDeals[w][s]},
                     {"rate", set.windowTotals[w] > 0
                                  ? double(set.windowDeals[w][s]) / double(set.windowTotals[w])
                                  : 0.0},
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
    Json droughts = Json::object();
    for (size_t s = 0; s < set.shapeIds.size(); ++s) {
        const ShapeDrought& d = set.droughts[s];
        droughts[set.shapeIds[s]] = Json{{"median", d.median},
                                         {"p95", d.p95},
                                         {"longest", d.longest},
                                         {"longestSeed", d.longestSeed}};
    }
    Json endShapes = Json::object();
    for (size_t s = 0; s < set.shapeIds.size(); ++s)
        endShapes[set.shapeIds[s]] = set.endTrayShapes[s];
    auto seedsOf = [](const std::vector<const GameRecord*>& games) {
        Json list = Json::array();
        for (const GameRecord* g : games)
            list.push_back(Json{{"seed", g->seed}, {"drops", g->drops}, {"score", g->score}});
        return list;
    };
    Json aggregates{{"score", SummaryJson(set.score)},
                    {"drops", SummaryJson(set.dropCount)},
                    {"lines", SummaryJson(set.lineCount)},
                    {"lineClears", set.clears},
                    {"gamesAtDropLimit", set.dropLimitHits},
                    {"dealWindows", windows},
                    {"droughts", droughts},
                    {"freeCellsAtEnd", set.freeCellsAtEnd},
                    {"piecesLeftAtEnd", set.piecesLeft},
                    {"shapesInFinalTray", endShapes},
                    {"shortestGames", seedsOf(set.shortest)},
                    {"longestGames", seedsOf(set.longest)}};
    return Json{
        {"name", set.name}, {"data", set.folder}, {"aggregates", aggregates}, {"games", games}};
}

}  // namespace

std::string ReplayCommand(uint64_t seed, BotKind bot) {
    // A returning player's data folder, so the game starts without the tutorial.
    return fmt::format(
        "d=$(mktemp -d) && tessel --data-dir \"$d\" prefs set prefs_shown_tutorial 1 --int && "
        "tessel --data-dir \"$d\" --seed {} --autoplay --bot {}",
        seed, BotName(bot));
}

std::string LabReportJson(const LabReportInput& input) {
    const LabPlan& plan = input.plan;
    Json config{{"games", plan.games},
                {"seed", plan.seed},
                {"bot", std::string(BotName(plan.bot))},
                {"maxDrops", plan.maxDrops},
                {"data", input.sets.empty() ? "" : input.sets[0].folder}};
    if (input.sets.size() > 1)
        config["compare"] = input.sets[1].folder;
    Json root{{"config", config},
              {"seeds", Json{{"first", plan.seed},
                             {"last", plan.seed + uint64_t(std::max(plan.games, 1)) - 1},
                             {"played", input.sets.empty() ? 0 : input.sets[0].games.size()}}},
              {"run", Json{{"startedAt", input.run.startedAt},
                           {"seconds", input.run.seconds},
                           {"jobs", input.run.jobs},
                           {"stoppedEarly", input.run.stopped}}}};
    Json sets = Json::array();
    for (const SetStats& set : input.sets)
        sets.push_back(SetJson(set));
    root["sets"] = sets;
    if (input.comparison) {
        const Comparison& c = *input.comparison;
        root["comparison"] = Json{{"pairedGames", c.pairedGames},
                                  {"meanScore", DifferenceJson(c.meanScore)},
                                  {"medianDrops", DifferenceJson(c.medianDrops)},
                                  {"meanLines", DifferenceJson(c.meanLines)}};
    }
    return root.dump(1) + "\n";
}

std::string LabReportCsv(const LabReportInput& input) {
    std::string out =
        "set,seed,score,drops,lines,clears_1,clears_2,clears_3,clears_4,clears_5,clears_6_plus,"
        "deals,free_cells_at_end,end_tray,hit_drop_limit\n";
    for (const SetStats& set : input.sets) {
        for (const GameRecord* g : set.games) {
            out += fmt::format("{},{},{},{},{}", set.name, g->seed, g->score, g->drops, g->lines);
            for (int c : g->clears)
                out += fmt::format(",{}", c);
            out += fmt::format(",{},{},{},{}\n", g->dealtShapes.size(), g->freeCellsAtEnd,
                               TrayIds(set, *g), g->hitDropLimit ? 1 : 0);
        }
    }
    return out;
}

bool WriteLabReport(const std::string& folder, const LabReportInput& input, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("{}: cannot make the report folder ({})", folder, ec.message());
        return false;
    }
    const std::pair<const char*, std::string> files[] = {
        {"report.json", LabReportJson(input)},
        {"games.csv", LabReportCsv(input)},
        {"report.html", LabReportHtml(input)},
    };
    for (const auto& [name, text] : files) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            error = fmt::format("{}: cannot write", path.string());
            return false;
        }
    }
    return true;
}

}  // namespace Tessel
