#pragma once
// The game's scenes: "Boot", the tiny first scene holding only Preload, and "GamePlay".

namespace Engine {
class World;
}

namespace Tessel {

inline constexpr const char* kBootSceneName = "Boot";

// Registers every scene builder with the world. Call once before loading kBootSceneName.
void RegisterScenes(Engine::World& world);

}  // namespace Tessel
