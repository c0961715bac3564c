#include "app/GameApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "app/DataFolderLock.h"
#include "app/NotificationsCommand.h"
#include "app/PrefsCommand.h"
#include "app/Scenes.h"
#include "app/automation/GameTargets.h"
#include "app/automation/PageAutomation.h"
#include "app/automation/Script.h"
#include "app/automation/ScriptRunner.h"
#include "app/lab/LabCommand.h"
#include "app/lab/LabGame.h"
#include "engine/app/Application.h"
#include "engine/app/ProcessStats.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "game/SettledGame.h"
#include "sdk/AppFocus.h"
#include "sdk/SdkSettings.h"
#include "sdk/ads/SimulatedAdService.h"
#include "sdk/crashlog/CrashLog.h"
#include "sdk/firebase/RemoteConfigServer.h"
#include "sdk/firebase/RemoteConfigStandIn.h"
#include "sdk/notifications/DeviceNotificationsStandIn.h"
#include "sdk/notifications/NotificationStore.h"
#include "sdk/playgames/PlayGamesStandIn.h"

namespace Tessel {

namespace {

constexpr size_t kLogFileMaxBytes = 1 << 20;

// The data folder, made when `create` is set; a command that only reads (`prefs get`,
// `notifications`) takes a missing folder as an empty one and leaves it missing.
std::string ResolveDataDir(const CommandLineOptions& options, bool create, std::ostream& err) {
    std::string dir = options.dataDir;
    if (dir.empty())
        dir = Engine::SdlPrefPath("Tessel", "tessel");
    if (dir.empty()) {
        err << "tessel: cannot find a folder for saved data; pass --data-dir DIR\n";
        return {};
    }
    std::error_code ec;
    if (!create && !std::filesystem::exists(std::filesystem::symlink_status(dir, ec)))
        return dir;
    if (create)
        std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        err << fmt::format("tessel: cannot use '{}' as the data folder: {}\n", dir,
                           ec ? ec.message() : "not a folder");
        return {};
    }
    return dir;
}

// A folder that holds the game's resources (its designer data is the surest sign).
bool HoldsResources(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / "data" / "shapes.json", ec);
}

// Where the resources are, looked for at every start so an installed game, a build folder and
// a moved tree all find theirs: TESSEL_RESOURCES when set (an explicit choice wins), then
// ../share/tessel beside the binary (an installed game), then the source tree the binary was
// built from (a build folder).
std::string ResourceRoot() {
    if (const char* override = std::getenv("TESSEL_RESOURCES"); override && *override)
        return override;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = self.parent_path().parent_path() / "share/tessel";
        if (HoldsResources(installed))
            return installed.string();
    }
    return TESSEL_RESOURCE_DIR;
}

std::unique_ptr<Engine::Backend> CreateBackend(const CommandLineOptions& options,
                                               std::ostream& err) {
    if (options.headless) {
        Engine::HeadlessBackend::Options headless;
        if (options.size)
            headless.screenSize = *options.size;
        if (options.safeArea)
            headless.safeArea = *options.safeArea;
        headless.realtime = options.realtime;
        headless.recordDraws = false;  // nobody looks at a headless run's frames
        return std::make_unique<Engine::HeadlessBackend>(headless);
    }
    Engine::SdlBackendOptions sdl;
    sdl.windowSize = options.size;
    sdl.safeArea = options.safeArea;
    sdl.renderer = options.renderer == "gpu"        ? Engine::SdlBackendOptions::Renderer::Gpu
                   : options.renderer == "software" ? Engine::SdlBackendOptions::Renderer::Software
                                                    : Engine::SdlBackendOptions::Renderer::Auto;
    sdl.fixedStep = options.fixedStep;
    sdl.title = "Tessel";
    sdl.iconPath = Engine::Resources::Path("art/icon.svg");
    std::string error;
    auto backend = Engine::CreateSdlBackend(sdl, error);
    if (!backend) {
        err << fmt::format(
            "tessel: cannot open a window ({}); run with --headless to play without one\n", error);
    }
    return backend;
}

