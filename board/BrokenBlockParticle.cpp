/*
 * Hooks the particle system's collision callback and lets a random share of the hits play a sound.
 * Awake and OnEnable both call Subscribe, which does nothing once a system is found, so a lookup
 * that fails in Awake is tried again on enable.
 */
#include "board/BrokenBlockParticle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "services/SoundManager.h"

namespace Tessel {

void BrokenBlockParticle::Awake() {
    Subscribe();
}

void BrokenBlockParticle::OnEnable() {
    Subscribe();
}

void BrokenBlockParticle::Subscribe() {
    if (m_Particles != nullptr) {
        return;
    }
    m_Particles = GetGameObject().GetComponent<Engine::ParticleSystem>();
    if (m_Particles != nullptr) {
        m_Particles->SetOnCollision([this] { HandleParticleCollision(); });
    }
}

bool BrokenBlockParticle::HandleParticleCollision() {
    // A draw of 0.79 stays silent; 0.8 plays.
    if (GetWorld().GetEffectsRandom().Value() < SOUND_THRESHOLD) {
        return false;
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayParticleCollision();
    }
    return true;
}

void BrokenBlockParticle::Release() {
    if (m_Particles != nullptr) {
        // The callback captures this, so it must not outlast the component.
        m_Particles->SetOnCollision(nullptr);
    }
    m_Particles = nullptr;
}

}  // namespace Tessel
