/*
 * Turns the text of an automation script into a list of checked commands, or into one error naming
 * the file and line. ParseScript cuts the text into lines, strips comments, reads the first word
 * as the verb and lets that verb's branch read and check its own arguments. The small readers at
 * the top take one whole word each, and a shared check at the end of the loop refuses leftover
 * words. Nothing is executed here.
 */
#include "app/automation/Script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/EchoText.h"

namespace Tessel {

namespace {

// The conversion must use up the whole word: 1.5 passes and 1.5s does not. The finite test also
// refuses inf, nan and a number too large for a float, such as 1e99. `out` may be changed even on
// failure, so callers must go by the result.
bool ReadFloat(std::istringstream& in, float& out) {
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

// The range is tested while the value is still a long, so the cast to int cannot lose anything.
// strtol clamps a number too big for a long to its limits, and those fall outside the range too.
// 3.5 is refused because parsing stops at the dot.
bool ReadInt(std::istringstream& in, int& out) {
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || value < -1000000 || value > 1000000)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Tries to read another word instead of testing for end of file, so trailing blanks are accepted.
// A stream whose last read already failed also counts as ended, which optional arguments rely on.
bool AtEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

}  // namespace

// "escape" is not in this table, since ParseScript turns it into a Back command before looking
// here.
std::optional<Engine::NavigationKey> ScriptNavigationKey(std::string_view name) {
    using Engine::NavigationKey;
    static constexpr std::pair<std::string_view, NavigationKey> kKeys[] = {
        {"up", NavigationKey::Up},       {"down", NavigationKey::Down},
        {"left", NavigationKey::Left},   {"right", NavigationKey::Right},
        {"tab", NavigationKey::Next},    {"backtab", NavigationKey::Previous},
        {"enter", NavigationKey::Submit}};
    for (const auto& [text, key] : kKeys) {
        if (text == name)
            return key;
    }
    return std::nullopt;
}

// The first bad line ends the parse, and the commands gathered before it are dropped, so a caller
// gets a full list or none.
std::variant<std::vector<ScriptCommand>, ScriptError> ParseScript(const std::string& text,
                                                                  const std::string& fileName) {
    std::vector<ScriptCommand> commands;
    std::string_view rest = text;
    int number = 0;
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        const std::string_view whole = rest.substr(0, newline);
        // A last line without a line feed leaves `rest` empty and ends the loop. With "wait 1", a
        // line feed and "quit", the first pass takes "wait 1" and the second "quit".
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // Blank and comment lines are counted too, so the numbers in messages match the file.
        ++number;
        // The limit is tested before the line is copied and before its comment is removed, so
        // comment text counts towards it.
        if (whole.size() > kMaxScriptLineBytes) {
            return ScriptError{fmt::format(
                "{}:{}: the line is {} bytes, more than the {} a script line may be: '{}'",
                fileName, number, whole.size(), kMaxScriptLineBytes, Engine::EchoText(whole))};
        }
        std::string line(whole);
        // A # starts a comment anywhere, even inside a word: "press a#b" presses "a".
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string verb;
        if (!(in >> verb))
            continue;
        ScriptCommand command;
        command.line = number;
        auto fail = [&](const std::string& what) {
            return ScriptError{fmt::format("{}:{}: {}", fileName, number, what)};
        };
        bool ok = true;
        if (verb == "wait") {
            command.kind = ScriptCommand::Kind::Wait;
            // Remembers the place before the argument, because that word is read once as text and
            // perhaps again as a number.
            const std::streampos word = in.tellg();
            std::string what;
            if (in >> what && what == "ready") {
                command.kind = ScriptCommand::Kind::WaitReady;
            } else {
                // Reading the word may have reached the end of the line and left the stream's
                // flags set, so they are cleared before going back. For "wait 2.5" the first read
                // takes "2.5" as text, and ReadFloat then reads it again from the saved place.
                in.clear();
                in.seekg(word);
                ok = ReadFloat(in, command.seconds) && command.seconds >= 0.f &&
                     command.seconds <= 3600.f;
            }
            if (!ok)
                return fail("wait wants SECONDS between 0 and 3600, or ready");
        } else if (verb == "drag") {
            command.kind = ScriptCommand::Kind::Drag;
            // The && chain reads slot, column and row in that order and stops at the first bad
            // word, before any range is tested.
            ok = ReadInt(in, command.slot) && ReadInt(in, command.column) &&
                 ReadInt(in, command.row) && command.slot >= 0 && command.slot <= 2 &&
                 command.column >= 0 && command.column <= 7 && command.row >= 0 && command.row <= 7;
            if (!ok)
                return fail("drag wants SLOT (0..2) COL (0..7) ROW (0..7)");
        } else if (verb == "touch") {
            std::string phase;
            in >> phase;
            if (phase == "down")
                command.kind = ScriptCommand::Kind::TouchDown;
            else if (phase == "move")
                command.kind = ScriptCommand::Kind::TouchMove;
            else if (phase == "up")
                command.kind = ScriptCommand::Kind::TouchUp;
            else
                return fail("touch wants down, move or up, then X Y");
            // The coordinates need only be finite; points outside the screen are accepted.
            ok = ReadFloat(in, command.x) && ReadFloat(in, command.y);
            if (!ok)
                return fail("touch wants X Y in screen pixels");
        } else if (verb == "press") {
            command.kind = ScriptCommand::Kind::Press;
            ok = static_cast<bool>(in >> command.text);
            if (!ok)
                return fail("press wants a button NAME");
        } else if (verb == "focus") {
            std::string what;
            in >> what;
            if (what == "lost")
                command.kind = ScriptCommand::Kind::FocusLost;
            else if (what == "gained")
                command.kind = ScriptCommand::Kind::FocusGained;
            else
                return fail("focus wants lost or gained");
        } else if (verb == "back") {
            command.kind = ScriptCommand::Kind::Back;
        } else if (verb == "key") {
            in >> command.text;
            // "key escape" and "back" give the same kind of command. A missing name leaves the
            // text empty, which matches no key and fails below.
            if (command.text == "escape") {
                command.kind = ScriptCommand::Kind::Back;
            } else if (ScriptNavigationKey(command.text)) {
                command.kind = ScriptCommand::Kind::Key;
            } else {
                return fail("key wants up, down, left, right, tab, backtab, enter or escape");
            }
        } else if (verb == "resize") {
            command.kind = ScriptCommand::Kind::Resize;
            std::string size, safe;
            in >> size;
            int width = 0, height = 0, end = 0;
            // %n stores how many characters were consumed and is not counted in the result, hence
            // 2. Comparing it with the word's length refuses a tail: "1080x1920px" gives both
            // numbers, but `end` is 9 and the word has 11 characters.
            ok = std::sscanf(size.c_str(), "%dx%d%n", &width, &height, &end) == 2 &&
                 end == static_cast<int>(size.size()) && width >= 1 && height >= 1 &&
                 width <= 16384 && height <= 16384;
            if (!ok)
                return fail("resize wants WxH in pixels (1..16384 each), then X,Y,W,H if any");
            command.width = static_cast<float>(width);
            command.height = static_cast<float>(height);
            // The safe area is optional; without it, command.safeArea keeps its default.
            if (in >> safe) {
                float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
                // `end` still holds the length of the size word, so it is cleared before being
                // used again.
                end = 0;
                ok = std::sscanf(safe.c_str(), "%f,%f,%f,%f%n", &x, &y, &w, &h, &end) == 4 &&
                     end == static_cast<int>(safe.size()) && w > 0.f && h > 0.f;
                if (!ok)
                    return fail("resize wants its safe area as X,Y,W,H with W and H above 0");
                command.safeArea = Engine::Rect{x, y, w, h};
            }
        } else if (verb == "screenshot") {
            command.kind = ScriptCommand::Kind::Screenshot;
            ok = static_cast<bool>(in >> command.text);
            if (!ok)
                return fail("screenshot wants a FILE");
        } else if (verb == "autoplay") {
            command.kind = ScriptCommand::Kind::AutoPlay;
            // ReadInt already caps the count at 1000000.
            ok = ReadInt(in, command.count) && command.count >= 1;
            if (!ok)
                return fail("autoplay wants a number of drops N of 1 or more");
        } else if (verb == "stats") {
            command.kind = ScriptCommand::Kind::StatsReset;
            std::string what;
            if (!(in >> what) || what != "reset")
                return fail("stats wants reset");
        } else if (verb == "quit") {
            command.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail(fmt::format("unknown command '{}'", Engine::EchoText(verb)));
        }
        // Applies to every verb, so a branch reads only the words it wants: "back now" fails here.
        if (!AtEnd(in))
            return fail(fmt::format("too many words for '{}'", Engine::EchoText(verb)));
        commands.push_back(command);
    }
    return commands;
}

}  // namespace Tessel
