#pragma once
// The piece templates: how an object is built from a shape catalogue entry. A piece is a node
// named after the template, carrying a Block, with one child "Element" per template cell, in
// the template's cell order, at the cell's position (one unit apart, centred on the piece's
// origin), each with a SpriteRenderer at the tray sorting order. Colours are given later by
// Block::ConfigureType.

#include "board/Block.h"

namespace Engine {
class GameObject;
class Transform;
class World;
}  // namespace Engine

namespace Tessel {

class BlockConfigures;
struct BlockData;

class BlockPrefabs {
public:
    BlockPrefabs() = delete;

    // Makes every entry's prefab build pieces with Build, each given `settings`. The catalogue
    // must outlive every piece built through it; call again after its entries change.
    static void Bind(BlockConfigures& configures, const Block::Settings& settings = {});

    // One piece of `data`'s template under `parent`, configured at ANGLE_0.
    static Engine::GameObject& Build(Engine::World& world, Engine::Transform* parent,
                                     const BlockData& data, const Block::Settings& settings);
};

}  // namespace Tessel
