#pragma once
// A full disk, as the process sees it: while the guard lives no file may grow past `bytes`
// (writes beyond fail with EFBIG; the signal that would end the process is ignored).

#include <csignal>

#include <sys/resource.h>

namespace Tessel::Testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        m_Set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return m_Set; }

private:
    rlimit m_Saved{};
    void (*m_OldHandler)(int) = SIG_DFL;
    bool m_Set = false;
};

}  // namespace Tessel::Testing
