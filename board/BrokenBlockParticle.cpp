#include "board/BrokenBlockParticle.h"

#include "board/BoardSoundShim.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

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
    if (GetWorld().GetRandom().Value() < SOUND_THRESHOLD) {
        return false;
    }
    BoardSoundShim::PlayParticleCollision();
    return true;
}

void BrokenBlockParticle::Release() {
    if (m_Particles != nullptr) {
        m_Particles->SetOnCollision(nullptr);
    }
    m_Particles = nullptr;
}

}  // namespace Tessel
