/*
 * Measures time since launch and resident memory for the running process, reading the environment
 * and the Linux /proc files afresh on each call. Where a preferred source is absent or unusable,
 * launch time and peak memory fall back to a coarser one, while current memory reports 0.
 */
#include "engine/app/ProcessStats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Engine {

namespace {
// Set during static initialisation, so it precedes main but misses the time spent loading the
// program before that.
const std::chrono::steady_clock::time_point kLoaded = std::chrono::steady_clock::now();
}  // namespace

double MillisecondsSinceLaunch(std::chrono::steady_clock::time_point moment) {
    using Millis = std::chrono::duration<double, std::milli>;
    const char* given = std::getenv("TESSEL_EXEC_NS");
    char* end = nullptr;
    const long long launchNs = given != nullptr ? std::strtoll(given, &end, 10) : 0;
    // Accepts only a positive number that fills the whole string: "12x" stops at the x, and an
    // empty string leaves end at given. Either one falls back to kLoaded.
    if (given == nullptr || end == given || *end != '\0' || launchNs <= 0)
        return Millis(moment - kLoaded).count();
    // The launcher's clock is the wall clock: carry `moment` over to it through "now".
    const auto wallNow = std::chrono::system_clock::now();
    // The two clocks have unrelated epochs, so only an age can be carried across: a moment 30 ms
    // ago on the steady clock becomes wall time now minus 30 ms. A wall clock adjusted since
    // launch shifts the result.
    const auto wallMoment =
        wallNow - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::steady_clock::now() - moment);
    const std::chrono::system_clock::time_point launch{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(launchNs))};
    return Millis(wallMoment - launch).count();
}

int64_t PeakRssKilobytes() {
    // The kernel's own high-water mark of the resident set ("VmHWM"), as tools that measure a
    // process report it.
    if (std::FILE* file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kilobytes = -1;
        while (std::fgets(line, sizeof line, file) != nullptr) {
            // The label's 6 characters are skipped and %ld passes over the padding before the
            // number. kilobytes stays -1 if no line matches, which leads to the getrusage
            // fallback.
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
    // The second statm field counts resident pages, not bytes: 2560 pages of 4096 bytes give 10240
    // kilobytes. Multiplying before dividing keeps page sizes exact.
    return static_cast<int64_t>(resident) * (pageBytes > 0 ? pageBytes : 4096) / 1024;
}

}  // namespace Engine
