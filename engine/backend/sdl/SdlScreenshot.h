#pragma once
// Saving a drawn frame as a PNG file.

#include <SDL.h>

#include <string>

namespace Engine {

// Reads `frame` (a render-target texture of `renderer`) back and writes it to `path` as an
// opaque RGB PNG. The renderer's current target is restored. On failure prints one line naming
// the file and the cause to stderr and returns false.
bool SaveFramePng(SDL_Renderer* renderer, SDL_Texture* frame, const std::string& path);

}  // namespace Engine
