#include "engine/backend/sdl/SdlWindowBackend.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/backend/sdl/RasterWorker.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/sdl/UrlOpener.h"
#include "engine/backend/sdl/WebPage.h"
#include "engine/backend/sdl/WindowLayout.h"

namespace Engine {

namespace {

constexpr int kIconPixels = 256;

void SetIcon(SDL_Window* window, const std::string& path) {
    if (path.empty())
        return;
    // From the raster cache when it holds it: the icon is a large drawing.
    bool opaque = false;
    SDL_Surface* icon = LoadRaster(RasterCache(RasterCache::DefaultFolder()), path, kIconPixels,
                                   kIconPixels, false, opaque);
    if (icon == nullptr)
        return;  // the window manager's default icon will do
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

Vec2 WindowPoints(SDL_Window* window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 OutputPixels(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

bool Usable(Vec2 size) {
    return size.x > 0.f && size.y > 0.f;
}

}  // namespace

SdlWindowBackend::SdlWindowBackend(SDL_Window* window, SDL_Renderer* renderer, bool vsync,
                                   const SdlBackendOptions& options)
    : m_Window(window),
      m_Renderer(renderer),
      m_Options(options),
      m_RenderDevice(std::make_unique<SdlRenderDevice>(renderer)),
      m_AudioDevice(std::make_unique<SdlAudioDevice>()),
      m_Pacer(vsync),
      m_CounterPeriod(1.0 / static_cast<double>(SDL_GetPerformanceFrequency())) {
    if (options.safeArea && options.safeArea->width > 0.f && options.safeArea->height > 0.f) {
        // Given in the window's points at the size asked for (a browser page's canvas may
        // already have taken another).
        const Rect& safe = *options.safeArea;
        const Vec2 from = options.windowSize ? *options.windowSize : WindowPoints(window);
        m_Insets = {safe.x, safe.y, from.x - safe.x - safe.width, from.y - safe.y - safe.height};
    }
    m_RenderDevice->SetWindowPixels(OutputPixels(renderer));
    m_RenderDevice->SetLogicalSize(OutputPixels(renderer));
    m_RenderDevice->SetRastersAtOnce(options.fixedStep);
    UpdatePointerSpace();
#ifdef __EMSCRIPTEN__
    SetPageResize(
        [this](Vec2 pixels, std::optional<Rect> safeArea) { ResizeScreen(pixels, safeArea); });
#endif
}

SdlWindowBackend::~SdlWindowBackend() {
#ifdef __EMSCRIPTEN__
    SetPageResize(nullptr);
#endif
    // Textures, fonts and sound chunks belong to the renderer and mixer: free them first.
    m_RenderDevice.reset();
    m_AudioDevice.reset();
    SDL_DestroyRenderer(m_Renderer);
    SDL_DestroyWindow(m_Window);
    IMG_Quit();
    SDL_Quit();
}

Vec2 SdlWindowBackend::ScreenSize() const {
    if (m_RenderResolution.x > 0.f && m_RenderResolution.y > 0.f)
        return m_RenderResolution;
    return OutputPixels(m_Renderer);
}

Rect SdlWindowBackend::SafeArea() const {
    const Vec2 size = ScreenSize();
    const Vec2 points = WindowPoints(m_Window);
    const Insets& in = m_Insets;
    const bool none = in.left == 0.f && in.top == 0.f && in.right == 0.f && in.bottom == 0.f;
    if (none || !Usable(points))
        return {0.f, 0.f, size.x, size.y};
    // Kept in the window's points; reported in the render resolution's, as ScreenSize is.
    const float sx = size.x / points.x, sy = size.y / points.y;
    return {in.left * sx, in.top * sy, (points.x - in.left - in.right) * sx,
            (points.y - in.top - in.bottom) * sy};
}

void SdlWindowBackend::SetRenderResolution(int width, int height, bool /*fullScreen*/) {
    SDL_assert(width > 0 && height > 0);
    m_RenderResolution = {static_cast<float>(width), static_cast<float>(height)};
    m_RenderDevice->SetLogicalSize(m_RenderResolution);
    UpdatePointerSpace();
}

bool SdlWindowBackend::OpenURL(const std::string& url) {
    // SDL_OpenURL reports success on Linux even when no opener could handle the address.
    return OpenUrlWithSystem(url);
}

RenderDevice& SdlWindowBackend::Renderer() {
    return *m_RenderDevice;
}

AudioDevice& SdlWindowBackend::Audio() {
    return *m_AudioDevice;
}

void SdlWindowBackend::UpdatePointerSpace() {
    m_Events.SetPointerSpace({WindowPoints(m_Window), OutputPixels(m_Renderer), ScreenSize()});
}

void SdlWindowBackend::HandleResize() {
    const Vec2 output = OutputPixels(m_Renderer);
    m_RenderDevice->SetWindowPixels(output);
    if (Usable(m_RenderResolution) && Usable(output)) {
        // The game's width, the new shape's height, computed as the game does at start.
        const float width = m_RenderResolution.x;
        m_RenderResolution = {width,
                              static_cast<float>(static_cast<int>(width / (output.x / output.y)))};
        m_RenderDevice->SetLogicalSize(m_RenderResolution);
    } else {
        m_RenderDevice->SetLogicalSize(output);  // the frame is the window
    }
    m_RenderDevice->ForceRedraw();
    UpdatePointerSpace();
}

bool SdlWindowBackend::ResizeScreen(Vec2 pixels, std::optional<Rect> safeArea) {
    if (pixels.x < 1.f || pixels.y < 1.f)
        return false;
    m_Insets = {};
    if (safeArea && safeArea->width > 0.f && safeArea->height > 0.f)
        m_Insets = {safeArea->x, safeArea->y, pixels.x - safeArea->x - safeArea->width,
                    pixels.y - safeArea->y - safeArea->height};
    const Vec2 before = WindowPoints(m_Window);
    SDL_SetWindowSize(m_Window, static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    // The same size sends no size change: only the safe area moved, which the game hears all
    // the same.
    if (WindowPoints(m_Window) == before)
        m_ReportResize = true;
    return true;
}

bool SdlWindowBackend::PollEvent(BackendEvent& event) {
    if (m_ReportResize) {
        m_ReportResize = false;
        event = {};
        event.kind = BackendEvent::Kind::ScreenResized;
        return true;
    }
    SDL_Event raw;
    while (SDL_PollEvent(&raw) != 0) {
        if (raw.type == SDL_WINDOWEVENT && raw.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            HandleResize();
            event = {};
            event.kind = BackendEvent::Kind::ScreenResized;
            return true;
        }
        if (raw.type == SDL_WINDOWEVENT && raw.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // Uncovered: what the window showed may be gone, so the next frame is drawn.
            m_RenderDevice->ForceRedraw();
            continue;
        }
        if (raw.type == SDL_RENDER_DEVICE_RESET) {
            // The graphics context was lost (Android, Direct3D): every texture is gone.
            m_RenderDevice->RecreateTextures();
            continue;
        }
        if (m_Events.Map(raw, event))
            return true;
    }
    return false;
}

double SdlWindowBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) * m_CounterPeriod;
}

double SdlWindowBackend::NextFrameDelta(int targetFrameRate) {
    if (m_Options.fixedStep)
        return 1.0 / static_cast<double>(targetFrameRate > 0 ? targetFrameRate : 60);
#ifndef __EMSCRIPTEN__
    // In a browser the page paces the frames; a delay there would only busy-wait its thread.
    const double wait = m_Pacer.WaitBeforeFrame(Now(), targetFrameRate);
    if (wait > 0.0)
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
#endif
    return m_Pacer.FrameStarted(Now(), targetFrameRate);
}

#ifdef __EMSCRIPTEN__
void SdlWindowBackend::RunFrames(FrameFunction frame, void* context) {
    RunFramesInPage(frame, context);
}

void SdlWindowBackend::PersistStorage() {
    PersistPageStorage();
}
#endif

bool SdlWindowBackend::Present() {
    if (!m_RenderDevice->FrameChanged()) {
        // The window still shows this picture: keep it, and let the pacer wait out the frame
        // that presenting (and its vsync) would have taken.
        m_Pacer.FrameNotPresented();
        return false;
    }
    SDL_RenderPresent(m_Renderer);
    if (!m_Presented) {
        // What the first picture does not need waits until it is on screen: scanning the input
        // devices for game controllers (pads already plugged in arrive as added devices all the
        // same; no pads is fine, keys and touches still work) and the window's icon.
        m_Presented = true;
        SdlGamepads::InitSubsystem();
        SetIcon(m_Window, m_Options.iconPath);
    }
    return true;
}

bool SdlWindowBackend::SaveScreenshot(const std::string& path) {
    return m_RenderDevice->SaveScreenshot(path);
}

bool SdlWindowBackend::SaveDrawList(const std::string& path) {
    return m_RenderDevice->SaveDrawList(path);
}

}  // namespace Engine
