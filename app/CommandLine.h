#pragma once
// The options of the `tessel` binary. Parsing never exits: it returns the options or a message
// that main prints before exiting with code 2.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace Tessel {

// The range of --time-scale: the automation plays whole games at both ends.
inline constexpr float kMinTimeScale = 0.25f;
inline constexpr float kMaxTimeScale = 100.f;

struct CommandLineOptions {
    bool headless = false;
    bool realtime = false;
    bool help = false;
    bool stats = false;
    int64_t frames = -1;  // -1: run until quit
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;  // empty: the per-user data folder
    std::optional<Engine::Vec2> size;
    std::optional<Engine::Rect> safeArea;
    std::string screenshot;
    float timeScale = 1.f;
    std::string script;  // --script FILE
    bool autoplay = false;
    int games = 1;  // --games N, with --autoplay
    // `prefs ...`: the support command and its arguments.
    bool prefsCommand = false;
    std::vector<std::string> prefsArgs;
};

struct CommandLineError {
    std::string message;
};

std::variant<CommandLineOptions, CommandLineError> ParseCommandLine(
    const std::vector<std::string>& args);

// The --help text.
const char* UsageText();

}  // namespace Tessel
