/*
 * Looks up sprites and clips by resolved path and, on a miss, creates the object, stores it in a
 * process-wide map and hands out a raw pointer. No entry is ever erased, which keeps those
 * pointers valid. Null is stored for a failed load, so each key is tried and warned about once.
 */
#include "engine/render/Assets.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/LogSink.h"
#include "engine/platform/Resources.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/Sprite.h"

namespace Engine {

namespace {
struct Cache {
    // The scale is part of the key: one image asked for at 64 and at 128 pixels per unit makes two
    // sprites.
    std::map<std::pair<std::string, float>, std::unique_ptr<::Engine::Sprite>> sprites;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
};
Cache& TheCache() {
    static Cache* cache = new Cache();  // never destroyed: pointers stay valid during exit
    return *cache;
}
}  // namespace

const ::Engine::Sprite* Assets::Sprite(std::string_view path, float pixelsPerUnit) {
    Cache& cache = TheCache();
    std::string absolute = Resources::Path(path);
    auto key = std::make_pair(std::move(absolute), pixelsPerUnit);
    auto found = cache.sprites.find(key);
    if (found != cache.sprites.end())
        return found->second.get();
    Vec2 size;
    std::unique_ptr<::Engine::Sprite> sprite;
    if (pixelsPerUnit > 0.f && ReadImagePixelSize(key.first, size)) {
        sprite = std::make_unique<::Engine::Sprite>(std::string(path), size, pixelsPerUnit);
    } else {
        Engine::LogWarning(fmt::format("cannot read image {}", key.first.c_str()));
    }
    // Taken before the move below empties `sprite`; the object itself stays where it is on the
    // heap.
    const ::Engine::Sprite* result = sprite.get();
    cache.sprites.emplace(std::move(key), std::move(sprite));
    return result;
}

void Assets::ReleaseUnusedRasters(RenderDevice& device, uint64_t unusedFrames) {
    for (const auto& [key, sprite] : TheCache().sprites) {
        // Null entries are the remembered failures.
        if (sprite != nullptr)
            sprite->ReleaseUnused(device, unusedFrames);
    }
}

const AudioClip* Assets::Clip(std::string_view path) {
    Cache& cache = TheCache();
    std::string absolute = Resources::Path(path);
    auto found = cache.clips.find(absolute);
    if (found != cache.clips.end())
        return found->second.get();
    std::unique_ptr<AudioClip> clip;
    // Opened only to prove that it can be; no sound data is read here.
    if (std::FILE* file = std::fopen(absolute.c_str(), "rb")) {
        std::fclose(file);
        clip = std::make_unique<AudioClip>(std::string(path));
    } else {
        Engine::LogWarning(fmt::format("cannot read sound {}", absolute.c_str()));
    }
    const AudioClip* result = clip.get();
    cache.clips.emplace(std::move(absolute), std::move(clip));
    return result;
}

}  // namespace Engine
