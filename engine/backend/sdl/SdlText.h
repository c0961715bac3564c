#pragma once
// Text drawn with SDL_ttf in the font fontconfig finds on the machine. One open font per pixel
// size, kept until the renderer goes away; text comes out white so that a draw colour can tint
// it.

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <unordered_map>

#include "engine/core/WorkerThread.h"

namespace Engine {

class SdlText {
public:
    // `renderer` must outlive this object. Starts SDL_ttf and looks the font up on a worker
    // thread (fontconfig reads its whole configuration first, a few ms that the start of the
    // game need not wait for); the first call that needs the font waits for it. When either
    // fails a line goes to stderr and every render returns null.
    explicit SdlText(SDL_Renderer* renderer);
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;
    ~SdlText();

    bool Available() { return m_Started && !FontPath().empty(); }
    const std::string& FontPath();

    // `utf8` drawn at `pixelSize` (the font's height in pixels) as a new texture the caller
    // destroys; null for empty text or when nothing can be drawn. `width`/`height` receive its
    // size.
    SDL_Texture* Render(const std::string& utf8, int pixelSize, int& width, int& height);

private:
    TTF_Font* FontForSize(int pixelSize);

    SDL_Renderer* m_Renderer;
    WorkerThread m_Lookup;  // writes m_FontPath; joined before anyone reads it
    bool m_LookedUp = false;
    std::string m_FontPath;
    std::unordered_map<int, TTF_Font*> m_Fonts;
    bool m_Started = false;
};

}  // namespace Engine
