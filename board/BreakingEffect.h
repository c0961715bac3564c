#pragma once
// The burst a breaking cell leaves behind: each time the effect comes out of the pool it throws
// a handful of shards in the cell's colour, which fall and bounce once off a floor just below
// the cell (the hits are what BrokenBlockParticle listens to).

#include "engine/core/Math.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class ParticleSystem;
}

namespace Tessel {

class BreakingEffect : public BaseBehaviour {
public:
    BreakingEffect(Engine::ParticleSystem& particles, Engine::Color color, int count,
                   float floorBelow)
        : m_Particles(&particles), m_Color(color), m_Count(count), m_FloorBelow(floorBelow) {}

protected:
    void OnEnable() override;
    void Release() override { m_Particles = nullptr; }

private:
    Engine::ParticleSystem* m_Particles;
    Engine::Color m_Color;
    int m_Count;
    float m_FloorBelow;
};

}  // namespace Tessel
