/*
 * Runs one `prefs` subcommand against the preferences store of a data folder and turns the outcome
 * into an exit code. RunPrefsCommand checks the words, opens the store through OpenStore, then
 * reads from it or edits it; edits finish in SaveStore, whose result becomes the exit code. `set`
 * has its own function because it parses options and a typed value first. Results go to `out` and
 * messages to `err`, so a script can capture the first alone.
 */
#include "app/PrefsCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <system_error>

#include "engine/core/EchoText.h"
#include "engine/core/ParseNumber.h"
#include "foundation/Consts.h"
#include "foundation/PrefsStore.h"

namespace Tessel {

namespace {

constexpr const char* kUsage =
    "usage: tessel [--data-dir DIR] prefs <command>\n"
    "  list                                    every key as KEY<TAB>KIND<TAB>VALUE\n"
    "  get KEY                                 print the value of KEY (exit 1 when absent)\n"
    "  set KEY VALUE [--int|--float|--string]  store VALUE (a string by default)\n"
    "  delete KEY                              remove KEY\n";

// Returns the usage exit code so that a caller can report and leave in one statement. An empty
// `problem` prints the usage text alone, as when no subcommand is given.
int Usage(std::ostream& err, const std::string& problem) {
    if (!problem.empty()) {
        err << "tessel prefs: " << problem << "\n";
    }
    err << kUsage;
    return kPrefsExitUsage;
}

// Keeps each entry of `list` on one line: a value holding a line feed between a and b prints as
// a\nb, with a backslash and an n.
std::string EscapeForList(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
    return Engine::ParseNumber<T>(text);
}

// Comparing a std::string with a C string compares the characters, not the pointers. The answer
// only decides whether `set` prints a note.
bool IsGameKey(const std::string& key) {
    return std::any_of(Consts::ALL_PREFS_KEYS.begin(), Consts::ALL_PREFS_KEYS.end(),
                       [&key](const char* known) { return key == known; });
}

// Opens the store of `dataDir`; fails rather than quietly editing an in-memory copy. Without
// `create`, a folder that holds no store reads as an empty one and nothing is made there.
bool OpenStore(PrefsStore& store, const std::string& dataDir, std::ostream& err,
               bool create = false) {
    const std::string path = (std::filesystem::path(dataDir) / PrefsStore::kFileName).string();
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // here. It then fails the is_directory test below and goes on to the real open, instead of
    // passing for an empty folder.
    const bool noFolder = !fs::exists(fs::symlink_status(dataDir, ec));
    if (!create && (noFolder || (fs::is_directory(dataDir, ec) && !fs::exists(path, ec)))) {
        // An empty store in memory lets `list` print nothing and `get` report an unset key without
        // a special case in either.
        store.OpenInMemory();
        return true;
    }
    // A running game holds the file only for its commits: wait for one to end.
    store.SetBusyTimeout(std::chrono::seconds(2));
    store.Open(path);
    // A store that is in memory after Open has not been attached to the file, so going on would
    // lose the edit at exit.
    if (store.IsInMemory()) {
        err << "tessel prefs: cannot open " << path << "\n";
        return false;
    }
    return true;
}

// An edit counts as done only once this save succeeds; callers return its result directly.
int SaveStore(PrefsStore& store, std::ostream& err) {
    if (!store.Save()) {
        err << "tessel prefs: could not save " << store.Path()
            << " (is the game running and holding it?)\n";
        return kPrefsExitFailed;
    }
    return kPrefsExitOk;
}

// Checks all words and converts the value before it creates the folder or opens the store, so a
// mistyped command changes nothing on disk.
int RunSet(const std::vector<std::string>& args, PrefsStore& store, const std::string& dataDir,
           std::ostream& err) {
    std::vector<std::string> positional;
    std::optional<PrefKind> kind;
    // Starts at 1 because args[0] is the word `set`. Options may stand anywhere: `set --int lives
    // 3` and `set lives 3 --int` mean the same.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<PrefKind> flag;
        if (arg == "--int") {
            flag = PrefKind::Int;
        } else if (arg == "--float") {
            flag = PrefKind::Float;
        } else if (arg == "--string") {
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test. A word such as -5 has a single dash and passes as a value, while
            // one starting with two dashes cannot be a key or value.
            flag = PrefKind::String;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage(err, "unknown option " + arg);
        } else {
            positional.push_back(arg);
            continue;
        }
        // Repeating the same option is accepted; only two different kinds clash.
        if (kind && *kind != *flag) {
            return Usage(err, "give at most one of --int, --float, --string");
        }
        kind = flag;
    }
    if (positional.size() != 2) {
        return Usage(err, "set needs KEY and VALUE");
    }
    const std::string& key = positional[0];
    const std::string& text = positional[1];
    const PrefKind chosen = kind.value_or(PrefKind::String);

