#pragma once
// Sits on a breaking effect beside its particle system. When the effect comes out of the pool
// it bursts into debris in its colour; when one of the debris particles hits the floor, about
// one hit in five plays the debris-hit sound, so a big clear patters instead of roaring.

#include "engine/core/Math.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class ParticleSystem;
}

namespace Tessel {

class BrokenBlockParticle : public BaseBehaviour {
public:
    static constexpr float SOUND_THRESHOLD = 0.8f;

    // The burst played each time the effect becomes active: `count` particles tinted `tint`,
    // bouncing off a floor `floorDepth` world units below the effect. Set by the template.
    void SetBurst(Engine::Color tint, int count, float floorDepth);

    // Draws u uniformly from [0, 1] (World::GetRandom()); u >= 0.8 plays the sound. Returns
    // whether it did. Wired to the particle system's collision callback.
    bool HandleParticleCollision();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Release() override;

private:
    void Play();

    Engine::ParticleSystem* m_Particles = nullptr;
    Engine::Color m_Tint = Engine::Color::White();
    int m_Count = 0;
    float m_FloorDepth = 2.f;
};

}  // namespace Tessel
