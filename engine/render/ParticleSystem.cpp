/*
 * Simulates bursts of particles in a fixed set of slots. Emit fills dead slots with random
 * starting values, Update ages and moves the live ones until their lifetime runs out, and DrawSize
 * and DrawColor derive the current look from a particle's age without changing it. Constructor and
 * destructor keep a shared registry, which All exposes, in step with the systems that exist.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawOrder.h"

namespace Engine {

namespace {
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> all;
    return all;
}
}  // namespace

ParticleSystem::ParticleSystem() : m_CreationIndex(NextDrawCreationIndex()) {
    Registry().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    auto& all = Registry();
    // Removing this way keeps the others in creation order, and no pointer to a dead system stays
    // in the list.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Registry();
}

void ParticleSystem::Emit(int count, Color color) {
    Random& random = GetWorld().GetEffectsRandom();
    const Vec2 origin = GetTransform().Position().XY();
    // With 20 of the 24 slots alive, Emit(10) starts 4 particles and drops the other 6. Live
    // particles are never replaced.
    for (Particle& particle : m_Particles) {
        if (count <= 0)
            break;
        if (particle.alive)
            continue;
        const float angle = random.Range(0.f, 360.f) * kDegToRad;
        const float speed = random.Range(m_Settings.speedMin, m_Settings.speedMax);
        // Resets age and bounced, which a reused slot still carries from its last particle.
        particle = {};
        particle.position = origin;
        particle.velocity = {std::cos(angle) * speed,
                             std::sin(angle) * speed + m_Settings.upwardBoost};
        particle.rotation = random.Range(0.f, 360.f);
        particle.spin = random.Range(-m_Settings.spinMax, m_Settings.spinMax);
        particle.size = random.Range(m_Settings.sizeMin, m_Settings.sizeMax);
        particle.lifetime = random.Range(m_Settings.lifetimeMin, m_Settings.lifetimeMax);
        particle.color = color;
        particle.alive = true;
        --count;
    }
}

int ParticleSystem::AliveCount() const {
    return static_cast<int>(std::count_if(m_Particles.begin(), m_Particles.end(),
                                          [](const Particle& p) { return p.alive; }));
}

void ParticleSystem::Clear() {
    for (Particle& particle : m_Particles)
        particle.alive = false;
}

float ParticleSystem::DrawSize(const Particle& particle) const {
    return particle.size * Lerp(1.f, m_Settings.endSizeScale, particle.LifeFraction());
}

Color ParticleSystem::DrawColor(const Particle& particle) const {
    // Fades slowly at first and quickly at the end, so debris stays visible while it flies.
    const float life = particle.LifeFraction();
    Color color = particle.color;
    // Squaring delays the fade: with endAlpha 0, half way through its life a particle still has
    // 0.75 of its alpha.
    color.a *= Lerp(1.f, m_Settings.endAlpha, life * life);
    return color;
}

void ParticleSystem::Update() {
    const float dt = GetWorld().GetClock().DeltaTime();
    for (Particle& particle : m_Particles) {
        if (!particle.alive)
            continue;
        particle.age += dt;
        // Checked before moving, so a particle in its last step neither moves nor reports a hit.
        if (particle.age >= particle.lifetime) {
            particle.alive = false;
            continue;
        }
        // Velocity changes before position, so this step's gravity already affects this step's
        // movement.
        particle.velocity.y -= m_Settings.gravity * dt;
        particle.position = particle.position + particle.velocity * dt;
        particle.rotation += particle.spin * dt;
        // Only a falling particle bounces, so one emitted below the floor can rise first. With
        // bounce 0.4, a fall at -5 turns into a rise at 2. Once bounced is set, the particle later
        // drops through the floor.
        if (!particle.bounced && particle.position.y <= m_Settings.floorY &&
            particle.velocity.y < 0.f) {
            particle.bounced = true;
            particle.position.y = m_Settings.floorY;
            particle.velocity.y = -particle.velocity.y * m_Settings.bounce;
            if (m_OnCollision)
                m_OnCollision();
        }
    }
}

}  // namespace Engine
