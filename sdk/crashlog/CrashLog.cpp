/*
 * Passes each line on to a LineFile, which does the capping and writing.
 */
#include "sdk/crashlog/CrashLog.h"

namespace Sdk {

FileCrashLog::FileCrashLog(const std::string& path, std::size_t maxBytes) {
    m_File.Open(path, maxBytes);
}

void FileCrashLog::Log(std::string_view line) {
    m_File.AppendLine(line);
}

}  // namespace Sdk
