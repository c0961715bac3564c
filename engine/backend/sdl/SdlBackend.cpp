#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/backend/sdl/SdlWindowBackend.h"
#include "engine/backend/sdl/WindowLayout.h"

namespace Engine {

namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

std::string NoDisplayReason(const char* sdlReason) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY"))
        return "no display (DISPLAY is not set)";
#endif
    return std::string("no display (") + sdlReason + ")";
}

// SDL falls back to drivers that draw nowhere when there is no screen. A player would get an
// invisible window; only someone who asked for such a driver by name wants one.
bool DrawsNowhere(const char* driver) {
    if (driver == nullptr || HasEnv("SDL_VIDEODRIVER"))
        return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

void SetHints() {
    // One pointer path each: the mouse is finger 0, touches are fingers 1 and up. Echoes
    // would report every tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The first click into an unfocused window is a tap like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Android's back button arrives as SDL_SCANCODE_AC_BACK instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Sprites are drawn scaled: filter them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
}

// SDL's software renderer draws into a window surface. On X11, SDL would by default upload that
// surface into an OpenGL texture and draw it every frame: on this machine's software GL that is
// 16x the cost of presenting straight into the X framebuffer (5.8 ms against 0.35 ms a frame
// at 448x972), and it keeps the whole GL driver in memory (104 MB against 12 MB). The
// accelerated renderer is unaffected.
void PresentSoftwareFramesDirectly(const char* videoDriver) {
    if (videoDriver != nullptr && std::strcmp(videoDriver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Rasters are large and short-lived on their way to a texture (a full-window background is
// 1.7 MB at the default window, and 10 MB at 1080 wide): made on a worker, copied, freed. glibc
// serves blocks this large straight from the system and gives them back when they are freed, but
// it raises that threshold to the largest block freed so far, after which such blocks come from
// heaps that keep their pages. Measured here, that cost 10-18 MB of peak memory on the software
// renderer and 2-12 MB on GL, for nothing. Keeping glibc's first threshold keeps them returned.
void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// In a browser the window is the page's canvas, sized by the page's style, and the size asked
// for is the canvas's size in device pixels: its points are those pixels (no high-density
// scale) and only the page resizes it (tessel_page_resize). With SDL's high-density setting the
// window would count CSS pixels, and SDL's 2D-canvas renderer (where the browser has no WebGL)
// draws a frame of the window's points: at device scale 3 the picture filled the canvas's
// top-left third while touches were mapped over the whole canvas. A resizable window would
// also let SDL set the canvas's pixels to its CSS size times the scale on its own.
Uint32 WindowFlags() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
}

Vec2 InitialWindowSize(const SdlBackendOptions& options) {
    if (options.windowSize && options.windowSize->x >= 1.f && options.windowSize->y >= 1.f)
        return *options.windowSize;
    SDL_Rect usable{0, 0, 720, 1560};
    SDL_GetDisplayUsableBounds(0, &usable);
    return DefaultWindowSize({static_cast<float>(usable.w), static_cast<float>(usable.h)});
}

#ifdef __EMSCRIPTEN__
// Whether the page's WebGL is drawn in software (SwiftShader, llvmpipe: a blocklisted GPU, a
// machine or browser without one). Measured in headless Chromium at device scale 3, such a
// WebGL canvas cost 25 ms of the page's main thread a frame (the game's own work: 1.3 ms),
// since a compositor without a GPU reads the WebGL picture back every frame, while SDL's software
// renderer drawing into a 2D canvas, with the frame's unchanging part kept in a layer, held
// 60 frames a second at 5.7 ms.
bool PageWebGlIsSoftware() {
    // clang-format off
    return EM_ASM_INT({
        const canvas = document.createElement('canvas');
        const fast = canvas.getContext('webgl', { failIfMajorPerformanceCaveat: true });
        const gl = fast || document.createElement('canvas').getContext('webgl');
        if (!gl) return 0;  // no WebGL at all: SDL takes its software renderer by itself
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
        const lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return !fast || /SwiftShader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
    }) != 0;
    // clang-format on
}
#endif

// Accelerated with vsync where the machine has it (unless software is asked for or, in a
// browser, WebGL is drawn in software), else the software renderer. Sets `vsync` to whether
// presenting waits for the screen.
SDL_Renderer* CreateRenderer(SDL_Window* window, SdlBackendOptions::Renderer choice, bool& vsync) {
    bool accelerated = choice != SdlBackendOptions::Renderer::Software;
#ifdef __EMSCRIPTEN__
    if (choice == SdlBackendOptions::Renderer::Auto && PageWebGlIsSoftware())
        accelerated = false;
#endif
    SDL_Renderer* renderer = nullptr;
    if (accelerated)
        renderer = SDL_CreateRenderer(
            window, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr)
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    vsync = false;
    SDL_RendererInfo info;
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0)
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const SdlBackendOptions& options, std::string& error) {
    ReturnLargeBlocksWhenFreed();
    SetHints();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = NoDisplayReason(SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    if (DrawsNowhere(SDL_GetCurrentVideoDriver())) {
        error = NoDisplayReason("only a video driver that draws nowhere is available");
        SDL_Quit();
        return nullptr;
    }
    PresentSoftwareFramesDirectly(SDL_GetCurrentVideoDriver());
    IMG_Init(IMG_INIT_PNG);

    const Vec2 size = InitialWindowSize(options);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(size.x), static_cast<int>(size.y), WindowFlags());
    if (window == nullptr) {
        error = std::string("cannot create a window (") + SDL_GetError() + ")";
        IMG_Quit();
        SDL_Quit();
        return nullptr;
    }

    bool vsync = false;
    SDL_Renderer* renderer = CreateRenderer(window, options.renderer, vsync);
    if (renderer == nullptr) {
        error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        IMG_Quit();
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlWindowBackend>(window, renderer, vsync, options);
}

std::string SdlPrefPath(const char* organisation, const char* application) {
    char* path = SDL_GetPrefPath(organisation, application);
    if (path == nullptr)
        return {};
    std::string result(path);
    SDL_free(path);
    return result;
}

}  // namespace Engine
