/*
 * Turns a drawing's bytes, pixel size and rasteriser version into a 64-bit key, and keeps the
 * pixels for that key in one file: a fixed header, then raw words. A caller computes the key,
 * tries a lookup, and after a miss rasterises and stores under the same key. Loading and probing
 * share one header check, so they agree on what matches, but only loading verifies the pixels. The
 * sole state is the folder name, settled in the constructor; when it is empty, lookups and stores
 * return false.
 */
#include "engine/backend/sdl/RasterCache.h"
#include "engine/core/LogSink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>

namespace Engine {

namespace {

constexpr char kMagic[8] = {'T', 'S', 'L', 'R', 'A', 'S', 'T', '1'};
// Bounds the allocation in Load: 16384 x 16384 words of 4 bytes is 1 GiB.
constexpr uint32_t kMaxSide = 16384;

// Written and read as raw bytes, so field order and sizes are the file format. `reserved` puts
// `checksum` at offset 32 with no hidden padding, 40 bytes in all.
struct Header {
    char magic[8];
    uint64_t key;
    uint32_t width;
    uint32_t height;
    uint32_t opaque;
    uint32_t reserved;
    uint64_t checksum;
};

// Order-dependent, as the running hash feeds every step. Key and Checksum both build on it, so
// changing it makes existing entries unusable.
uint64_t Mix(uint64_t hash, uint64_t word) {
    hash ^= word + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash *= 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 33);
}

// Takes pixels in pairs: five give two pairs, then the last alone, then the count. The count
// separates a lone pixel p from the pair (0, p), which form the same word.
uint64_t Checksum(const uint32_t* pixels, size_t count) {
    uint64_t hash = 0xCBF29CE484222325ull;
    size_t i = 0;
    for (; i + 1 < count; i += 2)
        hash = Mix(hash, static_cast<uint64_t>(pixels[i]) << 32 | pixels[i + 1]);
    if (i < count)
        hash = Mix(hash, pixels[i]);
    return Mix(hash, count);
}

}  // namespace

RasterCache::RasterCache(std::string folder) : m_Folder(std::move(folder)) {
    if (m_Folder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    if (ec || !std::filesystem::is_directory(m_Folder, ec)) {
        Engine::LogWarning(
            fmt::format("the raster cache folder {} cannot be used; rasterising every start",
                        m_Folder.c_str()));
        // An empty folder is what Enabled() tests, so this switches the cache off for good.
        m_Folder.clear();
        return;
    }
    // Trimming happens only here; Store does not check the total, so a run may exceed the limit
    // until the next opening.
    Trim();
}

std::string RasterCache::DefaultFolder() {
    // A relative XDG_CACHE_HOME is passed over in favour of HOME.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/Tessel/rasters";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/.cache/Tessel/rasters";
    return {};
}

uint64_t RasterCache::Key(std::string_view fileContent, int width, int height,
                          uint32_t rasteriserVersion) {
    uint64_t hash = 0x84222325CBF29CE4ull;
    size_t i = 0;
    for (; i + 8 <= fileContent.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, fileContent.data() + i, 8);
        hash = Mix(hash, word);
    }
    // The zero-padded tail holds the last 0 to 7 bytes: 11 bytes make one full word and a tail of
    // 3. Mixing in the size afterwards tells real trailing zeros from padding.
    uint64_t tail = 0;
    if (i < fileContent.size())
        std::memcpy(&tail, fileContent.data() + i, fileContent.size() - i);
    hash = Mix(hash, tail);
    hash = Mix(hash, fileContent.size());
    // Width fills the upper half, so 200x100 and 100x200 differ. The inner casts keep a negative
    // height from sign-extending over the width.
    hash = Mix(hash, static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 |
                         static_cast<uint32_t>(height));
    return Mix(hash, rasteriserVersion);
}

std::string RasterCache::EntryPath(uint64_t key) const {
    return fmt::format("{}/{:016x}.raster", m_Folder, key);
}

bool RasterCache::Load(uint64_t key, int width, int height, Raster& raster) const {
    if (!Enabled() || width <= 0 || height <= 0 || width > int(kMaxSide) || height > int(kMaxSide))
        return false;
    raster.width = width;
    raster.height = height;
    raster.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return LoadInto(key, width, height, raster.pixels.data(), raster.opaque);
}

