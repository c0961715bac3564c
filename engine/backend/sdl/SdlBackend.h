#pragma once
// The SDL2 backend: window, renderer, audio, touch/mouse/keys and app lifecycle events. This
// header is SDL-free so that the app can create the backend without seeing SDL.

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Backend.h"

namespace Engine {

struct SdlBackendOptions {
    std::optional<Vec2> windowSize;  // default: phone-shaped, fitting the screen
    std::optional<Rect> safeArea;    // default: the whole window
    std::string title = "Tessel";
    std::string iconPath;  // SVG or PNG; empty: no icon
    // Auto: the GPU's where the machine has one, else SDL's software renderer; in a browser
    // also the software renderer (drawing into a 2D canvas) where WebGL itself is drawn in
    // software. Gpu and Software ask for that one (Gpu still falls back when there is none).
    enum class Renderer { Auto, Gpu, Software };
    Renderer renderer = Renderer::Auto;
    // Every frame advances game time by one frame at the target rate however long it took, and
    // frames follow each other as fast as they are drawn: a windowed run that replays like a
    // headless one (the same seed and script give the same game and pictures).
    bool fixedStep = false;
};

// Null, with a one-line reason in `error`, when no window can be opened (no display).
std::unique_ptr<Backend> CreateSdlBackend(const SdlBackendOptions& options, std::string& error);

// The per-user folder for saved data (SDL_GetPrefPath), created if missing; empty on failure.
std::string SdlPrefPath(const char* organisation, const char* application);

}  // namespace Engine
