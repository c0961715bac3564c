#pragma once
// The praise image ("cool", "good", "excellent") shown in the middle of the board. Spawned from
// the object pool; Show pops it up with an overshoot, holds it, shrinks it away and returns the
// object to the pool with a white tint and at scale 0.
//
// How a template builds one: an object with a SpriteRenderer and this component; SetRenderer, or
// the object's own SpriteRenderer is used.

#include "foundation/BaseBehaviour.h"

namespace Engine {
class Sprite;
class SpriteRenderer;
}  // namespace Engine

namespace Tessel {

class HighlightText : public BaseBehaviour {
public:
    static constexpr float APPEAR_DELAY = 0.7f;
    static constexpr float POP_SCALE = 1.5f;
    static constexpr float POP_SECONDS = 0.5f;
    static constexpr float HOLD_SECONDS = 0.5f;
    static constexpr float SHRINK_SECONDS = 0.3f;
    static constexpr float TOTAL_SECONDS =
        APPEAR_DELAY + POP_SECONDS + HOLD_SECONDS + SHRINK_SECONDS;

    void SetRenderer(Engine::SpriteRenderer* renderer) { m_Renderer = renderer; }
    Engine::SpriteRenderer* renderer() const { return m_Renderer; }

    // Shows `sprite` (long-lived) and plays the animation; the object goes back to the pool when
    // it ends. Call once per spawn.
    void Show(const Engine::Sprite* sprite);

protected:
    void Awake() override;
    void Release() override;

private:
    void HandleShowEnded();

    Engine::SpriteRenderer* m_Renderer = nullptr;
};

}  // namespace Tessel
