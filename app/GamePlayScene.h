#pragma once
// Builds the "GamePlay" scene: camera, background, board with its cells and breaking effects,
// the tray with its three touch areas, touch input, scoring, sound, the UI input dispatcher and
// the game manager, laid out from resources/data/layout.json.

namespace Engine {
class World;
}

namespace Tessel {

void BuildGamePlayScene(Engine::World& world);

}  // namespace Tessel
