#pragma once
// Sits on a breaking effect beside its particle system (and the BreakingEffect that throws the
// debris): when a debris particle hits the floor, about one hit in five plays the debris-hit
// sound, so a big clear patters instead of roaring.

#include "foundation/BaseBehaviour.h"

namespace Engine {
class ParticleSystem;
}

namespace Tessel {

class BrokenBlockParticle : public BaseBehaviour {
public:
    static constexpr float SOUND_THRESHOLD = 0.8f;

    // Draws u uniformly from [0, 1] (World::GetEffectsRandom()); u >= 0.8 plays the sound. Returns
    // whether it did. Wired to the particle system's collision callback.
    bool HandleParticleCollision();

protected:
    void Awake() override;
    void OnEnable() override;
    void Release() override;

private:
    // Finds the object's particle system (whichever order the components were added in) and
    // subscribes to its collisions.
    void Subscribe();

    Engine::ParticleSystem* m_Particles = nullptr;
};

}  // namespace Tessel
