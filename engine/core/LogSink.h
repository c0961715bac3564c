#pragma once
// Where the engine, its backends and the stand-ins for outside services send their warnings. They
// sit below the game's logger and cannot include it, so the app installs a sink at start-up that
// hands each line to the logger (and so to the log file in the data folder, where a player's
// report can be read); until then, and after it is removed, lines go to stderr as
// "<letter> <message>", the logger's own form.
//
// Lines are written from the main thread, as the logger the app installs expects; the sink is
// still swapped under a lock, so a stray line from another thread never meets half a sink. The
// sink must not install or remove a sink itself.

#include <functional>
#include <string>

namespace Engine {

enum class LogLevel { Debug, Warning, Error };

using LogSink = std::function<void(LogLevel level, const std::string& message)>;

// Installs `sink` for every later line; an empty sink sends lines to stderr again.
void SetLogSink(LogSink sink);

// One line, without a trailing newline.
void LogLine(LogLevel level, const std::string& message);
inline void LogWarning(const std::string& message) {
    LogLine(LogLevel::Warning, message);
}
inline void LogError(const std::string& message) {
    LogLine(LogLevel::Error, message);
}

}  // namespace Engine
