/*
 * Turns UTF-8 strings into white textures through SDL_ttf. The constructor starts the library and
 * a background font search; the first request for the path joins that search and fixes the result.
 * Render checks that path, then takes a font from a cache keyed by pixel size. Nothing here locks,
 * so calls must come from one thread.
 */
#include "engine/backend/sdl/SdlText.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/backend/sdl/FontLocator.h"
#include "engine/core/LogSink.h"

namespace Engine {

SdlText::SdlText(SDL_Renderer* renderer) : m_Renderer(renderer) {
    if (TTF_Init() != 0) {
        Engine::LogWarning(fmt::format("Text is off: SDL_ttf failed to start: {}", TTF_GetError()));
        return;
    }
    m_Started = true;
    m_Lookup.Start([this] { m_FontPath = FindUiFontFile(); });
}

const std::string& SdlText::FontPath() {
    // The flag keeps the join and the warning to one time; an empty path is not searched for
    // again.
    if (!m_LookedUp) {
        m_Lookup.Join();
        m_LookedUp = true;
        if (m_Started && m_FontPath.empty()) {
            Engine::LogWarning("Text is off: fontconfig found no font; install fonts-dejavu-core");
        }
    }
    return m_FontPath;
}

SdlText::~SdlText() {
    // The worker writes m_FontPath through this, so it must finish even if no text was drawn.
    m_Lookup.Join();
    for (auto& [size, font] : m_Fonts)
        if (font != nullptr)
            TTF_CloseFont(font);
    // Fonts must be closed before TTF_Quit; null entries are remembered failures.
    m_Fonts.clear();
    if (m_Started)
        TTF_Quit();
}

TTF_Font* SdlText::FontForSize(int pixelSize) {
    const auto found = m_Fonts.find(pixelSize);
    if (found != m_Fonts.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(FontPath().c_str(), pixelSize);
    if (font == nullptr) {
        Engine::LogWarning(fmt::format("Cannot open font {} at {} px: {}", FontPath().c_str(),
                                       pixelSize, TTF_GetError()));
    }
    // A failure is remembered too, so that it is reported once rather than every frame.
    m_Fonts.emplace(pixelSize, font);
    return font;
}

SDL_Texture* SdlText::Render(const std::string& utf8, int pixelSize, int& width, int& height) {
    width = height = 0;
    if (!Available() || utf8.empty() || pixelSize <= 0)
        return nullptr;
    TTF_Font* font = FontForSize(pixelSize);
    if (font == nullptr)
        return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
    // The texture has its own pixels, so the surface goes whether or not creation succeeded.
    SDL_FreeSurface(surface);
    if (texture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    return texture;
}

}  // namespace Engine
