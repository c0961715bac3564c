#pragma once
// Drawing on an SDL renderer, straight into the window. The game lays out and draws in render
// pixels (its logical size, e.g. 720 wide); the device maps them onto the window's own pixels,
// centred with bars where the shapes differ, so no frame is drawn at another size and scaled.
//
// A frame is recorded into a DrawList between BeginFrame and EndFrame and only then sent to
// SDL: consecutive draws of one texture go as one call, opaque draws go without blending, and
// textures drawn 1:1 use the nearest filter; what an opaque draw over the whole frame hides (the
// clear too) is not sent; on SDL's software renderer, the first part of the frame that has
// stayed the same (the background, the board) is kept drawn in an off-screen layer at the
// window's size and copied, so only what changed is drawn again. A frame whose list and textures
// equal those of the picture on screen is not sent at all (FrameChanged() is false) and the window
// keeps showing it.
//
// SVG art comes from the disk raster cache when it is there (fast enough for the first frame);
// otherwise a requested raster is made on worker threads and becomes a texture at the start of
// a later frame, drawing nothing until then (TextureReady tells), so no frame waits for it. Each
// texture remembers where it came from (file and size, or text and size) so that all of them
// can be made again when the graphics device is lost, under the same ids.

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/RasterWorker.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/StillPrefix.h"

namespace Engine {

class SdlRenderDevice : public RenderDevice {
public:
    // `renderer` must outlive the device; the device destroys every texture it made. Rasters
    // are cached in `rasterCacheFolder` (empty: no disk cache).
    explicit SdlRenderDevice(SDL_Renderer* renderer,
                             std::string rasterCacheFolder = RasterCache::DefaultFolder());
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;
    ~SdlRenderDevice() override;

    // From the disk cache, else rasterised now (and cached).
    TextureId LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    // From the disk cache, else rasterised on a worker thread (at once, as LoadTexture, once
    // SetRastersAtOnce is on). A cached raster is ready at once, but its pixels are read only
    // when a frame first sends a draw of it: art hidden under the loading screen costs no read.
    TextureId RequestTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    // A replayed run (the window's fixed step) makes every raster at once: which frame a raster
    // from a worker thread arrives in depends on the machine's load, and so would the pictures.
    void SetRastersAtOnce(bool atOnce) { m_RastersAtOnce = atOnce; }
    // An SVG at this size, made on a worker thread when nothing the screen waits for is
    // queued, into the disk cache only (none: nothing is done).
    void PrefetchTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureSize GetTextureSize(TextureId texture) const override;
    bool TextureReady(TextureId texture) const override;
    void FreeTexture(TextureId texture) override;
    TextureId RenderText(const std::string& utf8, int pixelSize, TextureId reuse) override;

    void BeginFrame(Color clear) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void SetClipRect(const Rect* rect) override;
    void EndFrame() override;
    Vec2 OutputSize() const override { return m_Logical; }
    float PixelScale() const override { return m_Scale; }

    // The window's drawable size in pixels, and the logical size the game draws in (whole
    // pixels, at least 1x1). Not between BeginFrame and EndFrame.
    void SetWindowPixels(Vec2 pixels);
    void SetLogicalSize(Vec2 size);
    Vec2 LogicalSize() const { return m_Logical; }
    // Where the logical frame lies in the window, in window pixels.
    Rect Letterbox() const { return m_Letterbox; }

    // False after an EndFrame whose picture equals the one last sent: there is nothing new to
    // present.
    bool FrameChanged() const { return m_FrameChanged; }
    // The next frame is sent even if it looks the same (the window was uncovered or resized).
    // The layer is drawn again too: on some platforms an uncovered window's targets lose
    // their pixels.
    void ForceRedraw() {
        m_ForceRedraw = true;
        m_ShownTailValid = false;
        m_StillPrefix.Forget();
    }

    // Off: every frame is drawn whole, never from the layer (a reference to compare with). On
    // by default only on SDL's software renderer, where the copy is cheaper than drawing.
    void SetLayerAllowed(bool allowed) {
        m_LayerAllowed = allowed;
        DropLayer();
    }
    // Sent frames that drew the layer, and sent frames that copied it as it was; of those, the
    // frames that copied and drew only the rectangle that changed since the frame before.
    uint64_t LayerRedraws() const { return m_StillPrefix.Redraws(); }
    uint64_t LayerReuses() const { return m_StillPrefix.Reuses(); }
    uint64_t PartialRepaints() const { return m_PartialRepaints; }

    // Draws the last recorded frame again into the window's back buffer and writes it to `path`
    // as a PNG of the letterboxed area, without presenting. False, with a line on stderr, when
    // it cannot.
    bool SaveScreenshot(const std::string& path);
    // Writes the last recorded frame as sent to SDL (window pixels, the blend and filter each
    // draw gets, each texture's size and opacity) as text, for bench/window's bare replay of
    // the same picture. False, with a line on stderr, when the file cannot be written.
    bool SaveDrawList(const std::string& path) const;
    // The last recorded frame (what the screen shows, or is about to).
    const DrawList& LastFrame() const { return m_List; }

    // Rasters still being made off the main thread.
    int RastersPending() const { return static_cast<int>(m_Pending.size()); }
    // Prefetches not made yet.
    int PrefetchesPending() const { return m_Worker->PrefetchesPending(); }
    // SVG drawings rasterised on the calling (main) thread so far, rather than read from the
    // disk cache or made by a worker: the work that stalls a frame.
    int RastersMadeHere() const { return m_RastersMadeHere; }
    // Turns the rasters finished off the main thread into textures; BeginFrame does it too.
    void CollectRasters();

