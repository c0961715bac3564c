#pragma once
// The game's one logging channel. Lines have three levels, debug `d`, warning `w` and error `e`.
// Each line goes to stderr as "<letter> <message>", to the log file in the data folder once one is
// open, and — once the crash-log gate reports the crash-reporting service ready — to the crash
// log (every form except the date form of `d`).
//
// Main thread only by contract; a line is still emitted whole under a lock so a stray call from
// another thread cannot interleave half lines.

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace Sdk {
class CrashLog;
}

namespace Tessel {

// One printable element of a multi-part line: text, a number, a bool, a char, or any value fmt can
// format. Text parts made from a `const char*`, a `std::string_view` or a `std::string` lvalue
// view that text: keep it alive until the log call returns (a braced list in the call does).
class LogPart {
public:
    LogPart(const char* text) : m_Value(std::string_view(text != nullptr ? text : "(null)")) {}
    LogPart(std::string_view text) : m_Value(text) {}
    LogPart(const std::string& text) : m_Value(std::string_view(text)) {}
    LogPart(std::string&& text) : m_Value(std::move(text)) {}
    LogPart(char c) : m_Value(c) {}
    // A template so that pointers do not silently turn into bools.
    template <std::same_as<bool> T>
    LogPart(T value) : m_Value(value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) LogPart(T value) : m_Value(static_cast<long long>(value)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) LogPart(T value)
        : m_Value(static_cast<unsigned long long>(value)) {}
    LogPart(float value) : m_Value(value) {}
    LogPart(double value) : m_Value(value) {}
    LogPart(long double value) : m_Value(static_cast<double>(value)) {}
    template <typename T>
    requires(!std::is_arithmetic_v<std::remove_cvref_t<T>> &&
             !std::is_convertible_v<const T&, std::string_view> &&
             fmt::is_formattable<std::remove_cvref_t<T>>::value) LogPart(const T& value)
        : m_Value(fmt::format("{}", value)) {}

    // Appends the part's text (without the separating space).
    void AppendTo(std::string& out) const;

private:
    std::variant<std::string_view, std::string, char, bool, long long, unsigned long long, float,
                 double>
        m_Value;
};

class Logger {
public:
    enum class Level { Debug = 0, Warning = 1, Error = 2 };

    Logger() = delete;

    // Debug line `message`.
    static void d(std::string_view message);
    // Debug line made of every part's text followed by one space ("a b c "); an empty list gives
    // an empty line.
    static void d(std::initializer_list<LogPart> data);
    static void d(std::span<const LogPart> data);
    // Debug line with the date as UTC "YYYY-MM-DDTHH:MM:SS.mmmZ"; never sent to the crash log.
    static void d(std::chrono::system_clock::time_point date);
    // Debug line "title: 1 - 2 - 3" ("title: " for no numbers).
    static void d(std::string_view title, const std::vector<int>& listInt);
    static void d(std::string_view title, std::span<const int> arrayInt);

    static void w(std::string_view message);
    static void w(std::initializer_list<LogPart> data);
    static void w(std::span<const LogPart> data);

    static void e(std::string_view message);
    static void e(std::initializer_list<LogPart> data);
    static void e(std::span<const LogPart> data);

    // While on, the warnings of the engine, its backends and the service stand-ins (which cannot
    // include the logger) are lines of this logger at their own level, so they reach the log
    // file too; off, they go to stderr only. The app turns it on for its run.
    static void ReceiveEngineLines(bool on);

    // Starts copying lines to `path` (appending), capped at `maxBytes` with one rotation to
    // "<path>.1". Returns false when the file cannot be opened; logging goes on without it.
    static bool OpenLogFile(const std::string& path, std::size_t maxBytes);
    static void CloseLogFile();

    // The crash-log sink and the gate that says whether the service behind it is ready. Lines are
    // forwarded only while both are set and the gate returns true. The caller keeps `crashLog`
    // alive until it is replaced or cleared with nullptr; the gate is called once per line.
    static void SetCrashLog(Sdk::CrashLog* crashLog);
    static void SetCrashLogGate(std::function<bool()> gate);

    // Lines emitted per level since the start or the last `ResetCounts`.
    static std::size_t Count(Level level);
    static void ResetCounts();

    // Lines below `level` are not written to stderr (they still reach the file, the crash log,
    // the counters and the capture).
    static void SetMinimumStderrLevel(Level level);
    static void SetStderrEnabled(bool enabled);

    // Appends every line, as "<letter> <message>", to `lines` until replaced; nullptr stops.
    // Returns the previous capture so a scope can restore it.
    static std::vector<std::string>* SetCaptureForTests(std::vector<std::string>* lines);

    static char Letter(Level level);
};

// Scope guard for tests: captures lines while alive and restores the previous capture after.
class ScopedLogCapture {
public:
    ScopedLogCapture() : m_Previous(Logger::SetCaptureForTests(&m_Lines)) {}
    ~ScopedLogCapture() { Logger::SetCaptureForTests(m_Previous); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_Lines; }
    // Captured lines of one level.
    std::vector<std::string> Lines(Logger::Level level) const;
    void Clear() { m_Lines.clear(); }

private:
    std::vector<std::string> m_Lines;
    std::vector<std::string>* m_Previous;
};

}  // namespace Tessel
