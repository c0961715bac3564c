#pragma once
// The crash-reporting log: a rolling record of recent log lines that a crash report carries, so a
// publisher can read what led up to a crash. The game talks to it only through `CrashLog`; which
// service stands behind it is decided where the app is put together.

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/crashlog/LineFile.h"

namespace Sdk {

// Base sink. The default does nothing, so a build without a crash-reporting service can hand
// out a plain `CrashLog`.
class CrashLog {
public:
    virtual ~CrashLog() = default;
    // Records one line (no trailing newline). Called on the main thread.
    virtual void Log(std::string_view line) { (void)line; }
};

// Desktop stand-in for the crash-reporting service: appends every line it is given to a file in
// the data folder, capped like the service's own log, so a publisher can see what would have been
// sent.
class FileCrashLog : public CrashLog {
public:
    static constexpr const char* kFileName = "crashlog.txt";
    static constexpr std::size_t kDefaultMaxBytes = 64 * 1024;

    // Opens `path` for appending. When it cannot be opened, `IsOpen()` is false and lines are
    // dropped.
    explicit FileCrashLog(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes);

    bool IsOpen() const { return m_File.IsOpen(); }
    void Log(std::string_view line) override;

private:
    LineFile m_File;
};

}  // namespace Sdk