// One line of frame statistics: the work of a frame up to the present call, the present call
// (flush and vsync wait), their sum, and that sum over the frames that presented a new picture,
// each as mean, median, 99th percentile and maximum in microseconds; frames that presented
// nothing new; the longest frame after the first and how
// many took over 16 ms; launch to the first picture shown.
std::string StatsLine(Engine::Application& app) {
    const Engine::FrameStats& stats = app.Stats();
    const auto phase = [](const char* name, const Engine::DurationHistogram& histogram) {
        return fmt::format(
            "{0}_us_mean={1:.2f} {0}_us_p50={2:.2f} {0}_us_p99={3:.2f} "
            "{0}_us_max={4:.2f}",
            name, histogram.MeanMicroseconds(), histogram.PercentileMicroseconds(0.5),
            histogram.PercentileMicroseconds(0.99), histogram.MaxMicroseconds());
    };
    const double firstPresent =
        app.FirstPresent() ? Engine::MillisecondsSinceLaunch(*app.FirstPresent()) : -1.0;
    // The first slow frames, each as game time in seconds : work + present in milliseconds.
    std::string slow;
    for (auto* at = stats.SlowFramesBegin(); at != stats.SlowFramesEnd(); ++at) {
        slow += fmt::format("{}{:.2f}s:{:.1f}+{:.1f}ms", slow.empty() ? "" : ",", at->gameSeconds,
                            at->workMicroseconds / 1000.0, at->presentMicroseconds / 1000.0);
    }
    return fmt::format(
        "stats frames={} skipped={} game_s={:.3f} wall_s={:.3f} {} {} {} {} "
        "late_frame_us_max={:.2f} frames_over_16ms={} slow_frames={} first_present_ms={:.1f}",
        stats.Frames(), stats.SkippedFrames(), app.GetWorld().GetClock().Time(), app.WallSeconds(),
        phase("work", stats.Work()), phase("present", stats.Present()),
        phase("frame", stats.Frame()), phase("drawn", stats.Drawn()), stats.LateMaxMicroseconds(),
        stats.LateSlowFrames(), slow.empty() ? "-" : slow, firstPresent);
}

// The notification --from-notification names, as the device would hand it over; nullopt (with
// the message written) when the data folder holds no such notification.
std::optional<Sdk::NotificationIntent> FindOpeningNotification(const std::string& dataDir,
                                                               int64_t id, std::ostream& err) {
    const std::filesystem::path path =
        std::filesystem::path(dataDir) / Sdk::NotificationStore::kFileName;
    std::error_code ec;
    std::optional<Sdk::StoredNotification> stored;
    if (std::filesystem::exists(path, ec)) {
        Sdk::NotificationStore store;
        if (!store.OpenForReading(path.string())) {
            err << fmt::format("tessel: --from-notification {}: cannot read {} ({})\n", id,
                               path.string(), store.OpenError());
            return std::nullopt;
        }
        stored = store.Find(id);
        if (!stored && !store.LastError().empty()) {
            err << fmt::format("tessel: --from-notification {}: cannot read {} ({})\n", id,
                               path.string(), store.LastError());
            return std::nullopt;
        }
    }
    if (!stored) {
        err << fmt::format(
            "tessel: --from-notification {}: '{}' holds no such notification ('tessel --data-dir "
            "{} notifications' lists them)\n",
            id, dataDir, dataDir);
        return std::nullopt;
    }
    return Sdk::NotificationIntent{stored->id, stored->channel, stored->notification};
}

// The simulated ad networks answer as the designer data says, then the data folder's file, then
// --ad-fill; their draws replay with the run's seed.
void ConfigureAdService(const CommandLineOptions& options, uint64_t seed) {
    std::vector<std::string> errors;
    Sdk::AdServiceSettings settings = Sdk::AdServiceSettings::Load(errors);
    for (const std::string& fill : options.adFill) {
        std::string error;
        Sdk::AdServiceSettings::ApplyFillOption(fill, settings, error);  // checked when parsed
    }
    for (const std::string& error : errors)
        Logger::w(error);
    Sdk::SimulatedAdService& service = Sdk::SimulatedAdService::Shared();
    service.SetSettings(settings);
    service.Seed(seed);
    service.SetMessageSink([](const std::string& line) { Logger::w(line); });
}

