// Rasters made ahead on the worker threads: a prefetch ends in the disk cache and hands nothing
// back, asking twice makes it once, a claim of a raster queued or being made leaves nothing to
// make twice, and a worker stopped with prefetches queued does not make them. Also run under
// ThreadSanitizer (scripts/test).

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/RasterWorker.h"
#include "tests/support/ResourceRoot.h"
#include "tests/support/TempDir.h"

namespace Engine {
namespace {

std::string Art(const char* name) {
    return std::string(Tessel::Testing::SHIPPED_RESOURCES) + "/art/" + name;
}

int Entries(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        count += item.path().extension() == ".raster" ? 1 : 0;
    return count;
}

// The threads finish when they do: nothing here sleeps or reads the clock.
void AwaitPrefetches(const RasterWorker& worker) {
    for (int spins = 0; worker.PrefetchesPending() > 0 && spins < 20'000'000; ++spins)
        std::this_thread::yield();
    ASSERT_EQ(worker.PrefetchesPending(), 0);
}

TEST(RasterWorkerPrefetch, APrefetchIsMadeOnceIntoTheCacheAndHandsNothingBack) {
    Tessel::Testing::TempDir dir;
    const RasterCache cache(dir.Path().string());
    RasterWorker worker(cache, 2);
    const std::string cell = Art("cell_empty.svg");
    const int sizes[] = {20, 24, 28, 32, 36, 40};
    for (const int size : sizes)
        worker.Prefetch(cell, size, size);
    worker.Prefetch(cell, 20, 20);  // asked again while queued or being made
    AwaitPrefetches(worker);

    std::vector<RasterWorker::Finished> finished;
    worker.TakeFinished(finished);
    EXPECT_TRUE(finished.empty()) << "a prefetch keeps no surface";
    EXPECT_EQ(worker.Outstanding(), 0);
    EXPECT_EQ(Entries(dir.Path()), 6);
    for (const int size : sizes) {
        bool opaque = true;
        bool rasterised = true;
        SDL_Surface* cached = LoadRaster(cache, cell, size, size, true, opaque, &rasterised);
        EXPECT_NE(cached, nullptr) << size << " px: not in the cache";
        EXPECT_FALSE(rasterised);
        SDL_FreeSurface(cached);
    }
    worker.Prefetch(cell, 20, 20);  // already cached: read back there, nothing new written
    AwaitPrefetches(worker);
    EXPECT_EQ(Entries(dir.Path()), 6);
}

TEST(RasterWorkerPrefetch, AClaimLeavesNothingToMakeTwiceAndARequestStillArrives) {
    Tessel::Testing::TempDir dir;
    const RasterCache cache(dir.Path().string());
    RasterWorker worker(cache, 2);
    const std::string panel = Art("ui/panel.svg");
    // Claimed at once: the thread may not have started it (it is dropped), be making it (it is
    // waited for) or be done; in every case no prefetch of it is left.
    for (int width = 100; width < 120; ++width) {
        worker.Prefetch(panel, width, width);
        worker.Claim(panel, width, width);
        EXPECT_EQ(worker.PrefetchesPending(), 0) << width;
    }
    // A request of a raster that is also prefetched still comes back, with its pixels.
    worker.Prefetch(panel, 90, 105);
    const uint64_t ticket = worker.Request(panel, 90, 105);
    std::vector<RasterWorker::Finished> finished;
    for (int spins = 0; finished.empty() && spins < 20'000'000; ++spins) {
        worker.TakeFinished(finished);
        std::this_thread::yield();
    }
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].ticket, ticket);
    EXPECT_NE(finished[0].surface, nullptr);
    SDL_FreeSurface(finished[0].surface);
    AwaitPrefetches(worker);
}

TEST(RasterWorkerPrefetch, AWorkerStoppedWithPrefetchesQueuedDoesNotMakeThem) {
    Tessel::Testing::TempDir dir;
    const RasterCache cache(dir.Path().string());
    {
        RasterWorker worker(cache, 1);
        for (int width = 200; width < 240; ++width)
            worker.Prefetch(Art("ui/panel.svg"), width, width);
    }
    EXPECT_LT(Entries(dir.Path()), 40) << "the queue was dropped, at most the one under way made";
}

}  // namespace
}  // namespace Engine
