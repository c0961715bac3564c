#pragma once
// Ties between equal sorting orders are broken by creation order, across every kind of world
// renderer (sprites, particle systems, world-space texts), so one counter numbers them all.

#include <cstdint>

namespace Engine {

// The next creation number; called once by each renderer's constructor (main thread).
inline uint64_t NextDrawCreationIndex() {
    static uint64_t next = 0;
    return next++;
}

}  // namespace Engine
