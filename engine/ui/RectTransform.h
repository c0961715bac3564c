#pragma once
// The layout rectangle of a UI element, relative to its parent's rectangle (the canvas for a
// canvas's direct children). Anchors are fractions of the parent rectangle: anchorMin and
// anchorMax give the corners the element's corners follow (equal anchors pin it to a point,
// different ones stretch it). The pivot is the element's reference point, as a fraction of its
// own size; anchoredPosition places the pivot relative to the point the anchors give for it,
// and sizeDelta is how much larger the element is than the span of its anchors:
//
//   anchor box  = parent.min + parent.size * anchorMin .. parent.min + parent.size * anchorMax
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + anchor box size * pivot + anchoredPosition
//   rect        = pivot point - size * pivot, of that size
//
// Units are canvas units, y up. The node's local scale and rotation (Transform) then apply about
// the pivot, to the element and its children, so scale and rotation tweens work on UI; the
// node's local position is not used. A canvas's own rectangle always covers the canvas.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class RectTransform : public Component {
public:
    RectTransform() = default;

    Vec2 anchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(Vec2 anchor) { m_AnchorMin = anchor; }
    Vec2 anchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(Vec2 anchor) { m_AnchorMax = anchor; }
    void SetAnchors(Vec2 min, Vec2 max) {
        m_AnchorMin = min;
        m_AnchorMax = max;
    }
    Vec2 pivot() const { return m_Pivot; }
    void SetPivot(Vec2 pivot) { m_Pivot = pivot; }
    Vec2 anchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vec2 position) { m_AnchoredPosition = position; }
    Vec2 sizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vec2 size) { m_SizeDelta = size; }

    // Offsets of the lower-left and upper-right corners from their anchors. Setting one keeps
    // the other corner where it is.
    Vec2 offsetMin() const;
    void SetOffsetMin(Vec2 offset);
    Vec2 offsetMax() const;
    void SetOffsetMax(Vec2 offset);

    // The element's rectangle in canvas units, from its parents' rectangles (node scale and
    // rotation not applied). Zero-sized when it is under no canvas.
    Rect CanvasRect() const;
    // The element's rectangle relative to its pivot (x, y: the lower-left corner's offset).
    Rect rect() const;

    // The rectangle this element takes inside a parent rectangle.
    Rect ComputeRect(const Rect& parent) const;
    // The node's local scale and rotation about the pivot of `layout` (this element's rect).
    Affine2 PivotMatrix(const Rect& layout) const;

private:
    Rect ParentRect() const;

    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_AnchoredPosition{};
    Vec2 m_SizeDelta{100.f, 100.f};
};

}  // namespace Engine
