/*
 * Sets up the prefabs whose build functions assemble board cells and breaking effects on demand.
 * The constructor makes one effect prefab per colour record and then the cell prefab; their
 * lambdas call BuildEffect and BuildCell when a prefab is built. Each cell is handed the effect
 * list, which links a cell to its colours' debris. The lambdas capture this, so the object has to
 * outlive any use of its prefabs.
 */
#include "board/BoardPrefabs.h"

#include "board/BreakingEffect.h"
#include "board/BrokenBlockParticle.h"
#include "board/GridElementTypeConfigures.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Assets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Tessel {

BoardPrefabs::Settings BoardPrefabs::DefaultSettings() {
    Settings settings;
    settings.cellSprite = Engine::Assets::Sprite("art/cell_empty.svg");
    settings.particleSprite = Engine::Assets::Sprite("art/particle.svg");
    return settings;
}

BoardPrefabs::BoardPrefabs(const GridElementTypeConfigures& colours, const Settings& settings)
    : m_Settings(settings) {
    m_EffectStorage.reserve(colours.configures().size());
    for (size_t i = 0; i < colours.configures().size(); ++i) {
        const GridElementType type = colours.configures()[i].type;
        // effectColors() is read at the index of the colour record, so both lists must share one
        // order and effectColors() must be at least as long.
        const Engine::Color tint = colours.effectColors()[i];
        // Each prefab has its own heap allocation, so its address stays the same when the vectors
        // grow.
        auto prefab = std::make_unique<Engine::Prefab>();
        prefab->name = "Breaking Effect " + std::to_string(static_cast<int>(type));
        prefab->build = [this, tint](Engine::World& world,
                                     Engine::Transform* parent) -> Engine::GameObject& {
            return BuildEffect(world, parent, tint);
        };
        // The raw pointer is taken before the move below, which leaves the local prefab null.
        m_EffectPrefabs.push_back({type, prefab.get()});
        m_EffectStorage.push_back(std::move(prefab));
    }
    m_GridElementPrefab.name = "Grid Element";
    m_GridElementPrefab.build = [this](Engine::World& world,
                                       Engine::Transform* parent) -> Engine::GameObject& {
        return BuildCell(world, parent);
    };
}

Engine::GameObject& BoardPrefabs::BuildCell(Engine::World& world, Engine::Transform* parent) const {
    Engine::GameObject& object = world.CreateObject("Element", parent);
    Engine::GameObject& background = world.CreateObject("Background", &object.GetTransform());
    Engine::GameObject& foreground = world.CreateObject("Foreground", &object.GetTransform());
    auto& backgroundRenderer = background.AddComponent<Engine::SpriteRenderer>(
        m_Settings.cellSprite, m_Settings.cellBackgroundSortingOrder);
    // The foreground starts without a sprite, so a new cell shows just its empty square. With the
    // default sorting orders it draws above the background (1 over 0).
    auto& foregroundRenderer = foreground.AddComponent<Engine::SpriteRenderer>(
        nullptr, m_Settings.cellForegroundSortingOrder);
    GridElement& cell = object.AddComponent<GridElement>();
    cell.SetRenderers(&backgroundRenderer, &foregroundRenderer);
    cell.SetBackgroundSprite(m_Settings.cellSprite);
    // The list is complete by now, because cells are built only after the constructor has filled
    // it.
    cell.SetEffectPrefabArray(m_EffectPrefabs);
    return object;
}

Engine::GameObject& BoardPrefabs::BuildEffect(Engine::World& world, Engine::Transform* parent,
                                              Engine::Color tint) const {
    Engine::GameObject& object = world.CreateObject("Breaking Effect", parent);
    Engine::ParticleSystem& particles = object.AddComponent<Engine::ParticleSystem>();
    Engine::ParticleSystem::Settings burst;
    burst.sprite = m_Settings.particleSprite;
    burst.sortingOrder = m_Settings.effectSortingOrder;
    // BreakingEffect::OnEnable starts from the system's current settings and replaces just the
    // floor, so the sprite and sorting order set here carry over to its bursts.
    particles.SetSettings(burst);
    object.AddComponent<BreakingEffect>(particles, tint, m_Settings.particlesPerCell,
                                        m_Settings.effectFloorBelowCell);
    object.AddComponent<BrokenBlockParticle>();
    return object;
}

}  // namespace Tessel
