/*
 * Turns the words after the program's name into a filled CommandLineOptions or a single error
 * message, and builds the help text from the same tables. The parse is one walk from left to
 * right: a support command's name ends it and takes the remaining words, while any other word must
 * match a row of kOptions, whose check validates the value and writes the field. Rules between two
 * options wait until the walk is over, so they hold whichever option came first; the lab command
 * returns before them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "app/Scenes.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/EchoText.h"
#include "sdk/ads/AdServiceSettings.h"

namespace Tessel {

namespace {

// Succeeds only when from_chars consumes the whole text: "12" gives 12, while "12x", " 5", "+5",
// an empty text and a number beyond 64 bits are refused. A minus sign is accepted, so callers test
// the range. After a false result `out` may still have changed, since "12x" stores 12 first.
bool ParseInt(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, float& out) {
    // strtof converts nothing from an empty text and leaves `end` at its start, which is also its
    // end, so the final test would pass with 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // Trailing text such as "1.5s" stops `end` early. The finite test refuses "inf" and "nan",
    // which strtof reads as numbers, and "1e99", which overflows to infinity.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "720x1560"
bool ParseSize(const std::string& text, Engine::Vec2& out) {
    // The split is at the first x, so in "720x1560x2" the height part is "1560x2", which ParseInt
    // refuses; "x1560" fails on its empty width.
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
        // The fourth part must have no comma after it and the first three must have one:
        // "0,90,720" fails at i = 2, "0,90,720,1380,5" at i = 3.
        if (last != (comma == std::string::npos))
            return false;
        const std::string part = text.substr(start, last ? std::string::npos : comma - start);
        if (!ParseFloat(part, values[i]) || values[i] < 0.f)
            return false;
        // After the fourth part `comma` is npos and this wraps to 0, which goes unread because the
        // loop ends.
        start = comma + 1;
    }
    if (values[2] <= 0.f || values[3] <= 0.f)
        return false;
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

// What an option's check returns: nothing when the value was taken, else the message.
using Problem = std::optional<std::string>;

// One option of the binary: the parser and the --help text are both made from this table, so an
// option is written once. `value` names the option's argument in the help; an option without
// one is a switch, and its check gets an empty text.
struct OptionSpec {
    std::string_view name;
    std::string_view value;  // empty: a switch
    std::string_view help;
    // A plain function pointer, so the lambdas in the table capture nothing. A check may store a
    // value before refusing it, as --frames does with 0, because a returned message makes the
    // parser drop the whole result.
    Problem (*check)(const std::string& value, CommandLineOptions& options);
    std::string_view alias = {};
};

// A file or folder name: anything but empty.
Problem TakeName(const std::string& value, std::string& into, const char* problem) {
    // A shell can pass an empty word (--script ""). Several of these fields use an empty string
    // for "not given", so storing it would quietly ignore the option.
    if (value.empty())
        return problem;
    into = value;
    return std::nullopt;
}

// The order of the help text.
const OptionSpec kOptions[] = {
    {"--headless", "", "run without a window or sound (fixed 1/60 s steps)",
     [](const std::string&, CommandLineOptions& o) -> Problem {
         o.headless = true;
         return std::nullopt;
     }},
    {"--realtime", "", "with --headless, pace frames to real time",
     [](const std::string&, CommandLineOptions& o) -> Problem {
         o.realtime = true;
         return std::nullopt;
     }},
    {"--fixed-step", "",
     "in a window, advance game time 1/60 s a frame however long the frame took (a replayable "
     "windowed run)",
     [](const std::string&, CommandLineOptions& o) -> Problem {
         o.fixedStep = true;
         return std::nullopt;
     }},
    {"--frames", "N", "quit cleanly after N frames",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         if (!ParseInt(v, o.frames) || o.frames < 1)
             return fmt::format("--frames wants a whole number of frames above 0, not '{}'",
                                Engine::EchoText(v));
         return std::nullopt;
     }},
    {"--seed", "N", "seed the random source (same seed, same game)",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         int64_t seed = 0;
         // Read as signed, so the largest seed is 9223372036854775807, although the field could
         // hold more; a greater number fails in ParseInt.
         if (!ParseInt(v, seed) || seed < 0)
             return fmt::format("--seed wants a whole number of 0 or more, not '{}'",
                                Engine::EchoText(v));
         o.seed = static_cast<uint64_t>(seed);
         // 0 is a valid seed, so the number alone cannot show whether one was given; without this
         // flag RunGame draws a random one.
         o.seedGiven = true;
         return std::nullopt;
     }},
    {"--data-dir", "DIR", "where saved data and logs live (default: the user's data folder)",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.dataDir, "--data-dir wants a folder");
     }},
    {"--data", "DIR",
     "designer data (shapes.json, ...) read in place of the game's own, file by file, checked as "
     "the lab checks it",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.designerData, "--data wants a folder of designer data");
     }},
    {"--size", "WxH", "window or screen size in pixels (default: phone-shaped)",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         Engine::Vec2 size;
         if (!ParseSize(v, size)) {
             return fmt::format(
                 "--size wants WIDTHxHEIGHT in pixels between 64 and 16384, e.g. 720x1560, not "
                 "'{}'",
                 Engine::EchoText(v));
         }
         o.size = size;
         return std::nullopt;
     }},
    {"--safe-area", "X,Y,W,H", "the part of the screen free of notches, in pixels",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         Engine::Rect rect;
         if (!ParseRect(v, rect)) {
             return fmt::format(
                 "--safe-area wants X,Y,WIDTH,HEIGHT in pixels, e.g. 0,90,720,1380, not '{}'",
                 Engine::EchoText(v));
         }
         o.safeArea = rect;
         return std::nullopt;
     }},
    {"--renderer", "NAME", "the window's renderer: auto (default), gpu or software",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         // CreateBackend treats a name other than gpu or software as auto, so a misspelling has to
         // be caught here; a new renderer needs both places changed.
         if (v != "auto" && v != "gpu" && v != "software")
             return fmt::format("--renderer wants auto, gpu or software, not '{}'",
                                Engine::EchoText(v));
         o.renderer = v;
         return std::nullopt;
     }},
    {"--screenshot", "FILE", "write a PNG of the last frame",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.screenshot, "--screenshot wants a file name");
     }},
    {"--draw-list", "FILE", "write the last frame's draw list (for bench/window)",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.drawList, "--draw-list wants a file name");
     }},
    {"--time-scale", "F",
     "scale game time, 0.25 to 100 (0.25 slows animations down, 4 speeds them up)",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         // Below the floor a game would take days of frames to play; the automation plays whole
         // games at both ends.
         if (!ParseFloat(v, o.timeScale) || !(o.timeScale >= kMinTimeScale) ||
             o.timeScale > kMaxTimeScale) {
             return fmt::format("--time-scale wants a number from {} to {}, not '{}'",
                                kMinTimeScale, kMaxTimeScale, Engine::EchoText(v));
         }
         return std::nullopt;
     }},
    {"--stats", "", "print frame statistics at exit",
     [](const std::string&, CommandLineOptions& o) -> Problem {
         o.stats = true;
         return std::nullopt;
     }},
    {"--settled-log", "FILE",
     "test mode: append each settled moment of the game (what a restart restores) to FILE as a "
     "line of JSON before it is saved",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.settledLog, "--settled-log wants a file name");
     }},
    {"--script", "FILE", "play an automation script (commands listed in README)",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.script, "--script wants a file name");
     }},
    {"--scene", "NAME",
     "start in this scene: Boot (the game, the default) or Home (the screen framework's scene)",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         if (!IsSceneName(v))
             return fmt::format("--scene wants one of {}, not '{}'", SceneNamesText(),
                                Engine::EchoText(v));
         o.scene = v;
         return std::nullopt;
     }},
    {"--autoplay", "", "let the bot play whole games through the touch path",
     [](const std::string&, CommandLineOptions& o) -> Problem {
         o.autoplay = true;
         return std::nullopt;
     }},
    {"--games", "N", "with --autoplay, how many games (default 1)",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         int64_t games = 0;
         if (!ParseInt(v, games) || games < 1 || games > 100000)
             return fmt::format("--games wants a number of games from 1 to 100000, not '{}'",
                                Engine::EchoText(v));
         // The limit of 100000 also keeps the cast from 64 bits within int.
         o.games = static_cast<int>(games);
         return std::nullopt;
     }},
    {"--bot", "NAME[:SKILL]",
     "the bot that plays: greedy (default), random or lookahead; SKILL (0 to 1) is the share of "
     "drops it plays by its rule",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         const std::optional<BotSpec> bot = ParseBotSpec(v);
         if (!bot)
             return fmt::format("--bot wants {}, not '{}'", BOT_SPEC_HELP, Engine::EchoText(v));
         o.bot = *bot;
         return std::nullopt;
     }},
    {"--remote-config", "FILE",
     "the remote configuration server document (default: remote_config.json in the data folder)",
     [](const std::string& v, CommandLineOptions& o) {
         return TakeName(v, o.remoteConfig, "--remote-config wants a file name");
     }},
    {"--remote-latency", "S",
     "seconds the remote configuration server takes to answer (default 0.5)",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         float seconds = 0.f;
         if (!ParseFloat(v, seconds) || seconds < 0.f || seconds > 60.f)
             return fmt::format("--remote-latency wants seconds from 0 to 60, not '{}'",
                                Engine::EchoText(v));
         // The field is optional so that a latency of 0 differs from none given, for which RunGame
         // uses kDefaultLatencySeconds.
         o.remoteLatency = seconds;
         return std::nullopt;
     }},
    {"--from-notification", "ID",
     "start as if opened by tapping notification ID (see 'tessel notifications')",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         int64_t id = 0;
         if (!ParseInt(v, id) || id < 1) {
             return fmt::format(
                 "--from-notification wants a notification id (1 or more, as 'tessel "
                 "notifications' lists them), not '{}'",
                 Engine::EchoText(v));
         }
         o.fromNotification = id;
         return std::nullopt;
     }},
    {"--now", "TIME", "the device's local time at start, \"YYYY-MM-DD HH:MM:SS\"",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         o.now = Engine::ParseLocalTime(v);
         if (!o.now) {
             return fmt::format(
                 "--now wants a local date and time \"YYYY-MM-DD HH:MM:SS\", e.g. \"2026-05-05 "
                 "10:00:00\", not '{}'",
                 Engine::EchoText(v));
         }
         return std::nullopt;
     }},
    {"--ad-fill", "WHO=HOW",
     "how the simulated ad networks answer: WHO is admob, unity, facebook or iron (or e.g. "
     "unity.interstitial), HOW is fail, never or seconds until a fill; comma-separated, "
     "repeatable",
     [](const std::string& v, CommandLineOptions& o) -> Problem {
         // A scratch object takes the option just to learn whether it is well formed. The text
         // itself is kept, because ConfigureAdService applies it later over the settings it has
         // loaded by then, and ignores errors at that point.
         Sdk::AdServiceSettings check;
         std::string error;
         if (!Sdk::AdServiceSettings::ApplyFillOption(v, check, error))
             return "--ad-fill: " + error;
         o.adFill.push_back(v);
         return std::nullopt;
     }},
    {"--help", "", "show this text",
     [](const std::string&, CommandLineOptions& o) -> Problem {
         // Does not end the parse: "--help --nosuch" still reports the unknown option, and
         // RunTessel prints the help only after a parse without errors.
         o.help = true;
         return std::nullopt;
     },
     "-h"},
};

// Compares whole words, so neither "--siz" nor "--size=720x1560" is found. The pointer returned
// leads into the constant table; null means no such option.
const OptionSpec* FindOption(std::string_view arg) {
    for (const OptionSpec& option : kOptions) {
        // Rows without an alias hold an empty one. Without the emptiness test, an empty argument
        // would match the first such row and switch on --headless.
        if (arg == option.name || (!option.alias.empty() && arg == option.alias))
            return &option;
    }
    return nullptr;
}

// The support commands: each takes the arguments after it (or none) and ends the options.
struct CommandSpec {
    std::string_view name;
    std::string_view usage;  // the command's line in the help, after "tessel "
    bool CommandLineOptions::*chosen;
    std::vector<std::string> CommandLineOptions::*args;  // null: the command takes none
};

const CommandSpec kCommands[] = {
    {"prefs",
     "[--data-dir DIR] prefs list|get KEY|set KEY VALUE [--int|--float|--string]|delete KEY",
     &CommandLineOptions::prefsCommand, &CommandLineOptions::prefsArgs},
    {"notifications", "[--data-dir DIR] [--now TIME] notifications",
     &CommandLineOptions::notificationsCommand, nullptr},
    {"lab",
     "lab [--games N] [--seed S] [--jobs J] [--bot NAME] [--out DIR] [--data DIR] [--compare DIR]",
     &CommandLineOptions::labCommand, &CommandLineOptions::labArgs},
};

// The checks between options, once all are read.
Problem CheckCombination(const CommandLineOptions& options, bool gamesGiven, bool botGiven) {
    // The flag is needed because "--games 1" leaves the same value as the default.
    if (gamesGiven && !options.autoplay)
        return "--games only applies with --autoplay";
    if (botGiven && !options.autoplay && options.script.empty())
        return "--bot only applies with --autoplay or --script";
    if (options.fixedStep && options.headless)
        return "--fixed-step applies to a window (--headless always runs at a fixed step)";
    if (options.realtime && !options.headless)
        return "--realtime only applies with --headless (a window always runs in real time)";
    // A headless run draws nothing: a picture asked of it would silently never be written.
    if (options.headless && !options.screenshot.empty())
        return "--screenshot needs a window (a --headless run draws no picture)";
    if (options.headless && !options.drawList.empty())
        return "--draw-list needs a window (a --headless run draws nothing)";
    // A window without --size has no size known at this point, so its rectangle goes unchecked
    // here.
    if (options.safeArea && (options.size || options.headless)) {
        // A headless screen without --size has the headless backend's own size.
        const Engine::Vec2 screen =
            options.size.value_or(Engine::HeadlessBackend::Options{}.screenSize);
        const Engine::Rect& r = *options.safeArea;
        // With 0,90,720,1380 the bottom edge is 90 + 1380 = 1470, which fits 720x1560 but not
        // 720x1400. Touching the edge is allowed, and negative corners were refused by ParseRect.
        if (r.x + r.width > screen.x || r.y + r.height > screen.y) {
            return fmt::format("--safe-area must lie inside the screen ({}x{}{})", screen.x,
                               screen.y,
                               options.size ? ", given by --size" : ", the headless default");
        }
    }
    return std::nullopt;
}

// Appends `text` as words wrapped at `width` columns, the first line going on at `column`, every
// line after it indented to `indent`.
void AppendWrapped(std::string& out, std::string_view text, size_t column, size_t indent,
                   size_t width) {
    // True at first even though a head may precede the text: callers pass a head that ends in
    // spaces, so the first word needs no space of its own.
    bool lineEmpty = true;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        // The extra 1 is the joining space. At column 75 a word of four letters ends at 80 and
        // stays; one of five would reach 81 and moves down. A word too long for a whole line gets
        // a line to itself and overruns it.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
}

}  // namespace

std::string UsageText() {
    constexpr size_t kHelpColumn = 22;  // where every option's help starts
    constexpr size_t kWidth = 80;
    std::string text = "Usage: tessel [options]\n";
    for (const CommandSpec& command : kCommands) {
        const std::string_view head = "       tessel ";
        text += head;
        // The head is 14 columns wide, seven spaces to stand under "tessel" in the usage line and
        // seven for the word and its space, so wrapped lines start at column 21.
        AppendWrapped(text, command.usage, head.size(), head.size() + 7, kWidth);
        text += '\n';
    }
    text += "\nOptions:\n";
    for (const OptionSpec& option : kOptions) {
        std::string head = fmt::format("  {}", option.name);
        if (!option.value.empty())
            head += fmt::format(" {}", option.value);
        // A short head pads to the column; a head that reaches it keeps two spaces before its help.
        head.append(head.size() < kHelpColumn ? kHelpColumn - head.size() : 2, ' ');
        text += head;
        // The real length of the head is passed, because a long one starts its help further right.
        // "  --size WxH" has 12 characters and is padded to 22; "  --from-notification ID" has 24
        // and becomes 26, while its wrapped lines still return to 22.
        AppendWrapped(text, option.help, head.size(), kHelpColumn, kWidth);
        text += '\n';
    }
    return text;
}

// Expects the words without the program's name, since the first is already read as an option or
// command. An empty list gives the defaults. The first problem ends the parse, and its message
// replaces whatever options had been read.
std::variant<CommandLineOptions, CommandLineError> ParseCommandLine(
    const std::vector<std::string>& args) {
    CommandLineOptions options;
    bool gamesGiven = false;
    bool botGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const CommandSpec* command = nullptr;
        // Commands are looked for only where an option could stand. In "--script lab" the word lab
        // is consumed as the value and starts nothing.
        for (const CommandSpec& c : kCommands) {
            if (arg == c.name)
                command = &c;
        }
        if (command) {
            options.*command->chosen = true;
            const auto rest = std::span(args).subspan(i + 1);
            if (command->args) {
                (options.*command->args).assign(rest.begin(), rest.end());
            } else if (!rest.empty()) {
                return CommandLineError{fmt::format("{} takes no arguments, not '{}'", arg,
                                                    Engine::EchoText(rest.front()))};
            }
            // A break, not a return, so the combination checks still run for prefs and
            // notifications. Words after the command are not read as options here: --data-dir has
            // to come before prefs to take effect.
            break;
        }
        const OptionSpec* option = FindOption(arg);
        if (!option)
            return CommandLineError{
                fmt::format("unknown option '{}' (try --help)", Engine::EchoText(arg))};
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= args.size())
                return CommandLineError{fmt::format("{} needs a value", arg)};
            // Taken as it stands, even when it looks like an option: "--script --stats" names a
            // file "--stats" and prints no statistics. The increment keeps the loop from reading
            // the value again.
            value = args[++i];
        }
        if (Problem problem = option->check(value, options))
            return CommandLineError{std::move(*problem)};
        // Matched by the row's name, so renaming either option in the table without changing it
        // here would switch off its check in CheckCombination.
        gamesGiven = gamesGiven || option->name == "--games";
        botGiven = botGiven || option->name == "--bot";
    }
    if (options.labCommand)
        return options;  // the lab checks its own arguments
    if (Problem problem = CheckCombination(options, gamesGiven, botGiven))
        return CommandLineError{std::move(*problem)};
    return options;
}

}  // namespace Tessel
