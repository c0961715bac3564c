/*
 * Turns every logging call into one line of text and passes it to the counters, the test capture,
 * the log file, stderr and the crash log. The overloads only build text from parts, number lists
 * or dates; all of them end in Emit, which does the writing. The sinks and settings live in one
 * shared state behind a mutex, which Emit and the setters both take. The crash log is the
 * exception: it is called after the mutex has been released.
 */
#include "foundation/Logger.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/LogSink.h"
#include "sdk/crashlog/CrashLog.h"
#include "sdk/crashlog/LineFile.h"

namespace Tessel {

namespace {

// The mutex guards every other field. counts is indexed by the numeric value of Level, so a new
// level needs a larger array. crashLog and capture point to objects owned by the caller.
struct LoggerState {
    std::mutex mutex;
    Sdk::LineFile file;
    Sdk::CrashLog* crashLog = nullptr;
    std::function<bool()> gate;
    std::array<std::size_t, 3> counts{};
    std::vector<std::string>* capture = nullptr;
    Logger::Level minimumStderrLevel = Logger::Level::Debug;
    bool stderrEnabled = true;
};

// Never destroyed: components destroyed during process exit may still log.
LoggerState& State() {
    static LoggerState* state = new LoggerState;
    return *state;
}

// Set while a line is being forwarded, so a sink that logs does not recurse into itself.
thread_local bool t_Forwarding = false;

// The stderr settings affect stderr alone; counting, capture and the file come first and take
// every line. An empty message still produces a line, such as "d ". The crash log receives the
// bare message without the level letter.
void Emit(Logger::Level level, std::string_view message, bool forward) {
    LoggerState& state = State();
    Sdk::CrashLog* crashLog = nullptr;
    std::function<bool()> gate;
    std::string line;
    // The three extra characters are the letter, the space and the newline added later for stderr,
    // so the string need not grow again.
    line.reserve(message.size() + 3);
    line += Logger::Letter(level);
    line += ' ';
    line += message;
    {
        std::lock_guard lock(state.mutex);
        ++state.counts[static_cast<std::size_t>(level)];
        if (state.capture != nullptr) {
            state.capture->push_back(line);
        }
        state.file.AppendLine(line);
        if (state.stderrEnabled && level >= state.minimumStderrLevel) {
            // Added only now because the capture and the file have already taken the line without
            // it. Being part of the buffer, it goes out in the same write as the text.
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        // A line logged by the crash-log sink itself stops here: it has reached the other outputs
        // but is not forwarded again.
        if (!forward || t_Forwarding || state.crashLog == nullptr || !state.gate) {
            return;
        }
        // Copied under the lock so the calls below use a matching pair even if a setter runs in
        // between. The mutex is not recursive, so a sink that logged while it was held would block
        // on its own thread.
        crashLog = state.crashLog;
        gate = state.gate;
    }
    // Outside the lock: the gate and the sink may log themselves.
    if (!gate()) {
        return;
    }
    t_Forwarding = true;
    crashLog->Log(message);
    t_Forwarding = false;
}

std::string JoinParts(std::span<const LogPart> data) {
    std::string text;
    for (const LogPart& part : data) {
        part.AppendTo(text);
        text += ' ';
    }
    return text;
}

// The separator goes before each number except the first, so nothing trails after the last one.
std::string JoinNumbers(std::string_view title, std::span<const int> numbers) {
    std::string text(title);
    text += ": ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            text += " - ";
        }
        fmt::format_to(std::back_inserter(text), "{}", numbers[i]);
    }
    return text;
}

std::string FormatDate(std::chrono::system_clock::time_point date) {
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the milliseconds within 0 to 999 for dates before
    // 1970: a quarter second before the epoch becomes second -1 plus 750 ms. The type is spelled
    // out in full because the new variable already hides the name seconds in its own initialiser.
    const auto seconds = floor<std::chrono::seconds>(date);
    const auto millis = duration_cast<milliseconds>(date - seconds).count();
    const std::time_t time = system_clock::to_time_t(seconds);
    std::tm utc{};
    // Fills the local struct instead of a shared static one, so calls on other threads cannot
    // overwrite it. Its years count from 1900 and its months from 0, hence the additions below.
    gmtime_r(&time, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900,
                       utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

}  // namespace

// The variant's exact type decides the format: text and chars are copied as they are, and bools
// become words. Floats are held apart from doubles so that 0.1f prints as 0.1 and not with the
// digits it would gain by widening.
void LogPart::AppendTo(std::string& out) const {
    std::visit(
        [&out](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>) {
                out += value;
            } else if constexpr (std::is_same_v<T, char>) {
                out += value;
            } else if constexpr (std::is_same_v<T, bool>) {
                out += value ? "true" : "false";
            } else {
                // Shortest text that reads back as the same number.
                fmt::format_to(std::back_inserter(out), "{}", value);
            }
        },
        m_Value);
}

void Logger::d(std::string_view message) {
    Emit(Level::Debug, message, true);
}
void Logger::d(std::initializer_list<LogPart> data) {
    // Naming the span type selects the span overload; passing data unchanged would call this
    // function again. The span only views the list, which outlives the call.
    d(std::span<const LogPart>(data.begin(), data.size()));
}
void Logger::d(std::span<const LogPart> data) {
    Emit(Level::Debug, JoinParts(data), true);
}
void Logger::d(std::chrono::system_clock::time_point date) {
    Emit(Level::Debug, FormatDate(date), false);
}
void Logger::d(std::string_view title, const std::vector<int>& listInt) {
    d(title, std::span<const int>(listInt));
}
// Ends in the plain text form, so number lists can reach the crash log like other debug lines.
void Logger::d(std::string_view title, std::span<const int> arrayInt) {
    d(JoinNumbers(title, arrayInt));
}

void Logger::w(std::string_view message) {
    Emit(Level::Warning, message, true);
}
void Logger::w(std::initializer_list<LogPart> data) {
    w(std::span<const LogPart>(data.begin(), data.size()));
}
void Logger::w(std::span<const LogPart> data) {
    Emit(Level::Warning, JoinParts(data), true);
}

void Logger::e(std::string_view message) {
    Emit(Level::Error, message, true);
}
void Logger::e(std::initializer_list<LogPart> data) {
    e(std::span<const LogPart>(data.begin(), data.size()));
}
void Logger::e(std::span<const LogPart> data) {
    Emit(Level::Error, JoinParts(data), true);
}

bool Logger::OpenLogFile(const std::string& path, std::size_t maxBytes) {
    LoggerState& state = State();
    // Holding the lock means the file is never swapped while Emit is appending a line.
    std::lock_guard lock(state.mutex);
    return state.file.Open(path, maxBytes);
}

void Logger::CloseLogFile() {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.file.Close();
}

void Logger::ReceiveEngineLines(bool on) {
    if (!on) {
        Engine::SetLogSink(nullptr);
        return;
    }
    // Levels are matched by name, not cast, so the two enums need not share numeric values. These
    // lines then go through Emit like the game's own, and are counted, captured and forwarded in
    // the same way.
    Engine::SetLogSink([](Engine::LogLevel level, const std::string& message) {
        switch (level) {
            case Engine::LogLevel::Debug:
                d(message);
                break;
            case Engine::LogLevel::Warning:
                w(message);
                break;
            case Engine::LogLevel::Error:
                e(message);
                break;
        }
    });
}

void Logger::SetCrashLog(Sdk::CrashLog* crashLog) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.crashLog = crashLog;
}

