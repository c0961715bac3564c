#pragma once

#include <cstdint>

namespace Engine {

// Peak resident memory of this process so far, in kilobytes (0 where unknown).
int64_t PeakRssKilobytes();
// Current resident memory, in kilobytes (0 where unknown). Used by soak checks.
int64_t CurrentRssKilobytes();

}  // namespace Engine
