/*
 * Chooses the SDL_image loader from the path's extension and requested size, and returns its
 * surface or null.
 */
#include "engine/backend/sdl/SdlImage.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Engine {

bool IsSvgPath(const std::string& path) {
    constexpr std::string_view kExtension = ".svg";
    // Keeps the subtraction below from reaching before the string's start.
    if (path.size() < kExtension.size())
        return false;
    return std::equal(kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
                      [](char want, char have) {
                          // Without the cast, non-ASCII bytes could reach tolower as negative
                          // values, which is undefined.
                          return want == std::tolower(static_cast<unsigned char>(have));
                      });
}

SDL_Surface* LoadImageSurface(const std::string& path, int width, int height) {
    if (!IsSvgPath(path) || width <= 0 || height <= 0)
        return IMG_Load(path.c_str());
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(file, width, height);
    // The SVG loader leaves the stream open, even on failure.
    SDL_RWclose(file);
    return surface;
}

}  // namespace Engine
