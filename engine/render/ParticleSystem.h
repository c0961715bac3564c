#pragma once
// Short bursts of small sprites, such as the debris of a breaking cell. Each particle flies out
// at a random angle, speed and spin, falls under gravity, shrinks and fades over its life, and
// bounces once off a floor at a world height, reporting the hit through the collision callback
// (the game decides whether that makes a sound). Particles live in a fixed array, so a burst
// never allocates; a burst larger than the free slots emits as many as fit.
//
// Simulated in Update with scaled game time, in world space (particles stay where they were
// emitted when the node moves). Drawn by the render system among the sprites, by sorting order,
// in one draw call per system. Deactivating the object clears its particles.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Sprite;

class ParticleSystem : public Component {
public:
    static constexpr int kMaxParticles = 24;

    struct Settings {
        const Sprite* sprite = nullptr;  // null: untextured squares
        int sortingOrder = 40;
        float speedMin = 2.f, speedMax = 6.f;          // world units per second
        float upwardBoost = 2.f;                       // added to every start velocity's y
        float lifetimeMin = 0.4f, lifetimeMax = 0.8f;  // seconds
        float sizeMin = 0.12f, sizeMax = 0.3f;         // world units
        float gravity = 14.f;                          // world units per second squared, down
        float spinMax = 720.f;                         // degrees per second, either way
        float endSizeScale = 0.5f;                     // size at the end of life, times start
        float endAlpha = 0.f;                          // alpha at the end of life, times start
        float floorY = -1e9f;                          // world height of the collision floor
        float bounce = 0.4f;                           // vertical speed kept by the bounce
    };

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float rotation = 0.f;
        float spin = 0.f;
        float size = 0.f;
        float age = 0.f;
        float lifetime = 0.f;
        Color color;
        bool alive = false;
        bool bounced = false;

        // 0 at birth, 1 at death.
        float LifeFraction() const { return lifetime > 0.f ? age / lifetime : 1.f; }
    };

    ParticleSystem();
    ~ParticleSystem() override;

    void SetSettings(const Settings& settings) { m_Settings = settings; }
    const Settings& settings() const { return m_Settings; }
    // Called once per particle when it hits the floor. Set to null to stop hearing about hits.
    void SetOnCollision(std::function<void()> onCollision) {
        m_OnCollision = std::move(onCollision);
    }

    // Emits up to `count` particles from the node's world position, tinted `color`. Random draws
    // come from the world's random source.
    void Emit(int count, Color color);
    int AliveCount() const;
    void Clear();

    const std::array<Particle, kMaxParticles>& Particles() const { return m_Particles; }
    // The size and colour a particle is drawn with at its current age.
    float DrawSize(const Particle& particle) const;
    Color DrawColor(const Particle& particle) const;

    // Every particle system that exists, of every world, in creation order.
    static const std::vector<ParticleSystem*>& All();
    uint64_t CreationIndex() const { return m_CreationIndex; }

protected:
    void Update() override;
    void OnDisable() override { Clear(); }

private:
    Settings m_Settings;
    std::function<void()> m_OnCollision;
    std::array<Particle, kMaxParticles> m_Particles{};
    uint64_t m_CreationIndex;
};

}  // namespace Engine
