// The process's memory figures behind --stats and the soak checks.

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/ProcessStats.h"

namespace Engine {
namespace {

// AddressSanitizer keeps freed blocks in quarantine instead of handing them back.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedBlocksGoBack = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedBlocksGoBack = false;
#else
constexpr bool kFreedBlocksGoBack = true;
#endif
#else
constexpr bool kFreedBlocksGoBack = true;
#endif

// The peak is a high-water mark: a block touched and freed again still counts, while the
// current figure drops back.
TEST(ProcessStats, ThePeakKeepsMemoryThatWasResidentAndFreedAgain) {
    constexpr size_t kBytes = 64u << 20;
    const int64_t before = CurrentRssKilobytes();
    ASSERT_GT(before, 0);
    int64_t during = 0;
    {
        auto block = std::make_unique<char[]>(kBytes);
        // Resident, page by page; volatile writes, so no compiler drops the block as unused.
        volatile char* bytes = block.get();
        for (size_t i = 0; i < kBytes; i += 4096)
            bytes[i] = 1;
        during = CurrentRssKilobytes();
        EXPECT_GE(during, before + 60000);
    }
    // A block this large is mapped on its own and goes back to the system when freed.
    if (kFreedBlocksGoBack) {
        EXPECT_LE(CurrentRssKilobytes(), during - 60000) << "the current figure drops back";
    }
    EXPECT_GE(PeakRssKilobytes(), before + 60000) << "the peak keeps it";
}

}  // namespace
}  // namespace Engine
