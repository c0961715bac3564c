// Rasters of the game's art: the disk cache (keyed by content, size and rasteriser, never
// trusting a damaged entry), opaque art kept opaque at any size, and the render device's
// rasterising off the main thread, with the pixels turned into a texture on the calling thread.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/RasterWorker.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "tests/support/ResourceRoot.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

// Checks how drawings become pixels, from the disk cache up to the render device. LoadRaster is
// first called on its own; its fifth argument chooses between reading the cache only, with null on
// a miss, and drawing and storing what is missing. The device tests share a fixture with a
// software renderer and an empty cache folder, and tell cache reads from fresh drawing by the
// RastersMadeHere count. Work given to the worker thread is polled with a spin limit, and the
// test's own thread collects requested textures. kQuad splits four corners into the triangles
// 0-1-2 and 0-2-3.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

std::string Art(const char* name) {
    return std::string(Tessel::Testing::SHIPPED_RESOURCES) + "/art/" + name;
}

// The one entry file a cache folder holds.
std::filesystem::path OnlyEntry(const std::filesystem::path& folder) {
    std::filesystem::path found;
    int count = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        found = item.path();
        ++count;
    }
    // A non-fatal check, because a fatal gtest assertion needs a function that returns void. An
    // empty folder gives an empty path.
    EXPECT_EQ(count, 1) << "entries in " << folder;
    return found;
}

// Needs a surface of 32-bit pixels. pitch is the row length in bytes, padding included, so
// dividing by 4 turns it into pixels: with a pitch of 160, (20, 20) is index 20 * 160 / 4 + 20 =
// 820.
uint32_t PixelAt(SDL_Surface* surface, int x, int y) {
    return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
}

}  // namespace

TEST(RasterCache, TheKeyFollowsTheDrawingsContentItsSizeAndTheRasteriser) {
    const uint64_t key = RasterCache::Key("<svg a/>", 64, 32, 1);
    EXPECT_EQ(RasterCache::Key("<svg a/>", 64, 32, 1), key);
    EXPECT_NE(RasterCache::Key("<svg b/>", 64, 32, 1), key) << "an edited drawing";
    EXPECT_NE(RasterCache::Key("<svg a/>", 32, 64, 1), key) << "another size";
    EXPECT_NE(RasterCache::Key("<svg a/>", 64, 32, 2), key) << "a newer rasteriser";
    EXPECT_NE(RasterCache::Key("<svg a/> ", 64, 32, 1), key) << "one byte longer";
}

TEST(RasterCache, AnEntryComesBackAsStoredAndADamagedOneIsIgnoredAndRewritten) {
    Tessel::Testing::TempDir dir;
    const RasterCache cache(dir.Path().string());
    const std::string path = Art("cell_empty.svg");
    bool opaque = true;
    EXPECT_EQ(LoadRaster(cache, path, 40, 40, true, opaque), nullptr) << "nothing cached yet";

    SDL_Surface* drawn = LoadRaster(cache, path, 40, 40, false, opaque);
    ASSERT_NE(drawn, nullptr) << SDL_GetError();
    const std::filesystem::path entry = OnlyEntry(dir.Path());
    // Taken while the entry is intact: it gives the damages their offsets and is the size that a
    // rewritten entry must have again.
    const auto entryBytes = std::filesystem::file_size(entry);
    SDL_Surface* cached = LoadRaster(cache, path, 40, 40, true, opaque);
    ASSERT_NE(cached, nullptr) << "the drawn raster was stored";
    for (const auto& [x, y] : {std::pair{0, 0}, {20, 20}, {39, 7}})
        EXPECT_EQ(PixelAt(cached, x, y), PixelAt(drawn, x, y)) << x << "," << y;
    SDL_FreeSurface(cached);
    EXPECT_EQ(LoadRaster(cache, path, 41, 40, true, opaque), nullptr) << "another size";

    struct Damage {
        const char* what;
        void (*apply)(const std::filesystem::path&, uintmax_t bytes);
    };
    const Damage damages[] = {
        {"cut short", [](const std::filesystem::path& p,
                         uintmax_t bytes) { std::filesystem::resize_file(p, bytes / 2); }},
        {"a pixel flipped",
         [](const std::filesystem::path& p, uintmax_t bytes) {
             std::fstream file(p, std::ios::in | std::ios::out | std::ios::binary);
             // The ninth byte from the end. The file keeps its length, so only a check of the
             // contents can notice this damage.
             const auto at = static_cast<std::streamoff>(bytes - 9);
             file.seekg(at);
             const char byte = static_cast<char>(file.get());
             // get has moved the position on by one, and a file stream needs a seek between
             // reading and writing; without it the byte would not go back to the same place.
             file.seekp(at);
             file.put(static_cast<char>(~byte));
         }},
        {"grown", [](const std::filesystem::path& p,
                     uintmax_t) { std::ofstream(p, std::ios::binary | std::ios::app) << "more"; }},
        {"not a raster at all",
         [](const std::filesystem::path& p, uintmax_t) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << "<html>";
         }},
    };
    for (const Damage& damage : damages) {
        // The redraw later in each pass restores the entry, so every damage starts from a good
        // file and not from the previous damage.
        damage.apply(entry, entryBytes);
        EXPECT_EQ(LoadRaster(cache, path, 40, 40, true, opaque), nullptr)
            << damage.what << ": trusted";
        SDL_Surface* again = LoadRaster(cache, path, 40, 40, false, opaque);
        ASSERT_NE(again, nullptr) << damage.what;
        EXPECT_EQ(PixelAt(again, 20, 20), PixelAt(drawn, 20, 20)) << damage.what;
        SDL_FreeSurface(again);
        EXPECT_EQ(std::filesystem::file_size(entry), entryBytes)
            << damage.what << ": not rewritten";
    }
    SDL_FreeSurface(drawn);
}

