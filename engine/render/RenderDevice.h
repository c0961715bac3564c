#pragma once
// Drawing, as the render system asks the backend for it: textures, textured triangles in render
// pixels (origin top-left, y down), a clip rectangle and text rasterisation. The SDL backend maps
// DrawGeometry onto SDL_RenderGeometry; the null device draws nothing but keeps a record of the
// last frame's draws for tests.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTypes.h"

namespace Engine {

class RenderDevice {
public:
    RenderDevice() : m_Serial(NextSerial()) {}
    virtual ~RenderDevice() = default;

    // False for a device that shows nothing and keeps no record: the render pass then skips
    // building geometry altogether.
    virtual bool DrawsAnything() const { return true; }

    // Unique for the process's lifetime, unlike the device's address: caches of texture ids
    // (sprites, texts) compare serials so that a new device at a reused address never sees ids
    // that belong to a destroyed one.
    uint64_t Serial() const { return m_Serial; }

    // Loads an image file at the given pixel size (SVG is rasterised at that size; other formats
    // load at their own size and are scaled when drawn). Returns 0 when the file cannot be read.
    virtual TextureId LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) = 0;
    // As LoadTexture, but the texture may be made off the main thread and become ready at the
    // start of a later frame (TextureReady); it draws nothing until then. For rasters that can
    // wait: while the game starts behind its loading screen, or with a stand-in to draw.
    virtual TextureId RequestTexture(const std::string& path, int pixelWidth, int pixelHeight) {
        return LoadTexture(path, pixelWidth, pixelHeight);
    }
    // Readies a raster of art the scene holds but does not draw yet (a popup not opened so
    // far), so that a LoadTexture or RequestTexture of it later is quick, without keeping
    // anything in memory meanwhile. Work the screen waits for comes first. By default nothing
    // is done; the SDL device makes the raster off the main thread into its disk cache.
    virtual void PrefetchTexture(const std::string& path, int pixelWidth, int pixelHeight) {
        (void)path, (void)pixelWidth, (void)pixelHeight;
    }
    virtual TextureSize GetTextureSize(TextureId texture) const = 0;
    // False while a texture LoadTexture returned is still being made (off the main thread); it
    // draws nothing until then. Its size is known from the start.
    virtual bool TextureReady(TextureId texture) const {
        (void)texture;
        return true;
    }
    virtual void FreeTexture(TextureId texture) = 0;

    // Rasterises white text at `pixelSize`; the caller tints it with vertex colours. `reuse`, if
    // not 0, is a texture this call may free or replace. Returns 0 for empty text.
    virtual TextureId RenderText(const std::string& utf8, int pixelSize, TextureId reuse) = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Draws indexed triangles; texture 0 draws untextured.
    virtual void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    // Restricts drawing to a rectangle in render pixels; null clears the restriction.
    virtual void SetClipRect(const Rect* rect) = 0;
    virtual void EndFrame() = 0;

    // The render resolution in pixels: the logical size everything is laid out and drawn in.
    virtual Vec2 OutputSize() const = 0;
    // Screen pixels per render pixel where the device shows the frame scaled (a window of
    // another size than the render resolution). Rasters made at drawn size multiply by it.
    virtual float PixelScale() const { return 1.f; }

    // Frames the render pass has drawn on this device; it counts one before each BeginFrame.
    // Rasters note when they were last drawn by it, so that unused ones can be freed.
    uint64_t FrameNumber() const { return m_Frames; }
    void CountFrame() { ++m_Frames; }

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    uint64_t m_Serial;
    uint64_t m_Frames = 0;
};

// Draws nothing. Hands out texture ids, remembers sizes, estimates text sizes, and records the
// last frame's draws (up to kMaxRecordedDraws) without allocating per frame, and every image
// load and prefetch asked of it.
class NullRenderDevice : public RenderDevice {
public:
    struct ImageRequest {
        std::string path;
        int width = 0;
        int height = 0;
        uint64_t frame = 0;    // FrameNumber() when asked
        bool mayWait = false;  // asked by RequestTexture: a real device may make it later
    };
    struct DrawRecord {
        TextureId texture = 0;
        Rect bounds;  // of the vertices, render pixels
        Color color;  // of the first vertex
        int vertexCount = 0;
    };
    static constexpr int kMaxRecordedDraws = 4096;

    explicit NullRenderDevice(Vec2 outputSize = {720.f, 1560.f}) : m_OutputSize(outputSize) {}

    TextureId LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureId RequestTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    void PrefetchTexture(const std::string& path, int pixelWidth, int pixelHeight) override {
        m_Prefetches.push_back({path, pixelWidth, pixelHeight, FrameNumber()});
    }
    TextureSize GetTextureSize(TextureId texture) const override;
    void FreeTexture(TextureId texture) override { m_Sizes.erase(texture); }
    TextureId RenderText(const std::string& utf8, int pixelSize, TextureId reuse) override;
    void BeginFrame(Color clear) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void SetClipRect(const Rect* rect) override { m_List.SetClip(rect); }
    void EndFrame() override {}
    Vec2 OutputSize() const override { return m_OutputSize; }
    void SetOutputSize(Vec2 size) { m_OutputSize = size; }
    // How wide and tall a line of text is drawn; without one, 0.55 of the size per byte by
    // 1.2 of the size. Layout tests give it a real font's measures.
    using TextMeasure = std::function<TextureSize(const std::string& utf8, int pixelSize)>;
    void SetTextMeasure(TextMeasure measure) { m_TextMeasure = std::move(measure); }
    // As a window of another size than the render resolution would report.
    float PixelScale() const override { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    // Textures made by LoadTexture so far, freed or not.
    int TexturesLoaded() const { return m_TexturesLoaded; }
    // Every LoadTexture (and RequestTexture) of a file that exists, and every PrefetchTexture,
    // in call order.
    const std::vector<ImageRequest>& Loads() const { return m_Loads; }
    const std::vector<ImageRequest>& Prefetches() const { return m_Prefetches; }

    // With recording off the device is a pure sink and the render pass is skipped (a headless
    // game run, where nobody looks); tests keep it on to read what was drawn.
    void SetRecording(bool recording) { m_Recording = recording; }
    bool DrawsAnything() const override { return m_Recording; }

    int DrawCount() const { return m_DrawCount; }
    const DrawRecord& Draw(int index) const { return m_Draws[static_cast<size_t>(index)]; }
    Color ClearColor() const { return m_Clear; }
    // The last frame as a window device records it (its Signature() tells equal frames).
    const DrawList& LastFrame() const { return m_List; }
    // Path a texture was loaded from ("" for text or unknown ids).
    const std::string& TexturePath(TextureId texture) const;

private:
    Vec2 m_OutputSize;
    float m_PixelScale = 1.f;
    TextMeasure m_TextMeasure;
    int m_TexturesLoaded = 0;
    TextureId m_NextId = 1;
    std::unordered_map<TextureId, TextureSize> m_Sizes;
    std::unordered_map<TextureId, std::string> m_Paths;
    std::vector<ImageRequest> m_Loads;
    std::vector<ImageRequest> m_Prefetches;
    std::array<DrawRecord, kMaxRecordedDraws> m_Draws{};
    DrawList m_List;
    int m_DrawCount = 0;
    Color m_Clear;
    bool m_Recording = true;
};

}  // namespace Engine
