#include "engine/render/Assets.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Resources.h"
#include "engine/render/Sprite.h"

namespace Engine {

namespace {
struct Cache {
    std::mutex lock;
    std::map<std::pair<std::string, float>, std::unique_ptr<::Engine::Sprite>> sprites;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
};
Cache& TheCache() {
    static Cache* cache = new Cache();  // never destroyed: pointers stay valid at exit
    return *cache;
}
}  // namespace

const ::Engine::Sprite* Assets::Sprite(std::string_view path, float pixelsPerUnit) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto key = std::make_pair(std::string(path), pixelsPerUnit);
    auto found = cache.sprites.find(key);
    if (found != cache.sprites.end())
        return found->second.get();
    Vec2 size;
    std::unique_ptr<::Engine::Sprite> sprite;
    if (ReadImagePixelSize(Resources::Path(path), size)) {
        sprite = std::make_unique<::Engine::Sprite>(std::string(path), size, pixelsPerUnit);
    } else {
        std::fprintf(stderr, "w cannot read image %.*s\n", static_cast<int>(path.size()),
                     path.data());
    }
    const ::Engine::Sprite* result = sprite.get();
    cache.sprites.emplace(std::move(key), std::move(sprite));
    return result;
}

const AudioClip* Assets::Clip(std::string_view path) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto found = cache.clips.find(path);
    if (found != cache.clips.end())
        return found->second.get();
    std::unique_ptr<AudioClip> clip;
    const std::string absolute = Resources::Path(path);
    if (std::FILE* file = std::fopen(absolute.c_str(), "rb")) {
        std::fclose(file);
        clip = std::make_unique<AudioClip>(std::string(path));
    } else {
        std::fprintf(stderr, "w cannot read sound %.*s\n", static_cast<int>(path.size()),
                     path.data());
    }
    const AudioClip* result = clip.get();
    cache.clips.emplace(std::string(path), std::move(clip));
    return result;
}

}  // namespace Engine