// The one owner of what a run must undo on every way out. Each step that lends something to a
// process-wide service (the logger's crash log and file, the preferences store, an observer, a
// stand-in's sink, the page's automation) or makes what such a loan names (the app) adds its
// undo right after it; the undos run in the reverse order when the run ends, however it ends.
// Declare it after every local its undos name, so that it runs before they go.
class UndoOnExit {
public:
    UndoOnExit() = default;
    UndoOnExit(const UndoOnExit&) = delete;
    UndoOnExit& operator=(const UndoOnExit&) = delete;
    ~UndoOnExit() {
        while (!m_Undos.empty()) {
            const std::function<void()> undo = std::move(m_Undos.back());
            m_Undos.pop_back();
            undo();
        }
    }
    void Add(std::function<void()> undo) { m_Undos.push_back(std::move(undo)); }

private:
    std::vector<std::function<void()>> m_Undos;
};

// The script's commands; nullopt, with the message written, when the file cannot be read or a
// line is bad.
std::optional<std::vector<ScriptCommand>> ReadScript(const std::string& path, std::ostream& err) {
    const Engine::FileText file = Engine::ReadBoundedFile(path, kMaxScriptBytes);
    if (!file.ok()) {
        err << fmt::format("tessel: cannot read the script '{}' ({})\n", path, file.problem);
        return std::nullopt;
    }
    auto parsed = ParseScript(file.text, path);
    if (auto* error = std::get_if<ScriptError>(&parsed)) {
        err << "tessel: " << error->message << "\n";
        return std::nullopt;
    }
    return std::move(std::get<std::vector<ScriptCommand>>(parsed));
}

