#include "engine/backend/sdl/RasterWorker.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/backend/sdl/SdlImage.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/Resources.h"

namespace Engine {

namespace {

uint32_t RasteriserVersion() {
    const SDL_version* image = IMG_Linked_Version();
    return kRasterFormatVersion << 24 | static_cast<uint32_t>(image->major) << 16 |
           static_cast<uint32_t>(image->minor) << 8 | image->patch;
}

// Art is read like every other file: a FIFO or a device where an image belongs must not hang the
// worker or fill its memory.
bool ReadFile(const std::string& path, std::string& content) {
    FileText file = ReadBoundedFile(path, Resources::kMaxFileBytes);
    if (!file.ok())
        return false;
    content = std::move(file.text);
    return true;
}

// `surface` (ARGB8888) as cache pixels, and whether every pixel is opaque.
void ReadPixels(SDL_Surface* surface, RasterCache::Raster& raster) {
    raster.width = surface->w;
    raster.height = surface->h;
    raster.pixels.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    raster.opaque = true;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        std::copy(row, row + surface->w,
                  raster.pixels.begin() + static_cast<ptrdiff_t>(y) * surface->w);
        for (int x = 0; x < surface->w && raster.opaque; ++x)
            raster.opaque = (row[x] >> 24) == 0xFF;
    }
}

// A drawing is scaled by one factor to fit the raster, so when its shape does not divide into
// whole pixels the raster's last column or row is covered only in part, and an opaque drawing
// (the background) would come out with a faint edge that lets the clear colour through and
// makes it drawn blended, at full cost, every frame. When every other pixel is opaque, that
// edge takes the pixels next to it: the drawing continues to the raster's edge as it would at
// a size that divides evenly.
void FillPartlyCoveredEdge(SDL_Surface* surface) {
    const int width = surface->w, height = surface->h;
    if (width < 2 || height < 2)
        return;
    const auto row = [surface](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surface->pixels) +
                                           y * surface->pitch);
    };
    const auto opaque = [](uint32_t pixel) { return (pixel >> 24) == 0xFF; };
    for (int y = 0; y + 1 < height; ++y) {
        if (!std::all_of(row(y), row(y) + width - 1, opaque))
            return;  // transparent inside: the drawing means it
    }
    for (int y = 0; y < height; ++y) {
        if (!opaque(row(y)[width - 1]))
            row(y)[width - 1] = row(y)[width - 2];
    }
    if (!std::all_of(row(height - 1), row(height - 1) + width, opaque))
        std::copy(row(height - 2), row(height - 2) + width, row(height - 1));
}

}  // namespace

uint64_t RasterKey(const RasterCache& cache, const std::string& path, int width, int height) {
    std::string content;
    if (!cache.Enabled() || !IsSvgPath(path) || width <= 0 || height <= 0 ||
        !ReadFile(path, content)) {
        return 0;
    }
    return RasterCache::Key(content, width, height, RasteriserVersion());
}

SDL_Surface* LoadCachedRaster(const RasterCache& cache, uint64_t key, int width, int height,
                              bool& opaque) {
    if (key == 0)
        return nullptr;
    // Straight into the surface's pixels: a 32-bit surface has no row padding.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr && surface->pitch == width * 4 &&
        cache.LoadInto(key, width, height, static_cast<uint32_t*>(surface->pixels), opaque)) {
        return surface;
    }
    SDL_FreeSurface(surface);
    return nullptr;
}

SDL_Surface* LoadRaster(const RasterCache& cache, const std::string& path, int width, int height,
                        bool cacheOnly, bool& opaque, bool* rasterised) {
    opaque = false;
    if (rasterised != nullptr)
        *rasterised = false;
    const bool sized = IsSvgPath(path) && width > 0 && height > 0;
    const uint64_t key = RasterKey(cache, path, width, height);
    if (SDL_Surface* cached = LoadCachedRaster(cache, key, width, height, opaque))
        return cached;
    if (cacheOnly)
        return nullptr;
    if (rasterised != nullptr)
        *rasterised = true;
    SDL_Surface* loaded = LoadImageSurface(path, width, height);
    if (loaded == nullptr)
        return nullptr;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr)
        return nullptr;
    if (sized)
        FillPartlyCoveredEdge(surface);
    RasterCache::Raster raster;
    ReadPixels(surface, raster);
    opaque = raster.opaque;
    if (key != 0)
        cache.Store(key, raster);  // a failed write only costs the next start a raster
    return surface;
}