    // After SDL_RENDER_DEVICE_RESET: every texture is gone; make them all again from their
    // sources, keeping their ids.
    void RecreateTextures();

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        TextureSize size;
        std::string source;  // file path, or the text itself
        int requestedWidth = 0;
        int requestedHeight = 0;
        int textPixels = 0;   // > 0: a text texture of this font size
        bool opaque = false;  // every pixel has alpha 255
        SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
        uint64_t usedInSubmit = 0;  // the submit that last drew it
        bool refusalReported = false;
        uint64_t ticket = 0;  // > 0: being rasterised off the main thread
        // In the disk cache under this key, its pixels not read yet: they are when a frame
        // first sends a draw of it (ReadDeferred). Size and opacity are known meanwhile.
        uint64_t cacheKey = 0;
        bool deferred = false;
        // Drawable: a texture now, or cached pixels read when a frame first sends it.
        bool Usable() const { return texture != nullptr || deferred; }
        uint64_t contents = 0;  // m_Contents when its pixels last changed
    };

    bool MakeTexture(Entry& entry);
    // Reads the pixels of the deferred textures that the commands of m_List from `first` on
    // draw (the ones about to be sent).
    void ReadDeferred(size_t first);
    // Makes the entry's texture from `surface` (freed here).
    bool AdoptSurface(Entry& entry, SDL_Surface* surface, bool opaque);
    void UpdateMapping();
    // The last command of m_List that hides everything before it (an opaque draw over the
    // whole frame), or -1.
    int CoverCommand() const;
    SDL_Rect LetterboxPixels() const;
    // Clears the current target as a frame starts: black bars around the letterbox, the clear
    // colour inside it unless `covered` (an opaque draw hides it).
    void ClearFrame(bool covered);
    // The off-screen layer at the window's size, made when first needed. False when the
    // renderer has no targets: frames are then drawn whole.
    bool MakeLayer();
    // What StillPrefix says of m_List, whose frame starts at command `first`.
    StillPrefix::Decision NextLayer(int first);
    void DropLayer();
    // Sends m_List to the renderer's back buffer, from its cover command on when it has one.
    void Submit();
    // A command drawn after the layer: what it draws (its texture's pixels, vertices, clip)
    // as one key, and the window pixels it can touch.
    struct TailCommand {
        uint64_t key = 0;
        SDL_Rect bounds{};
        bool drawnWhole = false;  // never cut at the changed rectangle's edge
    };
    // The commands of m_List from `from` on, as TailCommands into `out`.
    void TailOf(size_t from, std::vector<TailCommand>& out);
    // The rectangle of window pixels where m_Tail draws otherwise than m_ShownTail (empty when
    // nothing differs). Always true.
    bool ChangedRect(SDL_Rect& changed) const;
    void SubmitCommand(const DrawList::Command& command);
    SDL_Rect ToWindow(const Rect& rect) const;
    // The command's vertices in window pixels into `out`; the quads of a 1:1 command snapped to
    // whole pixels at exactly the size of their texture (`texture`).
    void WindowVertices(const DrawList::Command& command, TextureSize texture,
                        std::vector<SDL_Vertex>& out) const;

    SDL_Renderer* m_Renderer;
    RasterCache m_Cache;
    std::unique_ptr<RasterWorker> m_Worker;
    bool m_RastersAtOnce = false;
    int m_RastersMadeHere = 0;
    std::unordered_map<uint64_t, TextureId> m_Pending;  // worker ticket -> texture
    std::vector<RasterWorker::Finished> m_Finished;     // reused
    std::unique_ptr<SdlText> m_Text;
    std::unordered_map<TextureId, Entry> m_Textures;
    TextureId m_NextId = 1;
    DrawList m_List;
    std::vector<SDL_Vertex> m_Vertices;  // reused so that drawing allocates nothing per frame
    Vec2 m_WindowPixels{1.f, 1.f};
    Vec2 m_Logical{1.f, 1.f};
    Rect m_Letterbox{0.f, 0.f, 1.f, 1.f};
    float m_Scale = 1.f;  // window pixels per logical pixel
    // What the screen shows: the signature of the list sent last and the texture contents then.
    uint64_t m_ShownSignature = 0;
    uint64_t m_ShownContents = 0;
    uint64_t m_Contents = 1;  // bumped whenever a texture's pixels change under a kept id
    uint64_t m_Submits = 0;
    bool m_HasShown = false;
    bool m_ForceRedraw = true;
    bool m_FrameChanged = true;
    bool m_FillRefusalReported = false;
    bool m_Software = false;  // SDL's software renderer
    // The window's own pixel format, for the layer and opaque art, on SDL's software renderer;
    // unknown elsewhere (ARGB then).
    Uint32 m_CopyFormat = SDL_PIXELFORMAT_UNKNOWN;
    // The frame's unchanging first part, drawn once at the window's size (see StillPrefix).
    StillPrefix m_StillPrefix;
    SDL_Texture* m_Layer = nullptr;
    std::vector<uint64_t> m_LayerKeys;  // reused
    // What the window shows after the layer (valid while the last frame sent came from the
    // layer), this frame's, and the vertices worked on; all reused.
    std::vector<TailCommand> m_ShownTail;
    std::vector<TailCommand> m_Tail;
    std::vector<SDL_Vertex> m_TailVertices;
    bool m_ShownTailValid = false;
    uint64_t m_PartialRepaints = 0;
    SDL_Rect m_Outer{};  // while set, every command is cut to it
    bool m_HasOuter = false;
    bool m_LayerRefused = false;
    bool m_LayerAllowed = false;  // on SDL's software renderer unless SetLayerAllowed says
};

}  // namespace Engine
