#include "engine/app/ProcessStats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace Engine {

int64_t PeakRssKilobytes() {
    // The kernel's own high-water mark of the resident set ("VmHWM"), as tools that measure a
    // process report it.
    if (std::FILE* file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kilobytes = -1;
        while (std::fgets(line, sizeof line, file) != nullptr) {
            if (std::strncmp(line, "VmHWM:", 6) == 0 &&
                std::sscanf(line + 6, "%ld", &kilobytes) == 1)
                break;
        }
        std::fclose(file);
        if (kilobytes >= 0)
            return kilobytes;
    }
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

int64_t CurrentRssKilobytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    if (read != 2)
        return 0;
    const long pageBytes = sysconf(_SC_PAGESIZE);
    return static_cast<int64_t>(resident) * (pageBytes > 0 ? pageBytes : 4096) / 1024;
}

}  // namespace Engine
