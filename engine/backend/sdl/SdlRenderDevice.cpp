#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "engine/backend/sdl/SdlImage.h"
#include "engine/backend/sdl/WindowLayout.h"
#include "engine/core/LogSink.h"

namespace Engine {

namespace {

Uint8 ToByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(const Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

// Worker threads for rasterising: a couple, leaving the other cores to the game and the driver.
int RasterThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 4 ? 2 : 1;
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, std::string rasterCacheFolder)
    : m_Renderer(renderer),
      m_Cache(std::move(rasterCacheFolder)),
      m_Worker(std::make_unique<RasterWorker>(m_Cache, RasterThreads())),
      m_Text(std::make_unique<SdlText>(renderer)) {
    m_Vertices.reserve(4096);
    m_LayerKeys.reserve(256);
    m_Tail.reserve(256);
    m_ShownTail.reserve(256);
    m_TailVertices.reserve(1024);
    SDL_RendererInfo info{};
    m_Software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The layer pays where every pixel drawn is CPU work and a copy is a row-by-row blit: SDL's
    // software renderer (play frames 25-40 % cheaper). On a graphics device the copy is a
    // full-frame textured draw like the background it replaces, and switching targets stalls
    // the pipeline: measured on Mesa's llvmpipe, play frames cost the same with it and more of
    // them ran long, so it is left off there.
    m_LayerAllowed = m_Software;
    // On SDL's software renderer a copy between surfaces of one pixel format is a plain row
    // copy, while ARGB onto the window's XRGB goes pixel by pixel through masks: the layer and
    // opaque art are kept in the window's own format there.
    if (SDL_Window* window = SDL_RenderGetWindow(renderer); window != nullptr && m_Software) {
        const Uint32 format = SDL_GetWindowPixelFormat(window);
        if (format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4)
            m_CopyFormat = format;
    }
}

SdlRenderDevice::~SdlRenderDevice() {
    m_Worker.reset();  // joins the threads and frees what they finished
    DropLayer();
    m_Finished.clear();
    for (auto& [id, entry] : m_Textures) {
        if (entry.texture != nullptr)
            SDL_DestroyTexture(entry.texture);
    }
    m_Textures.clear();
    m_Text.reset();
}

bool SdlRenderDevice::MakeTexture(Entry& entry) {
    if (entry.textPixels > 0) {
        entry.contents = ++m_Contents;
        entry.scaleMode = SDL_ScaleModeLinear;
        entry.texture =
            m_Text->Render(entry.source, entry.textPixels, entry.size.width, entry.size.height);
        entry.opaque = false;
        return entry.texture != nullptr;
    }
    // A worker prefetching this very raster is waited for: it is then read from the cache.
    m_Worker->Claim(entry.source, entry.requestedWidth, entry.requestedHeight);
    bool opaque = false;
    bool rasterised = false;
    SDL_Surface* surface = LoadRaster(m_Cache, entry.source, entry.requestedWidth,
                                      entry.requestedHeight, false, opaque, &rasterised);
    m_RastersMadeHere += rasterised && IsSvgPath(entry.source) ? 1 : 0;
    return AdoptSurface(entry, surface, opaque);
}

bool SdlRenderDevice::AdoptSurface(Entry& entry, SDL_Surface* surface, bool opaque) {
    entry.contents = ++m_Contents;
    if (surface == nullptr) {
        Engine::LogWarning(
            fmt::format("Cannot load image {}: {}", entry.source.c_str(), SDL_GetError()));
        return false;
    }
    entry.opaque = opaque;
    entry.scaleMode = SDL_ScaleModeLinear;
    if (opaque && m_CopyFormat != SDL_PIXELFORMAT_UNKNOWN &&
        surface->format->format != m_CopyFormat) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, m_CopyFormat, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    entry.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
    SDL_FreeSurface(surface);
    if (entry.texture == nullptr) {
        Engine::LogWarning(
            fmt::format("Cannot make a texture of {}: {}", entry.source.c_str(), SDL_GetError()));
        return false;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, entry.scaleMode);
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

TextureId SdlRenderDevice::RequestTexture(const std::string& path, int pixelWidth,
                                          int pixelHeight) {
    if (m_RastersAtOnce)
        return LoadTexture(path, pixelWidth, pixelHeight);
    Entry entry;
    entry.source = path;
    entry.requestedWidth = pixelWidth;
    entry.requestedHeight = pixelHeight;
    const TextureId id = m_NextId;
    if (IsSvgPath(path) && pixelWidth > 0 && pixelHeight > 0) {
        const uint64_t key = RasterKey(m_Cache, path, pixelWidth, pixelHeight);
        bool opaque = false;
        if (key != 0 && m_Cache.Holds(key, pixelWidth, pixelHeight, opaque)) {
            entry.size = {pixelWidth, pixelHeight};
            entry.opaque = opaque;
            entry.cacheKey = key;
            entry.deferred = true;
            entry.contents = ++m_Contents;
        } else {
            // Drawn at the size asked for once the worker has it; nothing is drawn before.
            std::ifstream exists(path, std::ios::binary);
            if (!exists)
                return 0;  // as a failed load: the caller reports it
            entry.size = {pixelWidth, pixelHeight};
            entry.ticket = m_Worker->Request(path, pixelWidth, pixelHeight);
            m_Pending.emplace(entry.ticket, id);
        }
    } else if (!MakeTexture(entry)) {
        return 0;
    }
    ++m_NextId;
    m_Textures.emplace(id, std::move(entry));
    return id;
}

void SdlRenderDevice::PrefetchTexture(const std::string& path, int pixelWidth, int pixelHeight) {
    if (m_Cache.Enabled() && IsSvgPath(path) && pixelWidth > 0 && pixelHeight > 0)
        m_Worker->Prefetch(path, pixelWidth, pixelHeight);
}

bool SdlRenderDevice::TextureReady(TextureId texture) const {
    const auto found = m_Textures.find(texture);
    return found != m_Textures.end() && found->second.Usable();
}

void SdlRenderDevice::ReadDeferred(size_t first) {
    const std::vector<DrawList::Command>& commands = m_List.Commands();
    for (size_t i = first; i < commands.size(); ++i) {
        const auto found = m_Textures.find(commands[i].texture);
        if (found == m_Textures.end() || !found->second.deferred)
            continue;
        Entry& entry = found->second;
        entry.deferred = false;
        bool opaque = false;
        SDL_Surface* cached =
            LoadCachedRaster(m_Cache, entry.cacheKey, entry.size.width, entry.size.height, opaque);
        if (cached != nullptr)
            AdoptSurface(entry, cached, opaque);  // a failure draws nothing
        else
            MakeTexture(entry);  // gone or damaged since it was found: made from the drawing
    }
}

void SdlRenderDevice::CollectRasters() {
    if (m_Pending.empty())
        return;
    m_Finished.clear();
    m_Worker->TakeFinished(m_Finished);
    for (const RasterWorker::Finished& finished : m_Finished) {
        const auto pending = m_Pending.find(finished.ticket);
        if (pending == m_Pending.end()) {
            SDL_FreeSurface(finished.surface);  // freed while it was being made
            continue;
        }
        Entry& entry = m_Textures.at(pending->second);
        m_Pending.erase(pending);
        entry.ticket = 0;
        AdoptSurface(entry, finished.surface, finished.opaque);  // a failure draws nothing
    }
    m_Finished.clear();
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
    if (found->second.ticket != 0)
        m_Pending.erase(found->second.ticket);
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
    CollectRasters();
    // A cover may fall short of the frame's edge by less than half a window pixel: the pixels
    // there have their centres inside it all the same. Not on the software renderer, which
    // cuts a quad's size down to whole pixels.
    m_List.Begin(clear, m_Logical, m_Software || m_Scale <= 0.f ? 0.f : 0.49f / m_Scale);
}

void SdlRenderDevice::DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount) {
    bool oneToOne = false;
    if (texture != 0) {
        const auto found = m_Textures.find(texture);
        if (found == m_Textures.end() || !found->second.Usable())
            return;  // freed or never loaded: drawing it as a flat fill would be wrong
        oneToOne = DrawList::IsOneToOneQuad(vertices, vertexCount, found->second.size, m_Scale);
    }
    m_List.Add(texture, vertices, vertexCount, indices, indexCount, oneToOne);
}

void SdlRenderDevice::SetClipRect(const Rect* rect) {
    m_List.SetClip(rect);
}

void SdlRenderDevice::EndFrame() {
    const bool same = m_HasShown && !m_ForceRedraw && m_List.Signature() == m_ShownSignature &&
                      m_Contents == m_ShownContents;
    m_FrameChanged = !same;
    if (same)
        return;
    Submit();
    m_ShownSignature = m_List.Signature();
    m_ShownContents = m_Contents;
    m_HasShown = true;
    m_ForceRedraw = false;
}

SDL_Rect SdlRenderDevice::ToWindow(const Rect& rect) const {
    const float left = std::floor(m_Letterbox.x + rect.x * m_Scale);
    const float top = std::floor(m_Letterbox.y + rect.y * m_Scale);
    const float right = std::ceil(m_Letterbox.x + (rect.x + rect.width) * m_Scale);
    const float bottom = std::ceil(m_Letterbox.y + (rect.y + rect.height) * m_Scale);
    return {static_cast<int>(left), static_cast<int>(top),
            std::max(static_cast<int>(right - left), 0),
            std::max(static_cast<int>(bottom - top), 0)};
}

int SdlRenderDevice::CoverCommand() const {
    const std::vector<int>& covering = m_List.CoveringCommands();
    for (auto at = covering.rbegin(); at != covering.rend(); ++at) {
        const DrawList::Command& command = m_List.Commands()[static_cast<size_t>(*at)];
        if (command.texture == 0)
            return *at;
        // Checked now, not when recorded: a screenshot sends an old frame again.
        const auto found = m_Textures.find(command.texture);
        if (found != m_Textures.end() && found->second.opaque && found->second.Usable())
            return *at;
    }
    return -1;
}

SDL_Rect SdlRenderDevice::LetterboxPixels() const {
    return {static_cast<int>(m_Letterbox.x), static_cast<int>(m_Letterbox.y),
            static_cast<int>(m_Letterbox.width), static_cast<int>(m_Letterbox.height)};
}

void SdlRenderDevice::ClearFrame(bool covered) {
    const SDL_Color clear = ToSdl(m_List.ClearColor());
    const SDL_Rect box = LetterboxPixels();
    const bool bars = box.x > 0 || box.y > 0 || box.w < static_cast<int>(m_WindowPixels.x) ||
                      box.h < static_cast<int>(m_WindowPixels.y);
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    if (bars) {
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        if (!covered) {
            SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_Renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderFillRect(m_Renderer, &box);
        }
    } else if (!covered) {
        SDL_SetRenderDrawColor(m_Renderer, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(m_Renderer);
    }
}

bool SdlRenderDevice::MakeLayer() {
    if (m_Layer != nullptr)
        return true;
    if (m_LayerRefused || !m_LayerAllowed)
        return false;
    if (SDL_RenderTargetSupported(m_Renderer) == SDL_TRUE) {
        const Uint32 format = m_CopyFormat != SDL_PIXELFORMAT_UNKNOWN
                                  ? m_CopyFormat
                                  : Uint32{SDL_PIXELFORMAT_ARGB8888};
        m_Layer = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_TARGET,
                                    static_cast<int>(m_WindowPixels.x),
                                    static_cast<int>(m_WindowPixels.y));
    }
    if (m_Layer == nullptr) {
        // Every frame is then drawn whole, as it would be without the layer.
        m_LayerRefused = true;
        Engine::LogWarning(fmt::format(
            "No off-screen layer on this renderer; drawing every frame whole: {}", SDL_GetError()));
        return false;
    }
    SDL_SetTextureBlendMode(m_Layer, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_Layer, SDL_ScaleModeNearest);
    return true;
}

void SdlRenderDevice::DropLayer() {
    if (m_Layer != nullptr)
        SDL_DestroyTexture(m_Layer);
    m_Layer = nullptr;
    m_ShownTailValid = false;
    m_StillPrefix.Forget();
}

StillPrefix::Decision SdlRenderDevice::NextLayer(int first) {
    StillPrefix::PrefixKeys(
        m_List,
        [this](TextureId texture) -> uint64_t {
            const auto found = texture != 0 ? m_Textures.find(texture) : m_Textures.end();
            return found != m_Textures.end() ? found->second.contents : 0;
        },
        m_LayerKeys);
    return m_StillPrefix.Next(m_LayerKeys, first);
}

void SdlRenderDevice::Submit() {
    ++m_Submits;
    // An opaque draw over the whole frame hides the clear and everything drawn before it: the
    // frame is sent from there, and the same pixels come out.
    const int cover = CoverCommand();
    const bool covered = cover >= 0;
    const size_t first = covered ? static_cast<size_t>(cover) : 0;
    ReadDeferred(first);
    const std::vector<DrawList::Command>& commands = m_List.Commands();
    // The frame's unchanging first part comes from the layer when it can: drawn there once,
    // then copied 1:1 (nearest, unblended: the same pixels) under the commands that changed.
    size_t from = first;
    const StillPrefix::Decision layer = m_LayerAllowed && !m_LayerRefused
                                            ? NextLayer(static_cast<int>(first))
                                            : StillPrefix::Decision{};
    if (layer.end > static_cast<int>(first) && MakeLayer()) {
        if (layer.redraw) {
            SDL_SetRenderTarget(m_Renderer, m_Layer);
            ClearFrame(covered);
            for (size_t i = first; i < static_cast<size_t>(layer.end); ++i)
                SubmitCommand(commands[i]);
        }
        SDL_SetRenderTarget(m_Renderer, nullptr);
        from = static_cast<size_t>(layer.end);
        // The window still shows the last frame sent (its pixels stay between presents on the
        // software renderer): when that frame came from this same layer, only the rectangle
        // where the commands after the layer differ is copied and drawn again.
        const bool backBufferKept = !layer.redraw && !m_ForceRedraw && m_ShownTailValid;
        TailOf(from, m_Tail);
        SDL_Rect changed{};
        if (backBufferKept && ChangedRect(changed)) {
            ++m_PartialRepaints;
            if (changed.w > 0 && changed.h > 0) {
                SDL_RenderSetClipRect(m_Renderer, &changed);
                SDL_RenderCopy(m_Renderer, m_Layer, &changed, &changed);
                m_Outer = changed;
                m_HasOuter = true;
                for (size_t i = from; i < commands.size(); ++i) {
                    if (SDL_HasIntersection(&m_Tail[i - from].bounds, &changed) == SDL_TRUE)
                        SubmitCommand(commands[i]);
                }
                m_HasOuter = false;
            }
            m_Tail.swap(m_ShownTail);
            SDL_RenderSetClipRect(m_Renderer, nullptr);
            SDL_RenderFlush(m_Renderer);
            return;
        }
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        SDL_RenderCopy(m_Renderer, m_Layer, nullptr, nullptr);
        m_Tail.swap(m_ShownTail);
        m_ShownTailValid = true;
    } else {
        SDL_SetRenderTarget(m_Renderer, nullptr);
        ClearFrame(covered);
        m_ShownTailValid = false;
    }
    for (size_t i = from; i < commands.size(); ++i)
        SubmitCommand(commands[i]);
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    // Hand the queued commands to the driver now, so that Present times only the swap.
    SDL_RenderFlush(m_Renderer);
}

void SdlRenderDevice::SubmitCommand(const DrawList::Command& command) {
    SDL_Texture* sdlTexture = nullptr;
    Entry* drawn = nullptr;
    bool opaque = command.opaqueColours;
    if (command.texture != 0) {
        const auto found = m_Textures.find(command.texture);
        if (found == m_Textures.end() || found->second.texture == nullptr)
            return;  // freed since it was recorded (a screenshot of an old frame)
        Entry& entry = found->second;
        drawn = &entry;
        sdlTexture = entry.texture;
        opaque = opaque && entry.opaque;
        const SDL_ScaleMode mode = command.oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        if (mode != entry.scaleMode) {
            // SDL reads the filter when it runs its queue, not when a draw is queued: send what
            // this texture already drew before changing it.
            if (entry.usedInSubmit == m_Submits)
                SDL_RenderFlush(m_Renderer);
            SDL_SetTextureScaleMode(sdlTexture, mode);
            entry.scaleMode = mode;
        }
        entry.usedInSubmit = m_Submits;
        SDL_SetTextureBlendMode(sdlTexture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(m_Renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_Rect clip =
        ToWindow(command.clipped ? command.clip : Rect{0.f, 0.f, m_Logical.x, m_Logical.y});
    if (m_HasOuter && SDL_IntersectRect(&clip, &m_Outer, &clip) == SDL_FALSE)
        return;
    SDL_RenderSetClipRect(m_Renderer, &clip);

    WindowVertices(command, drawn != nullptr ? drawn->size : TextureSize{}, m_Vertices);
    if (SDL_RenderGeometry(m_Renderer, sdlTexture, m_Vertices.data(), command.vertexCount,
                           m_List.Indices().data() + command.firstIndex, command.indexCount) != 0) {
        // Never dropped in silence, nor reported every frame: once per texture (once for fills).
        bool& reported = drawn != nullptr ? drawn->refusalReported : m_FillRefusalReported;
        if (!reported) {
            reported = true;
            Engine::LogWarning(
                fmt::format("Draw refused by the renderer: {}, {} vertices, {} indices: {}",
                            drawn != nullptr ? drawn->source.c_str() : "a flat fill",
                            command.vertexCount, command.indexCount, SDL_GetError()));
        }
    }
}

void SdlRenderDevice::TailOf(size_t from, std::vector<TailCommand>& out) {
    const std::vector<DrawList::Command>& commands = m_List.Commands();
    out.clear();
    const SDL_Rect window{0, 0, static_cast<int>(m_WindowPixels.x),
                          static_cast<int>(m_WindowPixels.y)};
    for (size_t i = from; i < commands.size(); ++i) {
        const DrawList::Command& command = commands[i];
        TailCommand tail;
        TextureSize size;
        uint64_t key = 0xcbf29ce484222325ull;
        const auto mix = [&key](uint64_t word) {
            key ^= word;
            key *= 0x100000001b3ull;
        };
        mix(command.texture);
        if (command.texture != 0) {
            const auto found = m_Textures.find(command.texture);
            if (found != m_Textures.end()) {
                size = found->second.size;
                mix(found->second.contents);
            }
        }
        mix(static_cast<uint64_t>(command.oneToOne) | static_cast<uint64_t>(command.clipped) << 1 |
            static_cast<uint64_t>(command.opaqueColours) << 2);
        WindowVertices(command, size, m_TailVertices);
        float left = window.w, top = window.h, right = 0.f, bottom = 0.f;
        for (const SDL_Vertex& v : m_TailVertices) {
            uint32_t bits[2];
            std::memcpy(bits, &v.position, sizeof bits);
            mix(bits[0] | uint64_t{bits[1]} << 32);
            uint32_t colour = 0;
            std::memcpy(&colour, &v.color, sizeof colour);
            std::memcpy(bits, &v.tex_coord, sizeof bits);
            mix(colour ^ (bits[0] | uint64_t{bits[1]} << 32));
            left = std::min(left, v.position.x);
            top = std::min(top, v.position.y);
            right = std::max(right, v.position.x);
            bottom = std::max(bottom, v.position.y);
        }
        const int* indices = m_List.Indices().data() + command.firstIndex;
        for (int k = 0; k < command.indexCount; ++k)
            mix(static_cast<uint32_t>(indices[k]));
        // A pixel of margin: a filtered edge reaches into the pixel beside it.
        SDL_Rect bounds{static_cast<int>(std::floor(left)) - 1,
                        static_cast<int>(std::floor(top)) - 1, 0, 0};
        bounds.w = std::max(static_cast<int>(std::ceil(right)) + 1 - bounds.x, 0);
        bounds.h = std::max(static_cast<int>(std::ceil(bottom)) + 1 - bounds.y, 0);
        SDL_Rect clip =
            ToWindow(command.clipped ? command.clip : Rect{0.f, 0.f, m_Logical.x, m_Logical.y});
        mix(static_cast<uint64_t>(clip.x) << 32 | static_cast<uint32_t>(clip.y));
        mix(static_cast<uint64_t>(clip.w) << 32 | static_cast<uint32_t>(clip.h));
        if (SDL_IntersectRect(&bounds, &clip, &bounds) == SDL_FALSE ||
            SDL_IntersectRect(&bounds, &window, &bounds) == SDL_FALSE) {
            bounds = {};
        }
        tail.key = key;
        tail.bounds = bounds;
        // Drawn through a scaled copy or as triangles, a draw cut at the rectangle's edge could
        // sample its texture otherwise than drawn whole: such a draw is always drawn whole.
        tail.drawnWhole = command.texture != 0 && !command.oneToOne;
        out.push_back(tail);
    }
}

bool SdlRenderDevice::ChangedRect(SDL_Rect& changed) const {
    const std::vector<TailCommand>& shown = m_ShownTail;
    const std::vector<TailCommand>& now = m_Tail;
    size_t same = 0;  // the commands at the start that are the same in both frames
    while (same < shown.size() && same < now.size() && shown[same].key == now[same].key)
        ++same;
    size_t sameEnd = 0;  // and at the end
    while (sameEnd < shown.size() - same && sameEnd < now.size() - same &&
           shown[shown.size() - 1 - sameEnd].key == now[now.size() - 1 - sameEnd].key) {
        ++sameEnd;
    }
    changed = {};
    const auto add = [&changed](const SDL_Rect& rect) {
        if (rect.w <= 0 || rect.h <= 0)
            return;
        if (changed.w <= 0 || changed.h <= 0)
            changed = rect;
        else
            SDL_UnionRect(&changed, &rect, &changed);
    };
    for (size_t i = same; i < shown.size() - sameEnd; ++i)
        add(shown[i].bounds);
    for (size_t i = same; i < now.size() - sameEnd; ++i)
        add(now[i].bounds);
    // A draw that must not be cut and reaches into the rectangle widens it to take it whole;
    // a few passes settle it (each can only grow the rectangle).
    for (int pass = 0; pass < 4 && changed.w > 0 && changed.h > 0; ++pass) {
        bool grew = false;
        for (const TailCommand& command : now) {
            SDL_Rect both;
            if (!command.drawnWhole ||
                SDL_IntersectRect(&command.bounds, &changed, &both) == SDL_FALSE ||
                SDL_RectEquals(&both, &command.bounds) == SDL_TRUE) {
                continue;
            }
            SDL_UnionRect(&changed, &command.bounds, &changed);
            grew = true;
        }
        if (!grew)
            break;
    }
    return true;
}

void SdlRenderDevice::WindowVertices(const DrawList::Command& command, TextureSize texture,
                                     std::vector<SDL_Vertex>& out) const {
    const Vertex* vertices = m_List.Vertices().data() + command.firstVertex;
    out.resize(static_cast<size_t>(command.vertexCount));
    for (int i = 0; i < command.vertexCount; ++i) {
        const Vertex& in = vertices[i];
        // SDL refuses the whole draw for a texture coordinate outside 0..1, and an image fill's
        // rounding leaves some a hair outside (-1.2e-07).
        out[static_cast<size_t>(i)] = {
            {m_Letterbox.x + in.position.x * m_Scale, m_Letterbox.y + in.position.y * m_Scale},
            ToSdl(in.color),
            {std::clamp(in.uv.x, 0.f, 1.f), std::clamp(in.uv.y, 0.f, 1.f)}};
    }
    if (!command.oneToOne || command.texture == 0 || command.vertexCount % 4 != 0)
        return;
    // Each quad of a 1:1 command lies within a pixel of its texture's size: it is drawn at
    // exactly that size from the nearest whole pixel, so every texel lands on one pixel (SDL's
    // software renderer would otherwise stretch it through a scaled copy, and a GPU would
    // filter it).
    for (size_t quad = 0; quad < out.size(); quad += 4) {
        SDL_Vertex* v = &out[quad];
        const float left = std::min(v[0].position.x, v[1].position.x);
        const float top = std::min(v[0].position.y, v[3].position.y);
        const float x0 = std::round(left), y0 = std::round(top);
        const float x1 = x0 + static_cast<float>(texture.width);
        const float y1 = y0 + static_cast<float>(texture.height);
        for (int corner = 0; corner < 4; ++corner) {
            v[corner].position.x = v[corner].position.x == left ? x0 : x1;
            v[corner].position.y = v[corner].position.y == top ? y0 : y1;
        }
    }
}

void SdlRenderDevice::UpdateMapping() {
    m_Letterbox = LetterboxRect(m_WindowPixels, m_Logical);
    m_Scale = m_Logical.x > 0.f ? m_Letterbox.width / m_Logical.x : 1.f;
    m_StillPrefix.Forget();  // the same commands now land on other pixels
    m_ForceRedraw = true;
}

void SdlRenderDevice::SetWindowPixels(Vec2 pixels) {
    m_WindowPixels = {std::max(std::floor(pixels.x), 1.f), std::max(std::floor(pixels.y), 1.f)};
    DropLayer();  // made at the window's size
    UpdateMapping();
}

void SdlRenderDevice::SetLogicalSize(Vec2 size) {
    m_Logical = {std::max(std::floor(size.x), 1.f), std::max(std::floor(size.y), 1.f)};
    UpdateMapping();
}

bool SdlRenderDevice::SaveScreenshot(const std::string& path) {
    const auto fail = [&path](const char* what) {
        Engine::LogError(
            fmt::format("Cannot write screenshot {}: {}: {}", path.c_str(), what, SDL_GetError()));
        return false;
    };
    if (!m_HasShown) {
        Engine::LogError(
            fmt::format("Cannot write screenshot {}: no frame has been drawn", path.c_str()));
        return false;
    }
    Submit();
    m_ForceRedraw = true;  // the back buffer no longer holds what a skipped frame relies on
    const SDL_Rect box = LetterboxPixels();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr)
        return fail("out of memory");
    if (SDL_RenderReadPixels(m_Renderer, &box, SDL_PIXELFORMAT_RGB24, surface->pixels,
                             surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return fail("reading the frame back failed");
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok || fail("saving the PNG failed");
}

bool SdlRenderDevice::SaveDrawList(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        Engine::LogError(fmt::format("Cannot write the draw list {}", path.c_str()));
        return false;
    }
    std::fprintf(file, "tessel-draw-list 2\nwindow %d %d\nletterbox %d %d %d %d\n",
                 static_cast<int>(m_WindowPixels.x), static_cast<int>(m_WindowPixels.y),
                 static_cast<int>(m_Letterbox.x), static_cast<int>(m_Letterbox.y),
                 static_cast<int>(m_Letterbox.width), static_cast<int>(m_Letterbox.height));
    // As Submit sends it: cleared only when no cover hides the clear, from the cover on.
    const int cover = CoverCommand();
    if (cover < 0) {
        const SDL_Color clear = ToSdl(m_List.ClearColor());
        std::fprintf(file, "clear %d %d %d\n", clear.r, clear.g, clear.b);
    }
    for (const auto& [id, entry] : m_Textures) {
        if (entry.texture != nullptr) {
            std::fprintf(file, "texture %u %d %d %d\n", id, entry.size.width, entry.size.height,
                         entry.opaque ? 1 : 0);
        }
    }
    std::vector<SDL_Vertex> vertices;
    for (size_t i = cover < 0 ? 0 : static_cast<size_t>(cover); i < m_List.Commands().size(); ++i) {
        const DrawList::Command& command = m_List.Commands()[i];
        bool opaque = command.opaqueColours;
        TextureSize size;
        if (command.texture != 0) {
            const auto found = m_Textures.find(command.texture);
            if (found == m_Textures.end() || found->second.texture == nullptr)
                continue;
            opaque = opaque && found->second.opaque;
            size = found->second.size;
        }
        const SDL_Rect clip =
            ToWindow(command.clipped ? command.clip : Rect{0.f, 0.f, m_Logical.x, m_Logical.y});
        std::fprintf(file, "draw %u %d %d %d %d %d %d %d %d\n", command.texture, opaque ? 0 : 1,
                     command.oneToOne ? 1 : 0, clip.x, clip.y, clip.w, clip.h, command.vertexCount,
                     command.indexCount);
        WindowVertices(command, size, vertices);
        for (const SDL_Vertex& v : vertices) {
            std::fprintf(file, "v %.3f %.3f %d %d %d %d %.5f %.5f\n", v.position.x, v.position.y,
                         v.color.r, v.color.g, v.color.b, v.color.a, v.tex_coord.x, v.tex_coord.y);
        }
        const int* indices = m_List.Indices().data() + command.firstIndex;
        std::fputs("i", file);
        for (int i = 0; i < command.indexCount; ++i)
            std::fprintf(file, " %d", indices[i]);
        std::fputs("\n", file);
    }
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

void SdlRenderDevice::RecreateTextures() {
    DropLayer();  // its pixels went with the device
    for (auto& [id, entry] : m_Textures) {
        if (entry.ticket != 0 || entry.deferred)
            continue;  // still being rasterised, or not read yet: made when it is
        if (entry.texture != nullptr)
            SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        MakeTexture(entry);  // a failure leaves the id drawing nothing
    }
    m_ForceRedraw = true;
}

}  // namespace Engine
