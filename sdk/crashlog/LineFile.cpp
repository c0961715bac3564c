/*
 * Appends lines through a POSIX descriptor and rotates the file by size. Opening and rotating both
 * go through OpenFd, which sets the descriptor and the tracked size together, and AppendLine
 * checks that size against the cap before it writes.
 */
#include "sdk/crashlog/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Sdk {

LineFile::~LineFile() {
    Close();
}

bool LineFile::Open(const std::string& path, std::size_t maxBytes) {
    Close();
    m_Path = path;
    m_MaxBytes = maxBytes;
    return OpenFd();
}

bool LineFile::OpenFd() {
    m_Fd = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_Fd < 0) {
        return false;
    }
    struct stat info {};
    // Counts what earlier runs left in the file towards the cap.
    m_Size = ::fstat(m_Fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return true;
}

void LineFile::Close() {
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
    m_Size = 0;
}

void LineFile::Rotate() {
    ::close(m_Fd);
    m_Fd = -1;
    // When the rename fails the file simply keeps growing: losing lines is worse than size.
    std::rename(m_Path.c_str(), RotatedPath(m_Path).c_str());
    OpenFd();
}

bool LineFile::AppendLine(std::string_view line) {
    if (m_Fd < 0) {
        return false;
    }
    const std::size_t total = line.size() + 1;
    // With a cap of 100 and 90 bytes held, a 9-character line fits exactly and a 10-character one
    // rotates. An empty file is not rotated, whatever the line's length.
    if (m_Size > 0 && m_Size + total > m_MaxBytes) {
        Rotate();
        if (m_Fd < 0) {
            return false;
        }
    }
    char newline = '\n';
    std::size_t written = 0;
    while (written < total) {
        // After a short write, send only what is still missing.
        iovec parts[2];
        int count = 0;
        if (written < line.size()) {
            parts[count++] = {const_cast<char*>(line.data()) + written, line.size() - written};
        }
        parts[count++] = {&newline, 1};
        const ssize_t n = ::writev(m_Fd, parts, count);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same parts are
            // sent again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    m_Size += total;
    return true;
}

}  // namespace Sdk
