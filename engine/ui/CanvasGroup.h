#pragma once
// Settings for a whole UI subtree: `alpha` multiplies the alpha of every graphic on this object
// and below it (nested groups multiply); with `interactable` off no button in the subtree
// reacts; with `blocksRaycasts` off its graphics are not hit at all, so touches reach whatever
// lies beneath. A disabled group has no effect.

#include <algorithm>

#include "engine/core/Component.h"

namespace Engine {

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;

    float alpha() const { return m_Alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha) { m_Alpha = std::clamp(alpha, 0.f, 1.f); }
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }

private:
    float m_Alpha = 1.f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

}  // namespace Engine
