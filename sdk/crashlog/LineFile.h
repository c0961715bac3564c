#pragma once
// An append-only text file of whole lines with a size cap. Every line reaches the operating system
// in one write call as soon as it is appended, so a process kill keeps every line appended before
// it and never leaves half a line. When the next line would pass the cap the file is renamed to
// "<path>.1" (replacing an older one) and a fresh file is started, so at most about twice the cap
// is kept on disk.

#include <cstddef>
#include <string>
#include <string_view>

namespace Sdk {

class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens (creating it if needed) `path` for appending; closes a file already open. Returns
    // false when the file cannot be opened, in which case appends are dropped.
    bool Open(const std::string& path, std::size_t maxBytes);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }
    const std::string& Path() const { return m_Path; }

    // Appends `line` and a newline. A line longer than the cap is still written whole, alone in
    // a fresh file. Returns false when the write failed.
    bool AppendLine(std::string_view line);

    static std::string RotatedPath(const std::string& path) { return path + ".1"; }

private:
    void Rotate();
    bool OpenFd();

    std::string m_Path;
    std::size_t m_MaxBytes = 0;
    std::size_t m_Size = 0;
    int m_Fd = -1;
};

}  // namespace Sdk
