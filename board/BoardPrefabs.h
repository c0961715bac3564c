#pragma once
// The templates a board scene needs: the cell (a GridElement with a background renderer for the
// empty square and a foreground renderer for the colour) and one breaking effect per colour
// (debris in that colour's tint). The scene builder makes one BoardPrefabs, keeps it alive as
// long as the scene, and hands gridElementPrefab() to Board::SetGridElementPrefab.
//
// Sprites and sorting orders are scene settings: the defaults put the cells under the pieces
// (15 in the tray, 35/36 while moved) and the debris above everything on the board.

#include <memory>
#include <vector>

#include "board/GridElement.h"
#include "engine/core/Math.h"
#include "engine/pool/Prefab.h"

namespace Tessel {

class GridElementTypeConfigures;

class BoardPrefabs {
public:
    // Named as in the scene layout data (resources/data/layout.json), which the scene builder
    // passes on.
    struct Settings {
        const Engine::Sprite* cellSprite = nullptr;  // the empty square
        int cellBackgroundSortingOrder = 0;
        int cellForegroundSortingOrder = 1;
        const Engine::Sprite* particleSprite = nullptr;  // one shard of a breaking effect
        int particlesPerCell = 8;
        int effectSortingOrder = 40;
        // The shards bounce once off a floor this far below the breaking cell.
        float effectFloorBelowCell = 1.6f;
    };

    // The shipped sprites ("art/cell_empty.svg", "art/particle.svg") through the asset cache.
    static Settings DefaultSettings();

    // `colours` gives every colour's debris tint; it must outlive the prefabs.
    BoardPrefabs(const GridElementTypeConfigures& colours, const Settings& settings);
    // Pools and cells key on the prefabs' addresses: not copyable, not movable.
    BoardPrefabs(const BoardPrefabs&) = delete;
    BoardPrefabs& operator=(const BoardPrefabs&) = delete;

    const Engine::Prefab& gridElementPrefab() const { return m_GridElementPrefab; }
    // One entry per colour record, in catalogue order (so the first is the default).
    const std::vector<EffectPrefabWithType>& effectPrefabs() const { return m_EffectPrefabs; }
    const Settings& settings() const { return m_Settings; }

private:
    Engine::GameObject& BuildCell(Engine::World& world, Engine::Transform* parent) const;
    Engine::GameObject& BuildEffect(Engine::World& world, Engine::Transform* parent,
                                    Engine::Color tint) const;

    Settings m_Settings;
    Engine::Prefab m_GridElementPrefab;
    std::vector<std::unique_ptr<Engine::Prefab>> m_EffectStorage;
    std::vector<EffectPrefabWithType> m_EffectPrefabs;
};

}  // namespace Tessel