TEST(RasterCache, AnOpaqueDrawingStaysOpaqueAtASizeItsShapeDoesNotDivideInto) {
    const RasterCache noCache("");
    struct Case {
        const char* art;
        int width, height;
        bool opaque;
    };
    const Case cases[] = {
        // The background at the default window (448x972): scaled to 449 wide, it covers 972.8
        // of the 973 rows, and its last row let the clear colour through.
        {"background.svg", 449, 973, true},
        {"background.svg", 720, 1560, true},
        {"cell_empty.svg", 45, 45, false},  // rounded corners
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if LoadRaster
        // sets it.
        bool opaque = !c.opaque;
        SDL_Surface* raster = LoadRaster(noCache, Art(c.art), c.width, c.height, false, opaque);
        ASSERT_NE(raster, nullptr) << c.art << ": " << SDL_GetError();
        EXPECT_EQ(opaque, c.opaque) << c.art << " at " << c.width << "x" << c.height;
        if (c.opaque) {
            EXPECT_EQ(PixelAt(raster, c.width / 2, c.height - 1),
                      PixelAt(raster, c.width / 2, c.height - 2))
                << c.art << ": the last row continues the drawing";
        } else {
            EXPECT_EQ(PixelAt(raster, 0, 0) >> 24, 0u) << c.art << ": a corner stays clear";
        }
        SDL_FreeSurface(raster);
    }
}

