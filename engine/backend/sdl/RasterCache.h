#pragma once
// Rasterised art kept on disk between runs, so that a start with a warm cache reads pixels
// instead of rasterising SVG drawings. An entry is keyed by a hash of the drawing's file
// content, the pixel size and the rasteriser's version, so an edited drawing, another window
// size or a newer rasteriser never gets a stale picture. Each entry is one file holding a header
// (magic, key, size, opacity, a checksum of the pixels) and the pixels; one that is short,
// damaged or for another key is ignored, and the caller rasterises and stores it again. Writes
// go to a temporary file renamed into place, so a crash mid-write leaves no half entry. Free of
// SDL: pixels are 32-bit ARGB words. Safe to use from several threads at once (each call only
// touches its own entry's files).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class RasterCache {
public:
    struct Raster {
        int width = 0;
        int height = 0;
        bool opaque = false;
        std::vector<uint32_t> pixels;  // ARGB, row by row, width * height
    };
    // Entries above this total size are trimmed, oldest first, when a cache is opened.
    static constexpr uint64_t kMaxBytes = 96ull << 20;

    // `folder` is created when missing; empty: a cache that keeps nothing.
    explicit RasterCache(std::string folder);

    // $XDG_CACHE_HOME/Tessel/rasters, else ~/.cache/Tessel/rasters; empty when neither is known.
    static std::string DefaultFolder();
    static uint64_t Key(std::string_view fileContent, int width, int height,
                        uint32_t rasteriserVersion);

    bool Enabled() const { return !m_Folder.empty(); }
    // False, leaving `raster` unspecified, when the entry is missing or not to be trusted.
    bool Load(uint64_t key, int width, int height, Raster& raster) const;
    // Whether the cache has an entry for `key` of this size, and its opacity, from the entry's
    // header alone (its pixels are checked only when loaded).
    bool Holds(uint64_t key, int width, int height, bool& opaque) const;
    // As Load, into `pixels` (width * height words, row by row) with no copy in between.
    bool LoadInto(uint64_t key, int width, int height, uint32_t* pixels, bool& opaque) const;
    // False when the entry could not be written (the cache carries on without it).
    bool Store(uint64_t key, const Raster& raster) const;
    std::string EntryPath(uint64_t key) const;

private:
    void Trim() const;

    std::string m_Folder;
};

}  // namespace Engine
