#include "board/BrokenBlockParticle.h"

#include "board/BoardSoundShim.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace Tessel {

void BrokenBlockParticle::SetBurst(Engine::Color tint, int count, float floorDepth) {
    m_Tint = tint;
    m_Count = count;
    m_FloorDepth = floorDepth;
    // A freshly built effect is already active when its template sets the burst.
    if (IsActiveAndEnabled()) {
        Play();
    }
}

void BrokenBlockParticle::Awake() {
    m_Particles = GetGameObject().GetComponent<Engine::ParticleSystem>();
    if (m_Particles != nullptr) {
        m_Particles->SetOnCollision([this] { HandleParticleCollision(); });
    }
}

void BrokenBlockParticle::OnEnable() {
    Play();
}

void BrokenBlockParticle::Play() {
    if (m_Particles == nullptr || m_Count <= 0) {
        return;
    }
    Engine::ParticleSystem::Settings settings = m_Particles->settings();
    settings.floorY = VTransform().Position().y - m_FloorDepth;
    m_Particles->SetSettings(settings);
    m_Particles->Emit(m_Count, m_Tint);
}

void BrokenBlockParticle::OnDisable() {
    if (m_Particles != nullptr) {
        m_Particles->Clear();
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
