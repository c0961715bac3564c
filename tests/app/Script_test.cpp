// The automation script format.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/automation/Script.h"

using namespace Tessel;

// Checks the script parser through its two outcomes: ParseScript gives back either the whole
// command list or a single ScriptError. The first two tests follow good scripts from text line to
// command, including how key names turn into navigation keys. The other two follow refusals, where
// the message must begin with the given file name and the line number, and must stay short and
// printable whatever bytes came in. The tests share no state, so they can run in any order.
TEST(Script, ParsesEveryCommand) {
    const std::string text =
        "# a comment line\n"
        "wait 0.5\n"
        "drag 1 3 4   # trailing comment\n"
        "touch down 10 20\n"
        "touch move 11 21\n"
        "touch up 12 22\n"
        "press pause\n"
        "focus lost\n"
        "focus gained\n"
        "back\n"
        "screenshot out.png\n"
        "autoplay 5\n"
        "\n"
        "wait ready\n"
        "stats reset\n"
        "quit\n";
    auto parsed = ParseScript(text, "s.txt");
    // The streamed std::get runs only when the check fails, which is when the variant holds a
    // ScriptError, so it does not throw on a good parse.
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed))
        << std::get<ScriptError>(parsed).message;
    const auto& commands = std::get<std::vector<ScriptCommand>>(parsed);
    // Sixteen lines give 14 commands: the line that is only a comment and the blank line add
    // nothing.
    ASSERT_EQ(commands.size(), 14u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(commands[0].kind, K::Wait);
    EXPECT_FLOAT_EQ(commands[0].seconds, 0.5f);
    EXPECT_EQ(commands[1].kind, K::Drag);
    EXPECT_EQ(commands[1].slot, 1);
    EXPECT_EQ(commands[1].column, 3);
    EXPECT_EQ(commands[1].row, 4);
    EXPECT_EQ(commands[1].line, 3);
    EXPECT_EQ(commands[4].kind, K::TouchUp);
    EXPECT_FLOAT_EQ(commands[4].y, 22.f);
    EXPECT_EQ(commands[5].text, "pause");
    EXPECT_EQ(commands[9].text, "out.png");
    EXPECT_EQ(commands[10].count, 5);
    EXPECT_EQ(commands[11].kind, K::WaitReady);
    EXPECT_EQ(commands[12].kind, K::StatsReset);
    EXPECT_EQ(commands[13].kind, K::Quit);
}

TEST(Script, KeysAreNavigationKeysAndEscapeIsTheBackKey) {
    auto parsed = ParseScript(
        "key up\nkey down\nkey left\nkey right\nkey tab\nkey backtab\n"
        "key enter\nkey escape\n",
        "k.txt");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed))
        << std::get<ScriptError>(parsed).message;
    const auto& commands = std::get<std::vector<ScriptCommand>>(parsed);
    using N = Engine::NavigationKey;
    // Seven keys for eight commands: escape has no entry here because it parses to Back, which is
    // checked after the loop.
    const N expected[] = {N::Up, N::Down, N::Left, N::Right, N::Next, N::Previous, N::Submit};
    ASSERT_EQ(commands.size(), 8u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(commands[i].kind, ScriptCommand::Kind::Key);
        EXPECT_EQ(ScriptNavigationKey(commands[i].text), expected[i]) << commands[i].text;
    }
    EXPECT_EQ(commands[7].kind, ScriptCommand::Kind::Back);
}

TEST(Script, BadLinesNameFileAndLine) {
    const char* bad[] = {
        "wait",           "wait -1",     "drag 3 0 0", "drag 0 8 0",    "touch sideways 1 2",
        "touch down 1",   "focus maybe", "autoplay 0", "jump",          "back now",
        "screenshot",     "key",         "key space",  "key enter now", "wait soon",
        "wait ready now", "stats",       "stats clear"};
    for (const char* line : bad) {
        auto parsed = ParseScript(std::string("wait 1\n") + line + "\n", "s.txt");
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << line;
        // rfind with position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(std::get<ScriptError>(parsed).message.rfind("s.txt:2: ", 0), 0u)
            << std::get<ScriptError>(parsed).message;
    }
}

// A line past the cap is refused before it is parsed, and no message quotes more than the start
// of what a line held, with every byte that is not printable shown as '?'.
TEST(Script, LongLinesAreRefusedAndMessagesQuoteOnlyAShortPrintableStart) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::string longWord(kMaxScriptLineBytes + 1, 'w');
    const std::string sixty(60, 'w');
    // A quote holds 60 bytes before the dots: 11 raw bytes plus 49 x, or '#' plus 59 w. The
    // explicit length 7 keeps the NUL case whole, since a plain C string would end after "wa".
    const std::vector<Case> cases = {
        {"a line one byte past the cap", "wait 1\n" + longWord + "\nquit\n",
         "s.txt:2: the line is 4097 bytes, more than the 4096 a script line may be: '" + sixty +
             "...'"},
        {"a long comment is still a long line", "#" + longWord,
         "s.txt:1: the line is 4098 bytes, more than the 4096 a script line may be: '#" +
             std::string(59, 'w') + "...'"},
        {"an unknown command of raw bytes",
         std::string("\x01\x1b[31mred\x7f\xff", 11) + std::string(100, 'x'),
         "s.txt:1: unknown command '??[31mred??" + std::string(49, 'x') + "...'"},
        {"a NUL inside a word", std::string("wa\0it 1", 7), "s.txt:1: unknown command 'wa?it'"},
        {"too many words after a long verb", "quit " + std::string(70, 'q'),
         "s.txt:1: too many words for 'quit'"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseScript(c.text, "s.txt");
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.name;
        EXPECT_EQ(std::get<ScriptError>(parsed).message, c.message) << c.name;
    }
    // 6 bytes plus 4090 spaces make exactly 4096. The newline is not part of the count, and the
    // second copy ends without one.
    const std::string atTheCap = "wait 1" + std::string(kMaxScriptLineBytes - 6, ' ');
    const auto parsed = ParseScript(atTheCap + "\n" + atTheCap, "s.txt");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
    EXPECT_EQ(std::get<std::vector<ScriptCommand>>(parsed).size(), 2u) << "4096 bytes is a line";
}