// A render device on SDL's software renderer into a memory surface, its disk cache in a
// temporary folder.
class SdlRenderDeviceRasters : public ::testing::Test {
protected:
    // window is declared before renderer and so is set first, which the renderer's initialiser
    // relies on; swapping the fields would hand it an unset pointer. If either step fails,
    // renderer is null and SetUp fails the test before its body runs.
    SdlRenderDeviceRasters()
        : window(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(window != nullptr ? SDL_CreateSoftwareRenderer(window) : nullptr) {}
    // The renderer goes first because it draws into the surface. A test's device is local to its
    // body and is gone before this runs.
    ~SdlRenderDeviceRasters() override {
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(window);
    }
    void SetUp() override { ASSERT_NE(renderer, nullptr) << SDL_GetError(); }

    Tessel::Testing::TempDir dir;
    SDL_Surface* window;
    SDL_Renderer* renderer;
};

TEST_F(SdlRenderDeviceRasters, ARequestedDrawingIsMadeOffTheMainThreadAndACachedOneAtOnce) {
    SdlRenderDevice device(renderer, dir.Path().string());
    const TextureId texture = device.RequestTexture(Art("background.svg"), 90, 195);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(device.GetTextureSize(texture).width, 90) << "known before it is made";
    EXPECT_EQ(device.GetTextureSize(texture).height, 195);
    // The worker finishes when it does: the device collects on this thread.
    for (int spins = 0; !device.TextureReady(texture) && spins < 20'000'000; ++spins) {
        // Rasters finished by the worker turn into textures here, on the thread that uses the
        // renderer, so the loop has to keep calling it. The spin limit makes a stuck worker fail
        // the assertion below instead of hanging the test.
        device.CollectRasters();
        std::this_thread::yield();
    }
    ASSERT_TRUE(device.TextureReady(texture));
    EXPECT_EQ(device.RastersPending(), 0);

    const TextureId again = device.RequestTexture(Art("background.svg"), 90, 195);
    EXPECT_TRUE(device.TextureReady(again)) << "from the disk cache, in the same call";
    EXPECT_EQ(device.RequestTexture(Art("missing.svg"), 10, 10), 0u);
    const TextureId now = device.LoadTexture(Art("cell_empty.svg"), 30, 30);
    EXPECT_TRUE(device.TextureReady(now)) << "loaded, not requested: made in the call";

    // Freed while it is being made: nothing is left behind when it arrives.
    const TextureId dropped = device.RequestTexture(Art("logo.svg"), 50, 20);
    // This drawing is not in the cache yet, so it was handed to the worker; the pending count must
    // fall to 0 at the free itself, with no collect in between.
    device.FreeTexture(dropped);
    EXPECT_EQ(device.RastersPending(), 0);
}

TEST_F(SdlRenderDeviceRasters, APrefetchedDrawingIsReadFromTheCacheWhenFirstLoaded) {
    {
        SdlRenderDevice device(renderer, dir.Path().string());
        device.PrefetchTexture(Art("ui/panel.svg"), 0, 10);
        device.PrefetchTexture(Art("logo.png"), 10, 10);
        EXPECT_EQ(device.PrefetchesPending(), 0) << "only SVG drawings at a size are made ahead";
        device.PrefetchTexture(Art("ui/panel.svg"), 120, 140);
        // No CollectRasters here: a prefetch ends as a cache entry, not a texture, so the pending
        // count falls without help from this thread.
        for (int spins = 0; device.PrefetchesPending() > 0 && spins < 20'000'000; ++spins)
            std::this_thread::yield();
        ASSERT_EQ(device.PrefetchesPending(), 0);

        const TextureId readied = device.LoadTexture(Art("ui/panel.svg"), 120, 140);
        EXPECT_TRUE(device.TextureReady(readied));
        EXPECT_EQ(device.RastersMadeHere(), 0) << "read from the cache";
        device.LoadTexture(Art("ui/panel.svg"), 121, 141);
        EXPECT_EQ(device.RastersMadeHere(), 1) << "a size not made ahead";
    }
    {
        SdlRenderDevice uncached(renderer, "");
        uncached.PrefetchTexture(Art("ui/panel.svg"), 120, 140);
        EXPECT_EQ(uncached.PrefetchesPending(), 0) << "without a cache there is nowhere to keep it";
    }
}

TEST_F(SdlRenderDeviceRasters, ACachedRasterIsReadOnlyWhenAFrameFirstSendsADrawOfIt) {
    // Both in the cache, as after an earlier start.
    {
        // Scoped so that only the disk entries survive it: the device below starts with no
        // textures in memory.
        SdlRenderDevice earlier(renderer, dir.Path().string());
        earlier.LoadTexture(Art("background.svg"), 64, 139);
        earlier.LoadTexture(Art("cell_empty.svg"), 16, 16);
    }
    SdlRenderDevice device(renderer, dir.Path().string());
    device.SetWindowPixels({64.f, 64.f});
    device.SetLogicalSize({64.f, 64.f});
    const TextureId cell = device.RequestTexture(Art("cell_empty.svg"), 16, 16);
    const TextureId cover = device.RequestTexture(Art("background.svg"), 64, 139);
    EXPECT_TRUE(device.TextureReady(cell) && device.TextureReady(cover)) << "ready at once";
    EXPECT_EQ(device.GetTextureSize(cover).height, 139);
    // Their pixels are read when first sent, not before: with the cache emptied now, what is
    // sent is made from its drawing then (still drawn, only later), and what is not, never.
    for (const auto& item : std::filesystem::directory_iterator(dir.Path()))
        std::filesystem::remove(item.path());

    const auto quad = [&](TextureId texture, float size) {
        const Vertex corners[4] = {{{0.f, 0.f}, Color::White(), {0.f, 0.f}},
                                   {{size, 0.f}, Color::White(), {1.f, 0.f}},
                                   {{size, size}, Color::White(), {1.f, 1.f}},
                                   {{0.f, size}, Color::White(), {0.f, 1.f}}};
        device.DrawGeometry(texture, corners, 4, kQuad, 6);
    };
    device.BeginFrame(Color::Black());
    // The 16-unit quad lies inside the 64-unit cover drawn after it. Whether it is hidden is known
    // only once the cover has arrived, which is why the count is checked after EndFrame.
    quad(cell, 16.f);   // hidden by the opaque cover
    quad(cover, 64.f);  // the loading screen over the game
    device.EndFrame();
    EXPECT_EQ(device.RastersMadeHere(), 1) << "the cover, which was sent";
    // The mask drops alpha. The frame was cleared to black, so any colour at the centre, which is
    // outside the 16-unit cell, comes from the cover.
    EXPECT_NE(PixelAt(window, 32, 32) & 0xFFFFFFu, 0u) << "the cover is drawn";

    device.BeginFrame(Color::Black());
    quad(cell, 16.f);
    device.EndFrame();
    // The count adds up over both frames: one for the cover and now one for the cell, which
    // nothing hides this time.
    EXPECT_EQ(device.RastersMadeHere(), 2) << "the cell, once a frame sent it";
}
