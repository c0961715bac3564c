#include "engine/platform/BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Engine {

namespace {

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

// Empty when `info` describes a regular file no larger than `maxBytes`, else why not.
std::string Refusal(const struct stat& info, size_t maxBytes) {
    if (!S_ISREG(info.st_mode))
        return fmt::format("is {}, not a regular file", KindName(info.st_mode));
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return fmt::format("is {} bytes, more than the {} it may be",
                           static_cast<long long>(info.st_size), maxBytes);
    return {};
}

FileText Refused(std::string problem) {
    FileText result;
    result.status = FileText::Status::Refused;
    result.problem = std::move(problem);
    return result;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    int get() const { return m_Fd; }

private:
    int m_Fd;
};

}  // namespace

FileText ReadBoundedFile(const std::string& path, size_t maxBytes) {
    // Looked at before opening: opening some devices already does something.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            FileText missing;
            missing.problem = "no such file";
            return missing;
        }
        return Refused(fmt::format("cannot be read ({})", std::strerror(errno)));
    }
    if (std::string why = Refusal(info, maxBytes); !why.empty())
        return Refused(std::move(why));

    // O_NONBLOCK: if the path became a FIFO since, the open returns at once instead of waiting
    // for a writer; it changes nothing for a regular file.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return Refused(fmt::format("cannot be read ({})", std::strerror(errno)));
    if (::fstat(file.get(), &info) != 0)
        return Refused(fmt::format("cannot be read ({})", std::strerror(errno)));
    if (std::string why = Refusal(info, maxBytes); !why.empty())
        return Refused(std::move(why));

    // The file may grow while it is read: one byte past the cap is enough to know it did.
    FileText result;
    result.text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == result.text.size()) {
            if (filled > maxBytes)
                return Refused(fmt::format("grew past the {} bytes it may be", maxBytes));
            result.text.resize(std::min(maxBytes + 1, filled * 2 + 1));
        }
        const ssize_t got =
            ::read(file.get(), result.text.data() + filled, result.text.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Refused(fmt::format("cannot be read ({})", std::strerror(errno)));
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    result.text.resize(filled);
    result.status = FileText::Status::Read;
    return result;
}

}  // namespace Engine