RasterWorker::RasterWorker(const RasterCache& cache, int threads) : m_Cache(cache) {
    // SDL shares one description of each pixel format among the surfaces of that format, made
    // with the first and freed with the last. Threads making and freeing surfaces at once would
    // make and free it over and over, under a spin lock that ThreadSanitizer cannot see into
    // (it reports a race in SDL). Holding the formats a raster passes through (the drawing's
    // and ours) for the worker's life keeps them made once.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        if (SDL_PixelFormat* held = SDL_AllocFormat(format))
            m_Formats.push_back(held);
    }
#ifdef TESSEL_NO_THREADS
    (void)threads;  // no threads to start: Request rasterises at once
#else
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_Threads.emplace_back([this] { Run(); });
#endif
}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Jobs.clear();
        m_Prefetches.clear();
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
    for (const Finished& finished : m_Finished)
        SDL_FreeSurface(finished.surface);
    for (SDL_PixelFormat* held : m_Formats)
        SDL_FreeFormat(held);
}

uint64_t RasterWorker::Request(const std::string& path, int width, int height) {
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ticket = m_NextTicket++;
        ++m_Outstanding;
        DropQueuedPrefetch(path, width, height);
#ifdef TESSEL_NO_THREADS
        // Where there are no threads (the browser build) the raster is made now, on the main
        // thread, and collected like any other.
        Finished finished{ticket, nullptr, false};
        finished.surface = LoadRaster(m_Cache, path, width, height, false, finished.opaque);
        m_Finished.push_back(finished);
        return ticket;
#else
        m_Jobs.push_back({ticket, path, width, height});
#endif
    }
    m_Wake.notify_one();
    return ticket;
}

void RasterWorker::Prefetch(const std::string& path, int width, int height) {
#ifdef TESSEL_NO_THREADS
    (void)path, (void)width, (void)height;  // it would be made on the main thread: not ahead
#else
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto same = [&](const Job& job) { return job.Makes(path, width, height); };
        if ((m_IsPrefetching && same(m_Prefetching)) ||
            std::any_of(m_Prefetches.begin(), m_Prefetches.end(), same)) {
            return;
        }
        m_Prefetches.push_back({0, path, width, height});
    }
    m_Wake.notify_one();
#endif
}

bool RasterWorker::DropQueuedPrefetch(const std::string& path, int width, int height) {
    const auto queued = std::find_if(m_Prefetches.begin(), m_Prefetches.end(), [&](const Job& job) {
        return job.Makes(path, width, height);
    });
    if (queued == m_Prefetches.end())
        return false;
    m_Prefetches.erase(queued);
    return true;
}

void RasterWorker::Claim(const std::string& path, int width, int height) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    DropQueuedPrefetch(path, width, height);
    m_PrefetchDone.wait(
        lock, [&] { return !m_IsPrefetching || !m_Prefetching.Makes(path, width, height); });
}

int RasterWorker::PrefetchesPending() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Prefetches.size()) + (m_IsPrefetching ? 1 : 0);
}

void RasterWorker::TakeFinished(std::vector<Finished>& out) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    out.insert(out.end(), m_Finished.begin(), m_Finished.end());
    m_Outstanding -= static_cast<int>(m_Finished.size());
    m_Finished.clear();
}

int RasterWorker::Outstanding() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Outstanding;
}

void RasterWorker::Run() {
    for (;;) {
        Job job;
        bool prefetch = false;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // A request first; a prefetch only when none is queued and no other thread is
            // prefetching.
            m_Wake.wait(lock, [this] {
                return m_Stopping || !m_Jobs.empty() || (!m_Prefetches.empty() && !m_IsPrefetching);
            });
            if (m_Stopping)
                return;
            if (!m_Jobs.empty()) {
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
            } else {
                job = std::move(m_Prefetches.front());
                m_Prefetches.pop_front();
                m_Prefetching = job;
                m_IsPrefetching = true;
                prefetch = true;
            }
        }
        if (prefetch) {
            // Into the cache, unless an entry of it is there already (its pixels are checked
            // when it is first used); nothing is kept.
            const uint64_t key = RasterKey(m_Cache, job.path, job.width, job.height);
            bool opaque = false;
            if (key != 0 && !m_Cache.Holds(key, job.width, job.height, opaque))
                SDL_FreeSurface(
                    LoadRaster(m_Cache, job.path, job.width, job.height, false, opaque));
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_IsPrefetching = false;
            }
            m_PrefetchDone.notify_all();
            continue;
        }
        Finished finished;
        finished.ticket = job.ticket;
        finished.surface =
            LoadRaster(m_Cache, job.path, job.width, job.height, false, finished.opaque);
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Stopping) {
            SDL_FreeSurface(finished.surface);
            return;
        }
        m_Finished.push_back(finished);
    }
}

}  // namespace Engine
