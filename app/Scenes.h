#pragma once
// The game's scenes: "Boot", the tiny first scene holding only Preload, "GamePlay", and "Home",
// the screen framework's scene (app/home/HomeScene.h), opened with `--scene Home`.

#include <string_view>

namespace Engine {
class World;
}

namespace Tessel {

inline constexpr const char* kBootSceneName = "Boot";

// Registers every scene builder with the world. Call once before loading kBootSceneName.
void RegisterScenes(Engine::World& world);

// The scene names `--scene` accepts, for its message: "Boot, GamePlay, Home".
const char* SceneNamesText();
bool IsSceneName(std::string_view name);

}  // namespace Tessel
