#include "app/GameApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "app/PrefsCommand.h"
#include "app/Scenes.h"
#include "app/automation/GameTargets.h"
#include "app/automation/Script.h"
#include "app/automation/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/app/ProcessStats.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "sdk/SdkSettings.h"
#include "sdk/crashlog/CrashLog.h"
#include "sdk/playgames/PlayGamesStandIn.h"

namespace Tessel {

namespace {

constexpr size_t kLogFileMaxBytes = 1 << 20;

std::string ResolveDataDir(const CommandLineOptions& options, std::ostream& err) {
    std::string dir = options.dataDir;
    if (dir.empty())
        dir = Engine::SdlPrefPath("Tessel", "tessel");
    if (dir.empty()) {
        err << "tessel: cannot find a folder for saved data; pass --data-dir DIR\n";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        err << fmt::format("tessel: cannot use '{}' as the data folder: {}\n", dir,
                           ec ? ec.message() : "not a folder");
        return {};
    }
    return dir;
}

std::string ResourceRoot() {
    if (const char* override = std::getenv("TESSEL_RESOURCES"))
        return override;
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
    const std::string dataDir = ResolveDataDir(options, err);
    if (dataDir.empty())
        return 2;
    if (options.prefsCommand)
        return RunPrefsCommand(options.prefsArgs, dataDir, out, err);

    Engine::Resources::SetRoot(ResourceRoot());
    const std::filesystem::path data(dataDir);
    Logger::OpenLogFile((data / "tessel.log").string(), kLogFileMaxBytes);
    // The outside services' stand-ins write what they would have sent into the data folder.
    Sdk::SetDataFolder(dataDir);
    Sdk::FileCrashLog crashLog((data / Sdk::FileCrashLog::kFileName).string());
    Logger::SetCrashLog(&crashLog);

    PrefsStore store;
    store.Open((std::filesystem::path(dataDir) / PrefsStore::kFileName).string());
    PrefsUtils::Attach(&store);

    auto backend = CreateBackend(options, err);
    if (!backend) {
        PrefsUtils::Detach();
        Logger::SetCrashLog(nullptr);
        return 1;
    }

    Engine::Application::Options appOptions;
    appOptions.seed = options.seedGiven ? options.seed : std::random_device{}();
    appOptions.maxFrames = options.frames;
    appOptions.screenshotPath = options.screenshot;
    appOptions.timeScale = options.timeScale;
    Logger::d(
        fmt::format("Tessel starting: backend {}, seed {}", backend->Name(), appOptions.seed));

    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::error_code ec;
        std::ifstream file;
        if (std::filesystem::is_regular_file(options.script, ec))
            file.open(options.script, std::ios::binary);
        std::stringstream text;
        if (file)
            text << file.rdbuf();
        if (!file.is_open() || file.bad()) {
            err << fmt::format("tessel: cannot read the script '{}' (not a readable file)\n",
                               options.script);
            PrefsUtils::Detach();
            Logger::SetCrashLog(nullptr);
            return 2;
        }
        auto parsed = ParseScript(text.str(), options.script);
        if (auto* error = std::get_if<ScriptError>(&parsed)) {
            err << "tessel: " << error->message << "\n";
            PrefsUtils::Detach();
            Logger::SetCrashLog(nullptr);
            return 2;
        }
        commands = std::move(std::get<std::vector<ScriptCommand>>(parsed));
    }

    int code = 0;
    std::string stats;
    {
        Engine::Application app(*backend, appOptions);
        RegisterScenes(app.GetWorld());
        app.GetWorld().LoadScene(kBootSceneName);
        // The Play Games stand-in's screen takes focus like the real one: through the app's own
        // event path, so the change lands at the start of the next frame.
        Sdk::PlayGamesStandIn* playGames = Sdk::PlayGamesStandIn::InUse();
        if (playGames != nullptr) {
            playGames->SetFocusSink([&app](bool hasFocus) {
                Engine::BackendEvent event;
                event.kind = Engine::BackendEvent::Kind::Focus;
                event.flag = hasFocus;
                app.Inject(event);
            });
        }
        GameTargets targets(app.GetWorld());
        std::optional<ScriptRunner> runner;
        if (!options.script.empty() || options.autoplay) {
            runner.emplace(std::move(commands), [&targets] { return &targets; });
            if (options.autoplay)
                runner->AddAutoPlayGames(options.games);
            app.SetBeforeFrame([&runner](Engine::Application& a) { runner->Step(a); });
        }
        code = app.Run();
        if (runner && !runner->Error().empty())
            code = 1;
        if (runner && options.autoplay) {
            Logger::d(fmt::format("autoplay: {} games, {} drops", runner->GamesFinished(),
                                  runner->DropsMade()));
        }
        if (options.stats) {
            // frame cost measured around the whole frame step; wall time from the same clock
            stats = fmt::format(
                "stats frames={} game_s={:.3f} wall_s={:.3f} frame_us_mean={:.2f} "
                "frame_us_p99={:.2f}",
                app.FramesRun(), app.GetWorld().GetClock().Time(), app.WallSeconds(),
                app.Stats().MeanMicroseconds(), app.Stats().Percentile99Microseconds());
        }
    }
    PrefsUtils::Save();
    PrefsUtils::Detach();
    store.Close();
    Logger::SetCrashLog(nullptr);
    if (!stats.empty()) {
        // Read last: the teardown's saves and frees count towards the peak too.
        out << stats << " peak_rss_kb=" << Engine::PeakRssKilobytes() << "\n";
    }
    return code;
}

}  // namespace Tessel
