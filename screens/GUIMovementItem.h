#pragma once
// A layout aid for a UI element that has two places, an original and a target anchored
// position: the Set... operations remember where the element is now, the Apply... operations put
// it back at the remembered place. Nothing in the game calls them; layouts and tools do.

#include "engine/core/Math.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class RectTransform;
}

namespace Tessel {

class GUIMovementItem : public BaseBehaviour {
public:
    // Optional: the element's rectangle is taken from this object when not set.
    void SetRectTransform(Engine::RectTransform* rect) { m_RectTransform = rect; }

    void SetOriginalAnchorFromCurrentAnchor();
    void ApplyOriginalAnchorFromCurrentAnchor();
    void SetTargetAnchorFromCurrentAnchor();
    void ApplyTargetAnchorFromCurrentAnchor();

    Engine::RectTransform* rectTrans();
    Engine::Vec2 originalAnchorPosition() const { return m_OriginalAnchorPosition; }
    Engine::Vec2 targetAnchorPosition() const { return m_TargetAnchorPosition; }

protected:
    // Takes the rectangle early when the object already has one (asserting is left to use).
    void Awake() override;
    void Release() override { m_RectTransform = nullptr; }

private:
    Engine::RectTransform* m_RectTransform = nullptr;
    Engine::Vec2 m_OriginalAnchorPosition{};
    Engine::Vec2 m_TargetAnchorPosition{};
};

}  // namespace Tessel