namespace {

// Opens the entry and reads its header; false unless it is one for `key` at this size.
bool OpenEntry(const std::string& path, uint64_t key, int width, int height, std::ifstream& file,
               Header& header) {
    if (width <= 0 || height <= 0)
        return false;
    file.open(path, std::ios::binary);
    if (!file || !file.read(reinterpret_cast<char*>(&header), sizeof header))
        return false;
    // On success the stream stands just past the header, where LoadInto goes on reading pixels.
    return std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.key == key &&
           header.width == static_cast<uint32_t>(width) &&
           header.height == static_cast<uint32_t>(height);
}

}  // namespace

bool RasterCache::Holds(uint64_t key, int width, int height, bool& opaque) const {
    std::ifstream file;
    Header header{};
    if (!Enabled() || !OpenEntry(EntryPath(key), key, width, height, file, header))
        return false;
    opaque = header.opaque != 0;
    return true;
}

// `pixels` and `opaque` may already be overwritten when this returns false, so use them only after
// true.
bool RasterCache::LoadInto(uint64_t key, int width, int height, uint32_t* pixels,
                           bool& opaque) const {
    std::ifstream file;
    Header header{};
    if (!Enabled() || !OpenEntry(EntryPath(key), key, width, height, file, header))
        return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!file.read(reinterpret_cast<char*>(pixels),
                   static_cast<std::streamsize>(count * sizeof(uint32_t)))) {
        return false;
    }
    if (file.peek() != std::char_traits<char>::eof())
        return false;  // longer than its header says: not ours
    opaque = header.opaque != 0;
    return Checksum(pixels, count) == header.checksum;
}

bool RasterCache::Store(uint64_t key, const Raster& raster) const {
    if (!Enabled() || raster.width <= 0 || raster.height <= 0 ||
        raster.pixels.size() != static_cast<size_t>(raster.width) * raster.height) {
        return false;
    }
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.key = key;
    header.width = static_cast<uint32_t>(raster.width);
    header.height = static_cast<uint32_t>(raster.height);
    header.opaque = raster.opaque ? 1u : 0u;
    header.checksum = Checksum(raster.pixels.data(), raster.pixels.size());
    const std::string path = EntryPath(key);
    // A name of its own per writer, so two threads or two runs never write into one file.
    const std::string temporary =
        fmt::format("{}.{}.tmp", path, std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        // This block closes the file before the rename below.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(&header), sizeof header);
        file.write(reinterpret_cast<const char*>(raster.pixels.data()),
                   static_cast<std::streamsize>(raster.pixels.size() * sizeof(uint32_t)));
        // Flushing brings out errors still hidden by buffering, such as a full disk; a failure of
        // either write above also shows here, since the stream stays failed.
        if (!file.flush()) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    // Both names are in one folder, so the rename replaces an older entry in one step and readers
    // never meet a partly written one.
    std::filesystem::rename(temporary, path, ec);
    if (ec)
        std::filesystem::remove(temporary, ec);
    return !ec;
}

void RasterCache::Trim() const {
    struct Entry {
        std::filesystem::path path;
        std::filesystem::file_time_type written;
        uint64_t bytes;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(m_Folder, ec)) {
        std::error_code itemError;
        if (!item.is_regular_file(itemError))
            continue;
        const uint64_t bytes = item.file_size(itemError);
        // On error the size is the type's largest value, which would wrap `total`.
        if (itemError)
            continue;
        entries.push_back({item.path(), item.last_write_time(itemError), bytes});
        total += bytes;
    }
    if (total <= kMaxBytes)
        return;
    // Ordered by write time; loading does not renew it, so a much-used old entry still goes first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.written < b.written; });
    // With files of 40, 50 and 30 MiB, oldest first, the total of 120 exceeds 96; removing the
    // first leaves 80 and the loop stops.
    for (const Entry& entry : entries) {
        if (total <= kMaxBytes)
            break;
        std::filesystem::remove(entry.path, ec);
        total -= entry.bytes;
    }
}

}  // namespace Engine
