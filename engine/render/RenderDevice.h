#pragma once
// Drawing, as the render system asks the backend for it: textures, textured triangles in render
// pixels (origin top-left, y down), a clip rectangle and text rasterisation. The SDL backend maps
// DrawGeometry onto SDL_RenderGeometry; the null device draws nothing but keeps a record of the
// last frame's draws for tests.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

namespace Engine {

using TextureId = uint32_t;  // 0: none

struct TextureSize {
    int width = 0;
    int height = 0;
};

struct Vertex {
    Vec2 position;  // render pixels, origin top-left, y down
    Color color;    // multiplies the texture (or is the fill when untextured)
    Vec2 uv;        // 0..1 across the texture
};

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
    virtual TextureSize GetTextureSize(TextureId texture) const = 0;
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

    // The render resolution in pixels.
    virtual Vec2 OutputSize() const = 0;

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    uint64_t m_Serial;
};

// Draws nothing. Hands out texture ids, remembers sizes, estimates text sizes, and records the
// last frame's draws (up to kMaxRecordedDraws) without allocating per frame.
class NullRenderDevice : public RenderDevice {
public:
    struct DrawRecord {
        TextureId texture = 0;
        Rect bounds;  // of the vertices, render pixels
        Color color;  // of the first vertex
        int vertexCount = 0;
    };
    static constexpr int kMaxRecordedDraws = 4096;

    explicit NullRenderDevice(Vec2 outputSize = {720.f, 1560.f}) : m_OutputSize(outputSize) {}

    TextureId LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureSize GetTextureSize(TextureId texture) const override;
    void FreeTexture(TextureId texture) override { m_Sizes.erase(texture); }
    TextureId RenderText(const std::string& utf8, int pixelSize, TextureId reuse) override;
    void BeginFrame(Color clear) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void SetClipRect(const Rect*) override {}
    void EndFrame() override {}
    Vec2 OutputSize() const override { return m_OutputSize; }
    void SetOutputSize(Vec2 size) { m_OutputSize = size; }

    // With recording off the device is a pure sink and the render pass is skipped (a headless
    // game run, where nobody looks); tests keep it on to read what was drawn.
    void SetRecording(bool recording) { m_Recording = recording; }
    bool DrawsAnything() const override { return m_Recording; }

    int DrawCount() const { return m_DrawCount; }
    const DrawRecord& Draw(int index) const { return m_Draws[static_cast<size_t>(index)]; }
    Color ClearColor() const { return m_Clear; }
    // Path a texture was loaded from ("" for text or unknown ids).
    const std::string& TexturePath(TextureId texture) const;

private:
    Vec2 m_OutputSize;
    TextureId m_NextId = 1;
    std::unordered_map<TextureId, TextureSize> m_Sizes;
    std::unordered_map<TextureId, std::string> m_Paths;
    std::array<DrawRecord, kMaxRecordedDraws> m_Draws{};
    int m_DrawCount = 0;
    Color m_Clear;
    bool m_Recording = true;
};

}  // namespace Engine
