#pragma once
// Rasterising SVG art off the main thread. The render device asks for a raster and gets a ticket
// at once; worker threads read it from the disk cache or rasterise it (then store it there) into
// a plain surface, and the device collects the finished surfaces on the main thread, where it
// turns them into textures (SDL's renderer is not to be used from other threads). LoadRaster is
// the same work done on the calling thread. Where there are no threads (TESSEL_NO_THREADS, the
// browser build) Request does that work at once and the raster is collected as usual.

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/RasterCache.h"

namespace Engine {

// Bumped whenever what a cached raster looks like could change for the same drawing and size.
constexpr uint32_t kRasterFormatVersion = 2;

// The image at `path` as a new ARGB8888 surface the caller frees (null, with the cause in
// SDL_GetError(), when it cannot be read), `opaque` telling whether no pixel lets anything
// through (an opaque SVG whose shape does not divide into the size is filled to its edges). An
// SVG drawn at width x height comes from `cache` when it holds it, else is
// rasterised and stored there; with `cacheOnly` a missing entry returns null at once.
SDL_Surface* LoadRaster(const RasterCache& cache, const std::string& path, int width, int height,
                        bool cacheOnly, bool& opaque);

class RasterWorker {
public:
    struct Finished {
        uint64_t ticket = 0;
        SDL_Surface* surface = nullptr;  // null when the file could not be read
        bool opaque = false;
    };

    // `cache` must outlive the worker. Starts `threads` threads (at least one).
    RasterWorker(const RasterCache& cache, int threads);
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;
    // Stops the threads after the raster each is working on; frees what nobody collected.
    ~RasterWorker();

    // Queues a raster; its ticket comes back in TakeFinished. Main thread.
    uint64_t Request(const std::string& path, int width, int height);
    // Appends the rasters finished since the last call; the caller owns their surfaces.
    void TakeFinished(std::vector<Finished>& out);
    // Requests neither finished nor collected yet.
    int Outstanding() const;

private:
    struct Job {
        uint64_t ticket;
        std::string path;
        int width;
        int height;
    };
    void Run();

    const RasterCache& m_Cache;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    std::vector<Finished> m_Finished;
    std::vector<std::thread> m_Threads;
    uint64_t m_NextTicket = 1;
    int m_Outstanding = 0;
    bool m_Stopping = false;
};

}  // namespace Engine
