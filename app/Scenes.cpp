/*
 * Ties each scene name to the function that builds that scene in a world. The registration, the
 * message text and the name check each list the names separately, so a new scene must be added to
 * all three.
 */
#include "app/Scenes.h"

#include "app/GamePlayScene.h"
#include "app/home/HomeScene.h"
#include "engine/core/World.h"
#include "foundation/Preload.h"

namespace Tessel {

namespace {

void BuildBoot(Engine::World& world) {
    world.CreateObject("Preload").AddComponent<Preload>();
}

void BuildGamePlay(Engine::World& world) {
    BuildGamePlayScene(world);
}

}  // namespace

void RegisterScenes(Engine::World& world) {
    world.RegisterScene(kBootSceneName, BuildBoot);
    world.RegisterScene(Preload::kGameSceneName, BuildGamePlay);
    world.RegisterScene(kHomeSceneName, BuildHomeScene);
}

const char* SceneNamesText() {
    return "Boot, GamePlay, Home";
}

// Matches the whole name, case included: "home" is refused.
bool IsSceneName(std::string_view name) {
    return name == kBootSceneName || name == Preload::kGameSceneName || name == kHomeSceneName;
}

}  // namespace Tessel
