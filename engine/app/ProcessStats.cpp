#include "engine/app/ProcessStats.h"

#include <sys/resource.h>

#include <cstdio>

namespace Engine {

int64_t PeakRssKilobytes() {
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
    return static_cast<int64_t>(resident) * 4;  // 4 KiB pages
}

}  // namespace Engine