    std::optional<int> intValue;
    std::optional<float> floatValue;
    // The assignment inside the condition is intended: it fills intValue and tests it at once. A
    // failed parse returns here, so the switch below can dereference the value of the chosen kind.
    if (chosen == PrefKind::Int && !(intValue = ParseWhole<int>(text))) {
        err << "tessel prefs: '" << Engine::EchoText(text)
            << "' is not an int (a whole number from " << std::numeric_limits<int>::min() << " to "
            << std::numeric_limits<int>::max() << ")\n";
        return kPrefsExitUsage;
    }
    // Infinity and NaN are refused even when the text parses as a float.
    if (chosen == PrefKind::Float &&
        (!(floatValue = ParseWhole<float>(text)) || !std::isfinite(*floatValue))) {
        err << "tessel prefs: '" << Engine::EchoText(text)
            << "' is not a finite float (for example 0.5 or 1e-3)\n";
        return kPrefsExitUsage;
    }

    // Only `set` may create the data folder: it is the one command with something to keep.
    std::error_code ignored;
    // The error is ignored because a folder that could not be made shows up as a failed open just
    // below. Passing true there skips the empty-store shortcut, so a missing file is really
    // opened.
    std::filesystem::create_directories(dataDir, ignored);
    if (!OpenStore(store, dataDir, err, true)) {
        return kPrefsExitFailed;
    }
    // This is a note, not a refusal: the value is stored and the exit code does not change.
    if (!IsGameKey(key)) {
        err << "tessel prefs: note: the game does not read '" << Engine::EchoText(key) << "'\n";
    }
    switch (chosen) {
        case PrefKind::Int:
            store.SetInt(key, *intValue);
            break;
        case PrefKind::Float:
            store.SetFloat(key, *floatValue);
            break;
        case PrefKind::String:
            store.SetString(key, text);
            break;
    }
    return SaveStore(store, err);
}

}  // namespace

// Each branch checks its word count before opening the store, so wrong usage is reported without
// touching the data folder.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err, "");
    }
    const std::string& command = args[0];
    PrefsStore store;
    if (command == "set") {
        return RunSet(args, store, dataDir, err);
    }
    if (command == "list") {
        if (args.size() != 1) {
            return Usage(err, "list takes no arguments");
        }
        if (!OpenStore(store, dataDir, err)) {
            return kPrefsExitFailed;
        }
        for (const PrefsStore::Entry& entry : store.List()) {
            out << entry.key << '\t' << PrefKindName(entry.kind) << '\t'
                << EscapeForList(entry.text) << '\n';
        }
        return kPrefsExitOk;
    }
    if (command == "get") {
        if (args.size() != 2) {
            return Usage(err, "get needs exactly one KEY");
        }
        if (!OpenStore(store, dataDir, err)) {
            return kPrefsExitFailed;
        }
        const std::optional<PrefsStore::Entry> entry = store.Find(args[1]);
        if (!entry) {
            err << "tessel prefs: '" << Engine::EchoText(args[1]) << "' is not set\n";
            return kPrefsExitFailed;
        }
        out << entry->text << '\n';
        return kPrefsExitOk;
    }
    if (command == "delete") {
        if (args.size() != 2) {
            return Usage(err, "delete needs exactly one KEY");
        }
        if (!OpenStore(store, dataDir, err)) {
            return kPrefsExitFailed;
        }
        // The key is not looked up first, so the exit code depends on the save and not on whether
        // the key was there.
        store.DeleteKey(args[1]);
        return SaveStore(store, err);
    }
    return Usage(err, "unknown command '" + command + "'");
}

}  // namespace Tessel
