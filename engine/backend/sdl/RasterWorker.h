#pragma once
// Rasterising SVG art off the main thread. The render device asks for a raster and gets a ticket
// at once; worker threads read it from the disk cache or rasterise it (then store it there) into
// a plain surface, and the device collects the finished surfaces on the main thread, where it
// turns them into textures (SDL's renderer is not to be used from other threads). LoadRaster is
// the same work done on the calling thread. Where there are no threads (TESSEL_NO_THREADS, the
// browser build) Request does that work at once and the raster is collected as usual.
//
// A prefetch is a raster nobody waits for yet (art of a popup not shown so far): it is only
// made into the disk cache, so that its first use reads it there, and nothing of it stays in
// memory. Prefetches yield to requests: a thread takes one only when no request is queued, and
// only one thread prefetches at a time, so another is always free for what the screen waits
// for. Without threads there is no prefetching (it would be main-thread work).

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
// `rasterised`, when given, tells whether the image was drawn from its file rather than read
// from the cache.
SDL_Surface* LoadRaster(const RasterCache& cache, const std::string& path, int width, int height,
                        bool cacheOnly, bool& opaque, bool* rasterised = nullptr);

// The cache's key for the SVG at `path` drawn at width x height; 0 when the cache is off, the
// path is no SVG, the size is not given or the file cannot be read.
uint64_t RasterKey(const RasterCache& cache, const std::string& path, int width, int height);
// The raster cached under `key` (RasterKey) as a new ARGB8888 surface the caller frees; null
// when the cache does not hold it intact.
SDL_Surface* LoadCachedRaster(const RasterCache& cache, uint64_t key, int width, int height,
                              bool& opaque);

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

    // Queues a raster; its ticket comes back in TakeFinished. Main thread. A prefetch of the same
    // raster still queued is dropped: the request makes it.
    uint64_t Request(const std::string& path, int width, int height);
    // Queues a raster to be made into the cache when the threads have nothing else to do.
    // Main thread. Asking twice for one raster queues it once.
    void Prefetch(const std::string& path, int width, int height);
    // Before the calling thread makes this raster itself: a queued prefetch of it is dropped,
    // and one a thread is making now is waited for (it is then in the cache), so no raster is
    // made twice at once. Main thread.
    void Claim(const std::string& path, int width, int height);
    // Appends the rasters finished since the last call; the caller owns their surfaces.
    void TakeFinished(std::vector<Finished>& out);
    // Requests neither finished nor collected yet.
    int Outstanding() const;
    // Prefetches queued or being made.
    int PrefetchesPending() const;

private:
    struct Job {
        uint64_t ticket = 0;  // 0 for a prefetch
        std::string path;
        int width = 0;
        int height = 0;
        bool Makes(const std::string& otherPath, int otherWidth, int otherHeight) const {
            return width == otherWidth && height == otherHeight && path == otherPath;
        }
    };
    void Run();
    // Drops a queued prefetch of this raster; true when there was one. Under m_Mutex.
    bool DropQueuedPrefetch(const std::string& path, int width, int height);

    const RasterCache& m_Cache;
    // Held while the threads run: see the constructor.
    std::vector<SDL_PixelFormat*> m_Formats;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_PrefetchDone;
    std::deque<Job> m_Jobs;
    std::deque<Job> m_Prefetches;
    Job m_Prefetching;  // the prefetch a thread is making, when m_IsPrefetching
    bool m_IsPrefetching = false;
    std::vector<Finished> m_Finished;
    std::vector<std::thread> m_Threads;
    uint64_t m_NextTicket = 1;
    int m_Outstanding = 0;
    bool m_Stopping = false;
};

}  // namespace Engine
