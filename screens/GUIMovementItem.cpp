/*
 * Remembers two anchored positions of one UI element and moves it back to either on request. Each
 * operation reaches the rectangle through rectTrans(), which caches it, so they also work before
 * Awake has run.
 */
#include "screens/GUIMovementItem.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Tessel {

Engine::RectTransform* GUIMovementItem::rectTrans() {
    if (m_RectTransform == nullptr)
        m_RectTransform = GetGameObject().GetComponent<Engine::RectTransform>();
    assert(m_RectTransform != nullptr &&
           "GUIMovementItem needs a RectTransform on its object or one set with SetRectTransform");
    return m_RectTransform;
}

void GUIMovementItem::Awake() {
    if (m_RectTransform == nullptr)
        m_RectTransform = GetGameObject().GetComponent<Engine::RectTransform>();
}

void GUIMovementItem::SetOriginalAnchorFromCurrentAnchor() {
    m_OriginalAnchorPosition = rectTrans()->anchoredPosition();
}

// Example: stored at (0, 100) and then moved to (0, -50), the element returns to (0, 100). The
// stored position stays, so this can be repeated.
void GUIMovementItem::ApplyOriginalAnchorFromCurrentAnchor() {
    rectTrans()->SetAnchoredPosition(m_OriginalAnchorPosition);
}

void GUIMovementItem::SetTargetAnchorFromCurrentAnchor() {
    m_TargetAnchorPosition = rectTrans()->anchoredPosition();
}

void GUIMovementItem::ApplyTargetAnchorFromCurrentAnchor() {
    rectTrans()->SetAnchoredPosition(m_TargetAnchorPosition);
}

}  // namespace Tessel
