#pragma once
// The benchmark binary's heap allocation count. Frame_bench.cpp replaces the global operator new
// with versions that add one here per call; any benchmark reads it around its timed loop to report
// allocations per iteration. Defined once, in Frame_bench.cpp.

#include <atomic>
#include <cstdint>

namespace Bench {

extern std::atomic<uint64_t> g_Allocations;

inline uint64_t AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}

}  // namespace Bench
