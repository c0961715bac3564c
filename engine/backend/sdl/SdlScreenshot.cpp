/*
 * Makes the frame texture the renderer's target just long enough to copy its pixels into a CPU
 * surface, then encodes that surface as a PNG.
 */
#include "engine/backend/sdl/SdlScreenshot.h"

#include <SDL_image.h>

#include <cstdio>

namespace Engine {

namespace {

bool Fail(const std::string& path, const char* what) {
    std::fprintf(stderr, "Cannot write screenshot %s: %s: %s\n", path.c_str(), what,
                 SDL_GetError());
    return false;
}

}  // namespace

bool SaveFramePng(SDL_Renderer* renderer, SDL_Texture* frame, const std::string& path) {
    if (renderer == nullptr || frame == nullptr) {
        std::fprintf(stderr, "Cannot write screenshot %s: no frame has been drawn\n", path.c_str());
        return false;
    }
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(frame, nullptr, nullptr, &width, &height) != 0)
        return Fail(path, "the frame cannot be read");
    // Rows are padded to four bytes, so a width of 5 gives a pitch of 16, not 15; the read below
    // must therefore be given the pitch.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr)
        return Fail(path, "out of memory");

    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    // Pixels are read from the current target, so the frame is bound first; if binding fails, &&
    // skips the read, which would copy some other target.
    bool ok = SDL_SetRenderTarget(renderer, frame) == 0 &&
              SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                   surface->pitch) == 0;
    SDL_SetRenderTarget(renderer, previous);
    if (!ok) {
        SDL_FreeSurface(surface);
        return Fail(path, "reading the frame back failed");
    }
    ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok || Fail(path, "saving the PNG failed");
}

}  // namespace Engine
