/*
 * Guards a data folder with an exclusive flock on a file inside it. Acquire opens or creates the
 * file, tries the lock without waiting and, on success, records its process id there for a refused
 * process to report. The descriptor kept in m_Fd carries the lock until the destructor closes it.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace Tessel {

DataFolderLock::~DataFolderLock() {
    if (m_Fd >= 0)
        ::close(m_Fd);  // the lock goes with the last descriptor of the file
}

DataFolderLock::Outcome DataFolderLock::Acquire(const std::string& dataDir, std::string& detail) {
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        detail = fmt::format("cannot make {}: {}", path, std::strerror(errno));
        return Outcome::NoLock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because pread and close may overwrite errno.
        const int error = errno;
        // The holder wrote its process id into the file.
        char pid[32] = {};
        const ssize_t got = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK) {
            detail = fmt::format("cannot lock {}: {}", path, std::strerror(error));
            return Outcome::NoLock;
        }
        std::string holder(pid, got > 0 ? static_cast<size_t>(got) : 0);
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
            holder.pop_back();
        detail = holder.empty() ? "another process" : "process " + holder;
        return Outcome::InUse;
    }
    const std::string self = std::to_string(::getpid()) + "\n";
    // Emptied only once the lock is held, so a shorter id keeps no digits of an earlier one.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, self.data(), self.size(), 0);
    m_Fd = fd;
    return Outcome::Held;
}

}  // namespace Tessel
