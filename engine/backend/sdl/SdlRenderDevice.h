#pragma once
// Drawing on an SDL renderer. Everything the game draws goes into the frame texture, sized to
// the render resolution; the window backend scales that frame into the window when presenting.
// Each texture remembers where it came from (file and size, or text and size) so that all of
// them can be made again when the graphics device is lost, under the same ids.

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlText.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

class SdlRenderDevice : public RenderDevice {
public:
    // `renderer` must outlive the device; the device destroys every texture it made.
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;
    ~SdlRenderDevice() override;

    TextureId LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureSize GetTextureSize(TextureId texture) const override;
    void FreeTexture(TextureId texture) override;
    TextureId RenderText(const std::string& utf8, int pixelSize, TextureId reuse) override;

    void BeginFrame(Color clear) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void SetClipRect(const Rect* rect) override;
    void EndFrame() override;
    Vec2 OutputSize() const override { return m_FrameSize; }

    // (Re)creates the frame texture at `size` pixels, cleared to black. Not between
    // BeginFrame and EndFrame.
    void SetFrameSize(Vec2 size);
    Vec2 FrameSize() const { return m_FrameSize; }
    // Null only when the renderer could not make a texture of the frame size.
    SDL_Texture* FrameTexture() const { return m_Frame; }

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
        int textPixels = 0;  // > 0: a text texture of this font size
        bool refusalLogged = false;
    };

    bool MakeTexture(Entry& entry);
    bool MakeFrame();

    SDL_Renderer* m_Renderer;
    SDL_Texture* m_Frame = nullptr;
    Vec2 m_FrameSize;
    std::unique_ptr<SdlText> m_Text;
    std::unordered_map<TextureId, Entry> m_Textures;
    TextureId m_NextId = 1;
    std::vector<SDL_Vertex> m_Vertices;  // reused so that drawing allocates nothing per frame
    bool m_FillRefusalLogged = false;
};

}  // namespace Engine
