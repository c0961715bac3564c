#pragma once

#include <chrono>
#include <cstdint>

namespace Engine {

// Peak resident memory of this process so far, in kilobytes (0 where unknown).
int64_t PeakRssKilobytes();
// Milliseconds from the launch of this process to `moment`. The launch is the wall-clock time in
// nanoseconds that a launcher put in the environment variable TESSEL_EXEC_NS just before it
// started the program (bench/window does), else the moment the program's static data was set
// up, just before main.
double MillisecondsSinceLaunch(std::chrono::steady_clock::time_point moment);
// Current resident memory, in kilobytes (0 where unknown). Used by soak checks.
int64_t CurrentRssKilobytes();

}  // namespace Engine
