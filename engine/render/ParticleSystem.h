#pragma once
// Short bursts of small sprites: the debris of a breaking cell. Particles fly out with random
// speed and spin, fall under gravity, fade over their life, and bounce once off a floor at a
// world height, telling the owner through OnCollision. Particles live in a fixed array, so a
// burst never allocates.

#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Sprite;

class ParticleSystem : public Component {
public:
    static constexpr int kMaxParticles = 24;

    struct Settings {
        const Sprite* sprite = nullptr;
        int sortingOrder = 40;
        float speedMin = 2.f, speedMax = 6.f;          // world units per second
        float lifetimeMin = 0.4f, lifetimeMax = 0.8f;  // seconds
        float sizeMin = 0.12f, sizeMax = 0.3f;         // world units
        float gravity = 14.f;                          // world units per second squared, down
        float spinMax = 720.f;                         // degrees per second
        float floorY = -1e9f;                          // world height of the collision floor
    };

    void SetSettings(const Settings& settings) { m_Settings = settings; }
    const Settings& settings() const { return m_Settings; }
    // Called once per particle that hits the floor (the game decides whether to play a sound).
    void SetOnCollision(std::function<void()> onCollision) {
        m_OnCollision = std::move(onCollision);
    }

    // Emits `count` particles from the node's position, tinted `color`. Random draws come from
    // the world's random source.
    void Emit(int count, Color color);
    int AliveCount() const;
    void Clear();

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
    };
    const std::array<Particle, kMaxParticles>& Particles() const { return m_Particles; }

    static const std::vector<ParticleSystem*>& All();
    ParticleSystem();
    ~ParticleSystem() override;

protected:
    void Update() override;

private:
    Settings m_Settings;
    std::function<void()> m_OnCollision;
    std::array<Particle, kMaxParticles> m_Particles{};
};

}  // namespace Engine
