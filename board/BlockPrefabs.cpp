/*
 * Turns a catalogue entry into a piece object in the world. Bind installs a builder in the
 * catalogue, and that builder calls Build for whichever entry it is handed, so one set of settings
 * serves all shapes.
 */
#include "board/BlockPrefabs.h"

#include "board/BlockConfigures.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace Tessel {

void BlockPrefabs::Bind(BlockConfigures& configures, const Block::Settings& settings) {
    // Captures settings by value because the builder is kept long after the caller's reference may
    // have ended.
    configures.BindPrefabBuilder([settings](Engine::World& world, Engine::Transform* parent,
                                            const BlockData& data) -> Engine::GameObject& {
        return Build(world, parent, data, settings);
    });
}

Engine::GameObject& BlockPrefabs::Build(Engine::World& world, Engine::Transform* parent,
                                        const BlockData& data, const Block::Settings& settings) {
    Engine::GameObject& piece = world.CreateObject(data.prefab.name, parent);
    // Children follow templateCells order, which the catalogue's offset lists also use, so index i
    // means the same cell in both.
    for (const Engine::Vec2& cell : data.templateCells) {
        Engine::GameObject& element = world.CreateObject("Element", &piece.GetTransform());
        element.GetTransform().SetLocalPosition({cell.x, cell.y, 0.f});
        element.AddComponent<Engine::SpriteRenderer>().SetSortingOrder(Block::SORTING_ORDER_TRAY);
    }
    Block& block = piece.AddComponent<Block>();
    block.SetSettings(settings);
    block.Configure(BlockAngle::ANGLE_0);
    return piece;
}

}  // namespace Tessel
