/*
 * Computes UI rectangles from anchors, pivot, anchored position and size delta. CanvasRect asks
 * ParentRect for the enclosing rectangle, which climbs to the nearest laid-out ancestor and so
 * recurses until a root canvas supplies its own; ComputeRect then places this one inside. Nothing
 * is cached, so each call reflects the current values. Scale and rotation stay out of the layout
 * and come in through PivotMatrix.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
const Canvas* RootCanvasOn(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas != nullptr && canvas->IsRootCanvas() ? canvas : nullptr;
}
}  // namespace

Vec2 RectTransform::offsetMin() const {
    return {m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
            m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {m_AnchoredPosition.x + m_SizeDelta.x * (1.f - m_Pivot.x),
            m_AnchoredPosition.y + m_SizeDelta.y * (1.f - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 offset) {
    const Vec2 change = offset - offsetMin();
    // Moves the lower left corner and keeps the upper right one. With pivot 0.5, size delta 100
    // and position 0, changing the minimum from -50 to -30 gives size 80 and position 10, so the
    // maximum stays at 50.
    m_SizeDelta = m_SizeDelta - change;
    m_AnchoredPosition =
        m_AnchoredPosition + Vec2{change.x * (1.f - m_Pivot.x), change.y * (1.f - m_Pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    const Vec2 change = offset - offsetMax();
    m_SizeDelta = m_SizeDelta + change;
    // The mirror case: shifting by the pivot's share of the growth holds the lower left corner
    // still.
    m_AnchoredPosition = m_AnchoredPosition + Vec2{change.x * m_Pivot.x, change.y * m_Pivot.y};
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
    const Vec2 boxMin{parent.x + parent.width * m_AnchorMin.x,
                      parent.y + parent.height * m_AnchorMin.y};
    const Vec2 boxSize{parent.width * (m_AnchorMax.x - m_AnchorMin.x),
                       parent.height * (m_AnchorMax.y - m_AnchorMin.y)};
    // The size delta is added to the anchor box, so it may be negative: anchors 0 and 1 in a width
    // of 200 with delta -20 give 180, starting at x = 10 for pivot 0.5.
    const Vec2 size = boxSize + m_SizeDelta;
    const Vec2 pivotPoint{boxMin.x + boxSize.x * m_Pivot.x + m_AnchoredPosition.x,
                          boxMin.y + boxSize.y * m_Pivot.y + m_AnchoredPosition.y};
    return {pivotPoint.x - size.x * m_Pivot.x, pivotPoint.y - size.y * m_Pivot.y, size.x, size.y};
}

Affine2 RectTransform::PivotMatrix(const Rect& layout) const {
    const Transform& node = GetTransform();
    const Vec3 scale = node.LocalScale();
    const float rotation = node.LocalRotation();
    if (scale.x == 1.f && scale.y == 1.f && rotation == 0.f)
        return {};
    const Vec2 pivotPoint{layout.x + layout.width * m_Pivot.x,
                          layout.y + layout.height * m_Pivot.y};
    // Read right to left: the pivot moves to the origin, scale and rotation apply there, and the
    // result moves back, so the pivot point stays in place.
    return Affine2::FromTRS(pivotPoint, rotation, {scale.x, scale.y}) *
           Affine2::FromTRS(pivotPoint * -1.f, 0.f, {1.f, 1.f});
}

Rect RectTransform::ParentRect() const {
    for (const Transform* node = GetTransform().Parent(); node != nullptr; node = node->Parent()) {
        const GameObject& object = node->GetGameObject();
        if (const Canvas* canvas = RootCanvasOn(object))
            return canvas->CanvasRect();
        // Objects with neither a root canvas nor a RectTransform are passed over.
        if (const RectTransform* parent = object.GetComponent<RectTransform>())
            return parent->CanvasRect();
    }
    // With no such ancestor the parent is empty, and the size comes from the size delta alone.
    return {};
}

Rect RectTransform::CanvasRect() const {
    if (const Canvas* canvas = RootCanvasOn(GetGameObject()))
        return canvas->CanvasRect();
    return ComputeRect(ParentRect());
}

Rect RectTransform::rect() const {
    const Rect layout = CanvasRect();
    // The same size, but relative to the pivot: a width of 100 with pivot 0.5 starts at x = -50.
    return {-layout.width * m_Pivot.x, -layout.height * m_Pivot.y, layout.width, layout.height};
}

}  // namespace Engine
