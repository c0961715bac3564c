#pragma once
// The templates a board scene needs: the cell (a GridElement with a background renderer for the
// empty square and a foreground renderer for the colour) and one breaking effect per colour
// (debris in that colour's tint). The scene builder makes one BoardPrefabs, keeps it alive as
// long as the scene, and hands gridElementPrefab() to Board::SetGridElementPrefab.
//
// Sprites and sorting orders are scene settings: the defaults below put the cells under the
// pieces (15 in the tray, 35/36 while moved) and the debris above everything on the board.

#include <memory>
#include <vector>

#include "board/GridElement.h"
#include "engine/core/Math.h"
#include "engine/pool/Prefab.h"

namespace Tessel {

class GridElementTypeConfigures;

class BoardPrefabs {
public:
    struct Settings {
        const Engine::Sprite* cellBackground = nullptr;  // the empty square
        const Engine::Sprite* debris = nullptr;          // one particle of a breaking effect
        int backgroundSortingOrder = 5;
        int foregroundSortingOrder = 6;
        int debrisSortingOrder = 37;
        // Debris of one breaking cell: a burst that falls and bounces once off a floor below it
        // (each bounce may play the debris-hit sound).
        int debrisCount = 8;
        float debrisSpeedMin = 2.5f;
        float debrisSpeedMax = 6.f;
        float debrisLifetimeMin = 0.5f;
        float debrisLifetimeMax = 0.9f;
        float debrisSizeMin = 0.15f;
        float debrisSizeMax = 0.35f;
        float debrisGravity = 18.f;  // world units per second squared, downwards
        float debrisFloorDepth = 1.5f;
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
