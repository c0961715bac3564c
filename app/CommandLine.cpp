#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/Scenes.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/EchoText.h"
#include "sdk/ads/AdServiceSettings.h"

namespace Tessel {

namespace {

bool ParseInt(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, float& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "720x1560"
bool ParseSize(const std::string& text, Engine::Vec2& out) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    int64_t w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h))
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// "X,Y,W,H" in pixels
bool ParseRect(const std::string& text, Engine::Rect& out) {
    float values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        const bool last = i == 3;
        if (last != (comma == std::string::npos))
            return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!ParseFloat(part, values[i]) || values[i] < 0.f)
            return false;
        start = comma + 1;
    }
    if (values[2] <= 0.f || values[3] <= 0.f)
        return false;
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

}  // namespace

const char* UsageText() {
    return "Usage: tessel [options]\n"
           "       tessel [--data-dir DIR] prefs list|get KEY|set KEY VALUE "
           "[--int|--float|--string]|delete KEY\n"
           "       tessel [--data-dir DIR] [--now TIME] notifications\n"
           "       tessel lab [--games N] [--seed S] [--jobs J] [--bot NAME] [--out DIR] "
           "[--data DIR] [--compare DIR]\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window or sound (fixed 1/60 s steps)\n"
           "  --realtime          with --headless, pace frames to real time\n"
           "  --fixed-step        in a window, advance game time 1/60 s a frame however long\n"
           "                      the frame took (a replayable windowed run)\n"
           "  --frames N          quit cleanly after N frames\n"
           "  --seed N            seed the random source (same seed, same game)\n"
           "  --data-dir DIR      where saved data and logs live (default: the user's data "
           "folder)\n"
           "  --data DIR          designer data (shapes.json, ...) read in place of the game's\n"
           "                      own, file by file, checked as the lab checks it\n"
           "  --size WxH          window or screen size in pixels (default: phone-shaped)\n"
           "  --safe-area X,Y,W,H the part of the screen free of notches, in pixels\n"
           "  --renderer NAME     the window's renderer: auto (default), gpu or software\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --draw-list FILE    write the last frame's draw list (for bench/window)\n"
           "  --time-scale F      scale game time, 0.25 to 100 (0.25 slows animations down, 4 "
           "speeds them\n"
           "                      up)\n"
           "  --stats             print frame statistics at exit\n"
           "  --settled-log FILE  test mode: append each settled moment of the game (what a\n"
           "                      restart restores) to FILE as a line of JSON before it is saved\n"
           "  --script FILE       play an automation script (commands listed in README)\n"
           "  --scene NAME        start in this scene: Boot (the game, the default) or Home\n"
           "                      (the screen framework's scene)\n"
           "  --autoplay          let the bot play whole games through the touch path\n"
           "  --games N           with --autoplay, how many games (default 1)\n"
           "  --bot NAME[:SKILL]  the bot that plays: greedy (default), random or lookahead;\n"
           "                      SKILL (0 to 1) is the share of drops it plays by its rule\n"
           "  --remote-config FILE  the remote configuration server document (default: "
           "remote_config.json in the data folder)\n"
           "  --remote-latency S  seconds the remote configuration server takes to answer "
           "(default 0.5)\n"
           "  --from-notification ID  start as if opened by tapping notification ID (see "
           "'tessel notifications')\n"
           "  --now TIME          the device's local time at start, \"YYYY-MM-DD HH:MM:SS\"\n"
           "  --ad-fill WHO=HOW   how the simulated ad networks answer: WHO is admob, unity,\n"
           "                      facebook or iron (or e.g. unity.interstitial), HOW is fail,\n"
           "                      never or seconds until a fill; comma-separated, repeatable\n"
           "  --help              show this text\n";
}

