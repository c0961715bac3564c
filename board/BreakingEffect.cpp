/*
 * Restarts the burst on each enable, setting the floor from the effect's current height before any
 * shard is emitted.
 */
#include "board/BreakingEffect.h"

#include "engine/render/ParticleSystem.h"

namespace Tessel {

void BreakingEffect::OnEnable() {
    if (m_Particles == nullptr)
        return;
    Engine::ParticleSystem::Settings settings = m_Particles->settings();
    settings.floorY = VTransform().Position().y - m_FloorBelow;
    m_Particles->SetSettings(settings);
    // Removes shards left from an earlier use of the pooled object.
    m_Particles->Clear();
    m_Particles->Emit(m_Count, m_Color);
}

}  // namespace Tessel