// An empty function turns forwarding off, because Emit checks that the gate is set before calling
// it.
void Logger::SetCrashLogGate(std::function<bool()> gate) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.gate = std::move(gate);
}

std::size_t Logger::Count(Level level) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    return state.counts[static_cast<std::size_t>(level)];
}

void Logger::ResetCounts() {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.counts = {};
}

// Emit compares levels with >=, so this relies on the enum rising in severity: with Warning set,
// debug lines are dropped from stderr while warnings and errors remain.
void Logger::SetMinimumStderrLevel(Level level) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.minimumStderrLevel = level;
}

void Logger::SetStderrEnabled(bool enabled) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

// Reading the old pointer and storing the new one happen under one lock, so the caller gets back
// exactly what it replaced. Only one capture is active at a time: while an inner scope is alive,
// the outer one receives nothing.
std::vector<std::string>* Logger::SetCaptureForTests(std::vector<std::string>* lines) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<std::string>* previous = state.capture;
    state.capture = lines;
    return previous;
}

// The letters must stay distinct, since ScopedLogCapture tells levels apart by them. The final
// return answers a value outside the enum.
char Logger::Letter(Level level) {
    switch (level) {
        case Level::Debug:
            return 'd';
        case Level::Warning:
            return 'w';
        case Level::Error:
            return 'e';
    }
    return '?';
}

// Matches on the first character that Emit put there, and returns copies with the prefix still
// attached, such as "w low memory" for Warning.
std::vector<std::string> ScopedLogCapture::Lines(Logger::Level level) const {
    std::vector<std::string> matching;
    const char letter = Logger::Letter(level);
    for (const std::string& line : m_Lines) {
        if (!line.empty() && line[0] == letter) {
            matching.push_back(line);
        }
    }
    return matching;
}

}  // namespace Tessel