// The game itself, once the options and the files they name have been checked. `changesLost`
// is set when the store closed with changes it could not save (known only once every undo ran).
int RunGame(const CommandLineOptions& options, const std::string& dataDir,
            std::vector<ScriptCommand> commands,
            const std::optional<Sdk::NotificationIntent>& openedFrom, std::ostream& out,
            std::ostream& err, bool& changesLost) {
    Engine::Resources::SetRoot(ResourceRoot());
    const std::filesystem::path data(dataDir);
    Sdk::FileCrashLog crashLog((data / Sdk::FileCrashLog::kFileName).string());
    PrefsStore store;
    std::ofstream settledLog;
    std::unique_ptr<Engine::Backend> backend;
    std::optional<Engine::Application> app;
    std::optional<GameTargets> targets;
    std::optional<ScriptRunner> runner;
    std::string stats;
    UndoOnExit undo;

    undo.Add([&out, &stats] {
        // Written last: the teardown's saves and frees count towards the peak too.
        if (!stats.empty())
            out << stats << " peak_rss_kb=" << Engine::PeakRssKilobytes() << "\n";
    });

    Logger::OpenLogFile((data / "tessel.log").string(), kLogFileMaxBytes);
    undo.Add([] { Logger::CloseLogFile(); });
    // The engine's and the stand-ins' warnings (a missing image, a store that cannot be used)
    // reach the log file like the game's own.
    Logger::ReceiveEngineLines(true);
    undo.Add([] { Logger::ReceiveEngineLines(false); });
    Logger::d({"Resources from", Engine::Resources::Root()});
    // The outside services' stand-ins write what they would have sent into the data folder.
    Sdk::SetDataFolder(dataDir);
    Logger::SetCrashLog(&crashLog);
    undo.Add([] { Logger::SetCrashLog(nullptr); });
    // The stand-ins start each run as a freshly launched app would find the device.
    if (Sdk::RemoteConfigStandIn* remote = Sdk::RemoteConfigStandIn::InUse()) {
        remote->Reset();
        remote->SetServerFile(options.remoteConfig.empty()
                                  ? (data / Sdk::RemoteConfigServer::kFileName).string()
                                  : options.remoteConfig);
        remote->SetLatency(
            options.remoteLatency.value_or(Sdk::RemoteConfigStandIn::kDefaultLatencySeconds));
        remote->SetProblemSink([](const std::string& problem) { Logger::w(problem); });
        undo.Add([remote] { remote->SetProblemSink({}); });
    }
    if (Sdk::DeviceNotificationsStandIn* device = Sdk::DeviceNotificationsStandIn::InUse()) {
        device->SetOpenedFrom(openedFrom);
        device->SetProblemSink([](const std::string& problem) { Logger::w(problem); });
        undo.Add([device] { device->SetProblemSink({}); });
        // Opened now, before the first frame, rather than by the reminders' first call in the
        // middle of play (making or checking its file is the slow part of using it).
        device->Store();
    }

    // A data folder deleted under the game is made again by the store's next commit; the log
    // goes on in the new folder, so the store's warning about it is in the new tessel.log.
    store.SetOnFolderRemade(
        [&data] { Logger::OpenLogFile((data / "tessel.log").string(), kLogFileMaxBytes); });
    store.Open((data / PrefsStore::kFileName).string());
    PrefsUtils::Attach(&store);
    undo.Add([&store, &changesLost] {
        PrefsUtils::Detach();
        changesLost = !store.Close();
    });

    // Test mode: every settled moment, flushed to the OS before the store commits it, so a kill
    // test can tell whether what a restart finds was ever a settled moment. The first line of a
    // run is what the store held at its start.
    if (!options.settledLog.empty()) {
        settledLog.open(options.settledLog, std::ios::app);
        if (!settledLog) {
            err << "tessel: --settled-log: cannot write " << options.settledLog << "\n";
            return 2;
        }
        settledLog << "stored " << SettledGame::Read().ToJson() << std::endl;
        SettledGame::SetObserver([&settledLog](const SettledGame& settled) {
            settledLog << "settled " << settled.ToJson() << std::endl;
        });
        undo.Add([] { SettledGame::SetObserver(nullptr); });
    }

    backend = CreateBackend(options, err);
    if (!backend)
        return 1;
    // Where files need one more step to outlive the app (a browser tab), every commit takes it.
    store.SetOnCommitted([&backend] { backend->PersistStorage(); });
    undo.Add([&store] { store.SetOnCommitted(nullptr); });

    Engine::Application::Options appOptions;
    appOptions.seed = options.seedGiven ? options.seed : std::random_device{}();
    appOptions.maxFrames = options.frames;
    appOptions.screenshotPath = options.screenshot;
    appOptions.timeScale = options.timeScale;
    Logger::d(
        fmt::format("Tessel starting: backend {}, seed {}", backend->Name(), appOptions.seed));
    ConfigureAdService(options, appOptions.seed);

    app.emplace(*backend, appOptions);
    // The app's teardown saves the game (focus lost, pause, quit), and the store commits it while
    // the commit hook still names a live backend.
    undo.Add([&app, &targets, &runner] {
        runner.reset();
        targets.reset();
        app.reset();
        PrefsUtils::Save();
    });
    if (options.now)
        app->GetWorld().GetLocalClock().SetStart(*options.now);
    RegisterScenes(app->GetWorld());
    app->GetWorld().LoadScene(options.scene.empty() ? kBootSceneName : options.scene);
    // The stand-ins' own screens (the leaderboard, test ads) take focus like the real ones:
    // through the app's own event path, so the change lands at the start of the next frame.
    auto focusSink = [&app](bool hasFocus) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::Focus;
        event.flag = hasFocus;
        app->Inject(event);
    };
    if (Sdk::PlayGamesStandIn* playGames = Sdk::PlayGamesStandIn::InUse()) {
        playGames->SetFocusSink(focusSink);
        undo.Add([playGames] { playGames->SetFocusSink({}); });
    }
    Sdk::SetAppFocusSink(focusSink);
    undo.Add([] { Sdk::SetAppFocusSink(nullptr); });
    targets.emplace(app->GetWorld(), options.bot, options.seed);
    ExposeAutomationToPage(&*targets);
    undo.Add([] { ExposeAutomationToPage(nullptr); });
    if (!options.script.empty() || options.autoplay) {
        runner.emplace(std::move(commands), [&targets] { return &*targets; });
        if (options.autoplay)
            runner->AddAutoPlayGames(options.games);
        app->SetBeforeFrame([&runner](Engine::Application& a) { runner->Step(a); });
    }

    int code = app->Run();
    if (!options.drawList.empty() && !backend->SaveDrawList(options.drawList))
        code = 1;
    if (runner && !runner->Error().empty())
        code = 1;
    if (runner && options.autoplay) {
        Logger::d(fmt::format("autoplay: {} games, {} drops", runner->GamesFinished(),
                              runner->DropsMade()));
    }
    if (options.stats)
        stats = StatsLine(*app);
    return code;
}

}  // namespace

