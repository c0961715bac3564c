#pragma once
// The desktop (and Android) backend: one window with an SDL renderer. The game lays out and
// draws at its render resolution; the render device maps that onto the window's pixels with bars
// where the shapes differ, and pointer positions are mapped back into render pixels. A frame
// that would show the picture already on screen is not presented. A window the user resizes (or
// a browser page that is turned or resized) takes its new shape, and the game lays itself out
// again for it: the render resolution keeps its width and follows the new shape.

#include <SDL.h>

#include <memory>
#include <optional>

#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlEventMapper.h"

namespace Engine {

class SdlRenderDevice;
class SdlAudioDevice;

class SdlWindowBackend : public Backend {
public:
    // Takes ownership of `window` and `renderer` and of SDL itself: the destructor frees the
    // devices, then the renderer and window, then quits SDL. `vsync` tells whether presenting
    // waits for the screen.
    SdlWindowBackend(SDL_Window* window, SDL_Renderer* renderer, bool vsync,
                     const SdlBackendOptions& options);
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;
    ~SdlWindowBackend() override;

    Vec2 ScreenSize() const override;
    Rect SafeArea() const override;
    // The window stays a window on the desktop whatever `fullScreen` says; the frame is
    // letterboxed into it.
    void SetRenderResolution(int width, int height, bool fullScreen) override;
    bool OpenURL(const std::string& url) override;
    void Quit() override { m_QuitRequested = true; }
    bool QuitRequested() const override { return m_QuitRequested; }
    RenderDevice& Renderer() override;
    AudioDevice& Audio() override;

    bool PollEvent(BackendEvent& event) override;
    // Resizes the window (in a browser: the canvas's pixels); the window's size change then
    // reports ScreenResized as a user's resize does.
    bool ResizeScreen(Vec2 pixels, std::optional<Rect> safeArea) override;
    double NextFrameDelta(int targetFrameRate) override;
    bool Present() override;
    bool SaveScreenshot(const std::string& path) override;
    bool SaveDrawList(const std::string& path) override;
    const char* Name() const override { return "sdl"; }
#ifdef __EMSCRIPTEN__
    // The page's animation frames drive the loop and its storage holds the files (WebPage.h).
    void RunFrames(FrameFunction frame, void* context) override;
    void PersistStorage() override;
#endif

private:
    // The window took a new size: the device, the render resolution and the pointer mapping
    // follow it.
    void HandleResize();
    void UpdatePointerSpace();
    double Now() const;

    SDL_Window* m_Window;
    SDL_Renderer* m_Renderer;
    SdlBackendOptions m_Options;
    std::unique_ptr<SdlRenderDevice> m_RenderDevice;
    std::unique_ptr<SdlAudioDevice> m_AudioDevice;
    SdlEventMapper m_Events;
    FramePacer m_Pacer;
    // What notches take from each side of the window (left, top, right, bottom), in output
    // pixels: kept as the window changes size, replaced by a resize that names a safe area.
    struct Insets {
        float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    };
    Insets m_Insets;
    Vec2 m_RenderResolution;  // empty until the game asks for one
    double m_CounterPeriod;   // seconds per performance-counter tick
    bool m_QuitRequested = false;
    bool m_ReportResize = false;  // a resize to the same size, with another safe area
    bool m_Presented = false;
};

}  // namespace Engine
