#pragma once
// Loading image files into SDL surfaces: SVG drawings are rasterised at the size asked for,
// other formats (PNG) load at their own size.

#include <SDL.h>

#include <string>

namespace Engine {

// True when `path` names an SVG drawing (by its extension, any case).
bool IsSvgPath(const std::string& path);

// The image at `path` as a new surface the caller frees with SDL_FreeSurface; null, with the
// cause in SDL_GetError(), when it cannot be read. An SVG is drawn at width x height pixels
// (either <= 0: the drawing's own size); the size is ignored for other formats.
SDL_Surface* LoadImageSurface(const std::string& path, int width, int height);

}  // namespace Engine