int RunTessel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto parsed = ParseCommandLine(args);
    if (auto* error = std::get_if<CommandLineError>(&parsed)) {
        err << "tessel: " << error->message << "\n";
        return 2;
    }
    const CommandLineOptions& options = std::get<CommandLineOptions>(parsed);
    if (options.help) {
        out << UsageText();
        return 0;
    }
    if (options.labCommand) {
        // The report's replay commands name this very binary, whatever PATH holds.
        std::error_code noLink;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", noLink);
        return RunLabCommand(options.labArgs,
                             (std::filesystem::path(ResourceRoot()) / "data").string(), out, err,
                             isatty(STDERR_FILENO) != 0, noLink ? "tessel" : self.string());
    }
    if (!options.designerData.empty()) {
        // The same checks as the lab's, so a folder the lab played is a folder the game plays.
        std::string error;
        if (!LabData::Load(options.designerData, error)) {
            err << "tessel: --data " << error << "\n";
            return 2;
        }
        Engine::Resources::SetDataFolder(options.designerData);
    }
    // Only a game and `prefs set` (which makes the folder itself) have something to keep.
    const bool readOnlyCommand = options.prefsCommand || options.notificationsCommand;
    const std::string dataDir = ResolveDataDir(options, !readOnlyCommand, err);
    if (dataDir.empty())
        return 2;
    if (options.prefsCommand)
        return RunPrefsCommand(options.prefsArgs, dataDir, out, err);
    if (options.notificationsCommand) {
        return RunNotificationsCommand(
            dataDir, options.now.value_or(Engine::LocalClock::SystemNow()), out, err);
    }
    std::error_code fileError;
    if (!options.remoteConfig.empty() &&
        !std::filesystem::is_regular_file(options.remoteConfig, fileError)) {
        err << fmt::format("tessel: cannot read the remote configuration '{}' (not a file)\n",
                           options.remoteConfig);
        return 2;
    }
    std::optional<Sdk::NotificationIntent> openedFrom;
    if (options.fromNotification) {
        openedFrom = FindOpeningNotification(dataDir, *options.fromNotification, err);
        if (!openedFrom)
            return 2;
    }
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::optional<std::vector<ScriptCommand>> script = ReadScript(options.script, err);
        if (!script)
            return 2;
        commands = std::move(*script);
    }
    // Held until the game and every undo of its run are done, so no second game saves over it.
    DataFolderLock lock;
    std::string holder;
    if (lock.Acquire(dataDir, holder) == DataFolderLock::Outcome::InUse) {
        err << fmt::format(
            "tessel: the data folder '{}' is in use by another game ({}); close that game first "
            "or pass another --data-dir ('prefs' and 'notifications' work beside it)\n",
            dataDir, holder);
        return 1;
    }
    bool changesLost = false;
    const int code =
        RunGame(options, dataDir, std::move(commands), openedFrom, out, err, changesLost);
    if (changesLost) {
        err << fmt::format("tessel: the game ended with changes it could not save ({} says why)\n",
                           (std::filesystem::path(dataDir) / "tessel.log").string());
        return code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace Tessel
