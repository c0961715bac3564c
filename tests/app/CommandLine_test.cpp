// The binary's options: good ones parse, bad ones name the problem.

#include <sstream>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace Tessel;

namespace {
// The arguments come without the program's name. The result holds either the options or the error,
// so a test must know which before it calls std::get, which throws on the wrong one.
std::variant<CommandLineOptions, CommandLineError> Parse(std::vector<std::string> args) {
    return ParseCommandLine(args);
}
}  // namespace

TEST(CommandLine, GoodOptions) {
    auto parsed = Parse({"--headless", "--frames", "600", "--seed", "7", "--data-dir", "/tmp/d",
                         "--size", "720x1560", "--safe-area", "0,90,720,1380", "--time-scale",
                         "0.25", "--stats", "--autoplay", "--games", "3"});
    // The message after << is only evaluated when the assertion fails, so std::get does not throw
    // on a good parse.
    ASSERT_TRUE(std::holds_alternative<CommandLineOptions>(parsed))
        << std::get<CommandLineError>(parsed).message;
    const auto& o = std::get<CommandLineOptions>(parsed);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.seed, 7u);
    // A separate flag tells a seed given by the user from the default value.
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.size->x, 720.f);
    // The area is x, y, width, height: 90 + 1380 = 1470, which still fits the height of 1560 given
    // by --size.
    EXPECT_EQ(o.safeArea->y, 90.f);
    EXPECT_FLOAT_EQ(o.timeScale, 0.25f);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.games, 3);
    // An empty scene means that none was asked for.
    EXPECT_EQ(o.scene, "");
    EXPECT_EQ(std::get<CommandLineOptions>(Parse({"--scene", "Home"})).scene, "Home");
    EXPECT_EQ(o.renderer, "auto");
    EXPECT_EQ(std::get<CommandLineOptions>(Parse({"--renderer", "software"})).renderer, "software");
}

// Options for the binary itself must stand before the word prefs. What follows goes to the
// subcommand unread, so --int is not refused as an unknown option.
TEST(CommandLine, PrefsSubcommandTakesTheRest) {
    const auto o =
        std::get<CommandLineOptions>(Parse({"--data-dir", "d", "prefs", "set", "k", "--int", "1"}));
    EXPECT_TRUE(o.prefsCommand);
    EXPECT_EQ(o.prefsArgs, (std::vector<std::string>{"set", "k", "--int", "1"}));
}

TEST(CommandLine, RemoteConfigNotificationAndClockOptions) {
    const auto o = std::get<CommandLineOptions>(
        Parse({"--remote-config", "server.json", "--remote-latency", "2.5", "--from-notification",
               "4", "--now", "2026-05-05 10:00:00"}));
    EXPECT_EQ(o.remoteConfig, "server.json");
    EXPECT_DOUBLE_EQ(o.remoteLatency.value(), 2.5);
    EXPECT_EQ(o.fromNotification, 4);
    // The time is read as local time, so the expected value is built the same way and the test
    // holds in any time zone.
    EXPECT_EQ(o.now, Engine::MakeLocalTime(2026, 5, 5, 10));
    // A T between date and time is taken as well as a blank.
    const auto listing = std::get<CommandLineOptions>(
        Parse({"--data-dir", "d", "--now", "2026-05-05T10:00:00", "notifications"}));
    EXPECT_TRUE(listing.notificationsCommand);
}

TEST(CommandLine, BadOptionsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Each row pairs arguments with a text the message must hold: the option, the bad value or the
    // allowed range. The safe areas fail by sums: 90 + 1480 = 1570 is past the 1560 of the
    // headless default size, and a width of 800 is past 720. 1e-45 is above zero, so a plain check
    // for positive numbers would let it through.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--seed", "-3"}, "--seed"},
        {{"--size", "720"}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size"},
        {{"--safe-area", "0,0,720"}, "--safe-area"},
        {{"--size", "720x1280", "--safe-area", "0,0,800,1280"}, "inside the screen"},
        {{"--headless", "--safe-area", "0,90,720,1480"}, "inside the screen (720x1560"},
        {{"--headless", "--screenshot", "shot.png"}, "--screenshot needs a window"},
        {{"--headless", "--draw-list", "draws.txt"}, "--draw-list needs a window"},
        {{"--time-scale", "0"}, "--time-scale"},
        {{"--time-scale", "1e-45"}, "0.25"},  // a game would never end
        {{"--time-scale", "nan"}, "--time-scale"},
        {{"--time-scale", "101"}, "100"},
        {{"--realtime"}, "--headless"},
        {{"--headless", "--fixed-step"}, "--fixed-step"},
        {{"--games", "2"}, "--autoplay"},
        {{"--scene", "Menu"}, "Boot, GamePlay, Home"},
        {{"--renderer", "opengl"}, "auto, gpu or software"},
        {{"--remote-config", ""}, "--remote-config wants a file"},
        {{"--remote-latency", "61"}, "--remote-latency"},
        {{"--remote-latency", "-1"}, "--remote-latency"},
        {{"--from-notification", "0"}, "notification id"},
        {{"--from-notification", "first"}, "first"},
        {{"--now", "2026-02-30 10:00:00"}, "YYYY-MM-DD HH:MM:SS"},
        {{"--now", "tomorrow"}, "tomorrow"},
        {{"notifications", "list"}, "notifications takes no arguments"},
    };
    for (const Case& c : cases) {
        auto parsed = Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << c.args[0];
        EXPECT_NE(std::get<CommandLineError>(parsed).message.find(c.mentions), std::string::npos)
            << std::get<CommandLineError>(parsed).message;
    }
}

// The help is made from the parser's own table: every option it lists is one the parser takes,
// and its lines fit a terminal.
TEST(CommandLine, HelpListsTheOptionsTheParserTakes) {
    const std::string help = UsageText();
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        // Only lines that start an option count; the usage lines and wrapped descriptions are
        // passed over.
        if (line.rfind("  --", 0) != 0)
            continue;
        // The name runs from column 2 to the next blank: in "  --bot NAME" that blank is at 7, so
        // five characters, "--bot", are taken.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        auto parsed = Parse({name});
        // The option is parsed alone, so errors such as a missing value are expected here. Only
        // "unknown option" would mean that help and parser disagree.
        if (auto* error = std::get_if<CommandLineError>(&parsed)) {
            EXPECT_EQ(error->message.find("unknown option"), std::string::npos) << error->message;
        }
    }
    // The leading line break ties the text to the start of a line, and the blanks pin the column
    // where descriptions begin.
    EXPECT_NE(help.find("\n  --bot NAME[:SKILL]  the bot"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  --help              show this text"), std::string::npos) << help;
    EXPECT_NE(help.find("tessel [--data-dir DIR] prefs list"), std::string::npos) << help;
}
