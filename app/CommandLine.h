#pragma once
// The options of the `tessel` binary. Parsing never exits: it returns the options or a message
// that main prints before exiting with code 2. Each option is one row of a table in
// CommandLine.cpp (name, value, help text, check); the parser and --help are both made from it.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/lab/Bots.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Math.h"

namespace Tessel {

// The range of --time-scale: the automation plays whole games at both ends.
inline constexpr float kMinTimeScale = 0.25f;
inline constexpr float kMaxTimeScale = 100.f;

struct CommandLineOptions {
    bool headless = false;
    bool realtime = false;
    bool fixedStep = false;  // window: game time advances 1/60 s a frame
    bool help = false;
    bool stats = false;
    std::string settledLog;  // test mode: where the game appends its settled moments
    int64_t frames = -1;     // -1: run until quit
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;       // empty: the per-user data folder
    std::string designerData;  // --data DIR: designer data read in place of resources/data
    std::optional<Engine::Vec2> size;
    std::optional<Engine::Rect> safeArea;
    std::string renderer = "auto";  // --renderer auto|gpu|software (the window's renderer)
    std::string screenshot;
    std::string drawList;  // --draw-list FILE, written after the last frame
    float timeScale = 1.f;
    std::string script;  // --script FILE
    std::string scene;   // --scene NAME; empty: the first scene, "Boot"
    bool autoplay = false;
    int games = 1;  // --games N, with --autoplay
    // --remote-config FILE: the Remote Config stand-in's server document (default: the data
    // folder's remote_config.json); --remote-latency S: seconds from a fetch to its answer.
    std::string remoteConfig;
    std::optional<double> remoteLatency;
    // --from-notification ID: start as if the player tapped that notification.
    std::optional<int64_t> fromNotification;
    // --now "YYYY-MM-DD HH:MM:SS": the device's local time at start (default: the system's).
    std::optional<Engine::LocalTime> now;
    // --ad-fill values, in order (each checked here; applied over the ad service's settings).
    std::vector<std::string> adFill;
    BotSpec bot{BotKind::Greedy};  // --bot NAME[:SKILL], with --autoplay or --script
    // `prefs ...`: the support command and its arguments.
    bool prefsCommand = false;
    std::vector<std::string> prefsArgs;
    // `notifications`: the support command that lists the device's notifications.
    bool notificationsCommand = false;
    // `lab ...`: the balance lab and its arguments.
    bool labCommand = false;
    std::vector<std::string> labArgs;
};

struct CommandLineError {
    std::string message;
};

std::variant<CommandLineOptions, CommandLineError> ParseCommandLine(
    const std::vector<std::string>& args);

// The --help text, made from the same table as the parser.
std::string UsageText();

}  // namespace Tessel
