#include "engine/backend/sdl/SdlRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/backend/sdl/SdlImage.h"

namespace Engine {

namespace {

constexpr size_t kInitialVertexCapacity = 4096;

Uint8 ToByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer)
    : m_Renderer(renderer), m_Text(std::make_unique<SdlText>(renderer)) {
    m_Vertices.reserve(kInitialVertexCapacity);
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, entry] : m_Textures) {
        if (entry.texture != nullptr)
            SDL_DestroyTexture(entry.texture);
    }
    m_Textures.clear();
    m_Text.reset();
    if (m_Frame != nullptr)
        SDL_DestroyTexture(m_Frame);
}

bool SdlRenderDevice::MakeTexture(Entry& entry) {
    if (entry.textPixels > 0) {
        entry.texture =
            m_Text->Render(entry.source, entry.textPixels, entry.size.width, entry.size.height);
        return entry.texture != nullptr;
    }
    SDL_Surface* surface =
        LoadImageSurface(entry.source, entry.requestedWidth, entry.requestedHeight);
    if (surface == nullptr) {
        std::fprintf(stderr, "Cannot load image %s: %s\n", entry.source.c_str(), SDL_GetError());
        return false;
    }
    entry.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
    SDL_FreeSurface(surface);
    if (entry.texture == nullptr) {
        std::fprintf(stderr, "Cannot make a texture of %s: %s\n", entry.source.c_str(),
                     SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    SDL_QueryTexture(entry.texture, nullptr, nullptr, &entry.size.width, &entry.size.height);
    return true;
}

TextureId SdlRenderDevice::LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) {
    Entry entry;
    entry.source = path;
    entry.requestedWidth = pixelWidth;
    entry.requestedHeight = pixelHeight;
    if (!MakeTexture(entry))
        return 0;
    const TextureId id = m_NextId++;
    m_Textures.emplace(id, std::move(entry));
    return id;
}

TextureSize SdlRenderDevice::GetTextureSize(TextureId texture) const {
    const auto found = m_Textures.find(texture);
    return found == m_Textures.end() ? TextureSize{} : found->second.size;
}

void SdlRenderDevice::FreeTexture(TextureId texture) {
    const auto found = m_Textures.find(texture);
    if (found == m_Textures.end())
        return;
    if (found->second.texture != nullptr)
        SDL_DestroyTexture(found->second.texture);
    m_Textures.erase(found);
}

TextureId SdlRenderDevice::RenderText(const std::string& utf8, int pixelSize, TextureId reuse) {
    const auto reused = m_Textures.find(reuse);
    if (reused != m_Textures.end() && reused->second.textPixels > 0) {
        // Same id for the new text, so that the caller's handle stays valid.
        Entry& entry = reused->second;
        if (entry.textPixels == pixelSize && entry.source == utf8 && entry.texture != nullptr)
            return reuse;
        SDL_Texture* old = entry.texture;
        entry.source = utf8;
        entry.textPixels = pixelSize;
        entry.texture = nullptr;
        const bool made = MakeTexture(entry);
        if (old != nullptr)
            SDL_DestroyTexture(old);
        if (made)
            return reuse;
        m_Textures.erase(reused);
        return 0;
    }
    FreeTexture(reuse);
    if (utf8.empty() || pixelSize <= 0)
        return 0;
    Entry entry;
    entry.source = utf8;
    entry.textPixels = pixelSize;
    if (!MakeTexture(entry))
        return 0;
    const TextureId id = m_NextId++;
    m_Textures.emplace(id, std::move(entry));
    return id;
}

void SdlRenderDevice::BeginFrame(Color clear) {
    SDL_SetRenderTarget(m_Renderer, m_Frame);
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    const SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(m_Renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_Renderer);
    // Untextured triangles blend by the renderer's draw mode, textured ones by the texture's.
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount) {
    SDL_Texture* sdlTexture = nullptr;
    Entry* entry = nullptr;
    if (texture != 0) {
        const auto found = m_Textures.find(texture);
        if (found == m_Textures.end() || found->second.texture == nullptr)
            return;  // freed or never loaded: drawing it as a flat fill would be wrong
        entry = &found->second;
        sdlTexture = entry->texture;
    }
    if (vertexCount <= 0)
        return;
    m_Vertices.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& in = vertices[i];
        // SDL refuses the whole draw for a coordinate outside 0..1, and an image fill's rounding
        // leaves some a hair outside (-1.2e-07).
        m_Vertices[static_cast<size_t>(i)] = {
            {in.position.x, in.position.y},
            ToSdl(in.color),
            {std::clamp(in.uv.x, 0.f, 1.f), std::clamp(in.uv.y, 0.f, 1.f)}};
    }
    if (SDL_RenderGeometry(m_Renderer, sdlTexture, m_Vertices.data(), vertexCount, indices,
                           indexCount) != 0) {
        // Once per texture (once for flat fills): a refused draw is never dropped in silence,
        // nor repeated every frame.
        bool& logged = entry != nullptr ? entry->refusalLogged : m_FillRefusalLogged;
        if (!logged) {
            logged = true;
            std::fprintf(stderr, "Draw refused by the renderer: %s, %d vertices, %d indices: %s\n",
                         entry != nullptr ? entry->source.c_str() : "a flat fill", vertexCount,
                         indexCount, SDL_GetError());
        }
    }
}

void SdlRenderDevice::SetClipRect(const Rect* rect) {
    if (rect == nullptr) {
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        return;
    }
    const int left = static_cast<int>(std::floor(rect->x));
    const int top = static_cast<int>(std::floor(rect->y));
    const int right = static_cast<int>(std::ceil(rect->x + rect->width));
    const int bottom = static_cast<int>(std::ceil(rect->y + rect->height));
    const SDL_Rect clip{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    SDL_RenderSetClipRect(m_Renderer, &clip);
}

void SdlRenderDevice::EndFrame() {
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    SDL_SetRenderTarget(m_Renderer, nullptr);
}

bool SdlRenderDevice::MakeFrame() {
    const int width = static_cast<int>(m_FrameSize.x);
    const int height = static_cast<int>(m_FrameSize.y);
    m_Frame = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    if (m_Frame == nullptr) {
        std::fprintf(stderr, "Cannot make a %dx%d frame to draw into: %s\n", width, height,
                     SDL_GetError());
        return false;
    }
    // The frame is opaque on screen whatever alpha the drawing left in it.
    SDL_SetTextureBlendMode(m_Frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_Frame, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(m_Renderer, m_Frame);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    SDL_SetRenderTarget(m_Renderer, nullptr);
    return true;
}

void SdlRenderDevice::SetFrameSize(Vec2 size) {
    const Vec2 whole{std::max(std::floor(size.x), 1.f), std::max(std::floor(size.y), 1.f)};
    if (m_Frame != nullptr && whole == m_FrameSize)
        return;
    if (m_Frame != nullptr)
        SDL_DestroyTexture(m_Frame);
    m_Frame = nullptr;
    m_FrameSize = whole;
    MakeFrame();
}

void SdlRenderDevice::RecreateTextures() {
    for (auto& [id, entry] : m_Textures) {
        if (entry.texture != nullptr)
            SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        MakeTexture(entry);  // a failure leaves the id drawing nothing
    }
    if (m_Frame != nullptr)
        SDL_DestroyTexture(m_Frame);
    m_Frame = nullptr;
    MakeFrame();
}

}  // namespace Engine