std::variant<CommandLineOptions, CommandLineError> ParseCommandLine(
    const std::vector<std::string>& args) {
    CommandLineOptions options;
    auto needValue = [&](size_t& i, const std::string& name) -> std::optional<std::string> {
        if (i + 1 >= args.size())
            return std::nullopt;
        (void)name;
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "prefs") {
            options.prefsCommand = true;
            options.prefsArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "lab") {
            options.labCommand = true;
            options.labArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "notifications") {
            options.notificationsCommand = true;
            if (i + 1 < args.size()) {
                return CommandLineError{fmt::format("notifications takes no arguments, not '{}'",
                                                    Engine::EchoText(args[i + 1]))};
            }
            break;
        }
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--fixed-step") {
            options.fixedStep = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--frames" || arg == "--seed" || arg == "--data-dir" || arg == "--size" ||
                   arg == "--safe-area" || arg == "--screenshot" || arg == "--time-scale" ||
                   arg == "--draw-list" || arg == "--script" || arg == "--games" ||
                   arg == "--ad-fill" || arg == "--remote-config" || arg == "--remote-latency" ||
                   arg == "--from-notification" || arg == "--now" || arg == "--bot" ||
                   arg == "--settled-log" || arg == "--scene" || arg == "--data" ||
                   arg == "--renderer") {
            auto value = needValue(i, arg);
            if (!value)
                return CommandLineError{fmt::format("{} needs a value", arg)};
            if (arg == "--frames") {
                if (!ParseInt(*value, options.frames) || options.frames < 1) {
                    return CommandLineError{
                        fmt::format("--frames wants a whole number of frames above 0, not '{}'",
                                    Engine::EchoText(*value))};
                }
            } else if (arg == "--seed") {
                int64_t seed = 0;
                if (!ParseInt(*value, seed) || seed < 0) {
                    return CommandLineError{
                        fmt::format("--seed wants a whole number of 0 or more, not '{}'",
                                    Engine::EchoText(*value))};
                }
                options.seed = static_cast<uint64_t>(seed);
                options.seedGiven = true;
            } else if (arg == "--data-dir") {
                if (value->empty())
                    return CommandLineError{"--data-dir wants a folder"};
                options.dataDir = *value;
            } else if (arg == "--data") {
                if (value->empty())
                    return CommandLineError{"--data wants a folder of designer data"};
                options.designerData = *value;
            } else if (arg == "--size") {
                Engine::Vec2 size;
                if (!ParseSize(*value, size)) {
                    return CommandLineError{
                        fmt::format("--size wants WIDTHxHEIGHT in pixels between 64 and 16384, "
                                    "e.g. 720x1560, not '{}'",
                                    Engine::EchoText(*value))};
                }
                options.size = size;
            } else if (arg == "--safe-area") {
                Engine::Rect rect;
                if (!ParseRect(*value, rect)) {
                    return CommandLineError{
                        fmt::format("--safe-area wants X,Y,WIDTH,HEIGHT in pixels, e.g. "
                                    "0,90,720,1380, not '{}'",
                                    Engine::EchoText(*value))};
                }
                options.safeArea = rect;
            } else if (arg == "--renderer") {
                if (*value != "auto" && *value != "gpu" && *value != "software")
                    return CommandLineError{
                        fmt::format("--renderer wants auto, gpu or software, not '{}'", *value)};
                options.renderer = *value;
            } else if (arg == "--screenshot") {
                if (value->empty())
                    return CommandLineError{"--screenshot wants a file name"};
                options.screenshot = *value;
            } else if (arg == "--settled-log") {
                if (value->empty())
                    return CommandLineError{"--settled-log wants a file name"};
                options.settledLog = *value;
            } else if (arg == "--draw-list") {
                if (value->empty())
                    return CommandLineError{"--draw-list wants a file name"};
                options.drawList = *value;
            } else if (arg == "--script") {
                if (value->empty())
                    return CommandLineError{"--script wants a file name"};
                options.script = *value;
            } else if (arg == "--scene") {
                if (!IsSceneName(*value)) {
                    return CommandLineError{fmt::format("--scene wants one of {}, not '{}'",
                                                        SceneNamesText(),
                                                        Engine::EchoText(*value))};
                }
                options.scene = *value;
            } else if (arg == "--games") {
                int64_t games = 0;
                if (!ParseInt(*value, games) || games < 1 || games > 100000) {
                    return CommandLineError{
                        fmt::format("--games wants a number of games from 1 to 100000, not '{}'",
                                    Engine::EchoText(*value))};
                }
                options.games = static_cast<int>(games);
            } else if (arg == "--bot") {
                const std::optional<BotSpec> bot = ParseBotSpec(*value);
                if (!bot) {
                    return CommandLineError{fmt::format("--bot wants {}, not '{}'", BOT_SPEC_HELP,
                                                        Engine::EchoText(*value))};
                }
                options.bot = *bot;
            } else if (arg == "--remote-config") {
                if (value->empty())
                    return CommandLineError{"--remote-config wants a file name"};
                options.remoteConfig = *value;
            } else if (arg == "--remote-latency") {
                float seconds = 0.f;
                if (!ParseFloat(*value, seconds) || seconds < 0.f || seconds > 60.f) {
                    return CommandLineError{
                        fmt::format("--remote-latency wants seconds from 0 to 60, not '{}'",
                                    Engine::EchoText(*value))};
                }
                options.remoteLatency = seconds;
            } else if (arg == "--from-notification") {
                int64_t id = 0;
                if (!ParseInt(*value, id) || id < 1) {
                    return CommandLineError{fmt::format(
                        "--from-notification wants a notification id (1 or more, as 'tessel "
                        "notifications' lists them), not '{}'",
                        Engine::EchoText(*value))};
                }
                options.fromNotification = id;
            } else if (arg == "--now") {
                options.now = Engine::ParseLocalTime(*value);
                if (!options.now) {
                    return CommandLineError{fmt::format(
                        "--now wants a local date and time \"YYYY-MM-DD HH:MM:SS\", e.g. "
                        "\"2026-05-05 10:00:00\", not '{}'",
                        Engine::EchoText(*value))};
                }
            } else if (arg == "--ad-fill") {
                Sdk::AdServiceSettings check;
                std::string error;
                if (!Sdk::AdServiceSettings::ApplyFillOption(*value, check, error))
                    return CommandLineError{"--ad-fill: " + error};
                options.adFill.push_back(*value);
            } else if (arg == "--time-scale") {
                // Below the floor a game would take days of frames to play; the automation
                // plays whole games at both ends.
                if (!ParseFloat(*value, options.timeScale) ||
                    !(options.timeScale >= kMinTimeScale) || options.timeScale > kMaxTimeScale) {
                    return CommandLineError{
                        fmt::format("--time-scale wants a number from {} to {}, not '{}'",
                                    kMinTimeScale, kMaxTimeScale, Engine::EchoText(*value))};
                }
            }
        } else {
            return CommandLineError{
                fmt::format("unknown option '{}' (try --help)", Engine::EchoText(arg))};
        }
    }
    if (options.labCommand)
        return options;  // the lab checks its own arguments
    const bool gamesGiven = std::find(args.begin(), args.end(), "--games") != args.end();
    if (gamesGiven && !options.autoplay) {
        return CommandLineError{"--games only applies with --autoplay"};
    }
    const bool botGiven = std::find(args.begin(), args.end(), "--bot") != args.end();
    if (botGiven && !options.autoplay && options.script.empty()) {
        return CommandLineError{"--bot only applies with --autoplay or --script"};
    }
    if (options.fixedStep && options.headless) {
        return CommandLineError{
            "--fixed-step applies to a window (--headless always runs at a fixed step)"};
    }
    if (options.realtime && !options.headless) {
        return CommandLineError{
            "--realtime only applies with --headless (a window always runs in real time)"};
    }
    // A headless run draws nothing: a picture asked of it would silently never be written.
    if (options.headless && !options.screenshot.empty()) {
        return CommandLineError{"--screenshot needs a window (a --headless run draws no picture)"};
    }
    if (options.headless && !options.drawList.empty()) {
        return CommandLineError{"--draw-list needs a window (a --headless run draws nothing)"};
    }
    if (options.safeArea && (options.size || options.headless)) {
        // A headless screen without --size has the headless backend's own size.
        const Engine::Vec2 screen =
            options.size.value_or(Engine::HeadlessBackend::Options{}.screenSize);
        const Engine::Rect& r = *options.safeArea;
        if (r.x + r.width > screen.x || r.y + r.height > screen.y) {
            return CommandLineError{
                fmt::format("--safe-area must lie inside the screen ({}x{}{})", screen.x, screen.y,
                            options.size ? ", given by --size" : ", the headless default")};
        }
    }
    return options;
}

}  // namespace Tessel
