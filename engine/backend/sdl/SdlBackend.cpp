#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

namespace Engine {

std::unique_ptr<Backend> CreateSdlBackend(const SdlBackendOptions& /*options*/,
                                          std::string& error) {
    error = "the SDL backend is not built yet";
    return nullptr;
}

std::string SdlPrefPath(const char* organisation, const char* application) {
    char* path = SDL_GetPrefPath(organisation, application);
    if (path == nullptr)
        return {};
    std::string result(path);
    SDL_free(path);
    return result;
}

}  // namespace Engine
