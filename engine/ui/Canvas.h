#pragma once
// A screen-space UI overlay. Everything under its object is laid out by RectTransforms in canvas
// units and drawn over the world, in hierarchy order (parents first, children in child order).
// Root canvases are drawn by sorting order, higher on top, equal orders in creation order. A
// canvas inside another canvas draws inline, in its parent's order; disabling it hides its
// subtree.
//
// Canvas units: the canvas covers the whole screen, (0, 0) at its bottom-left, y up, and one
// unit is `scaleFactor` render pixels (the CanvasScaler's factor when the object has one, else
// 1). The screen is the platform's render output; in a world without a platform it is the size
// given to SetScreenSize, or else the size of the device it was last drawn to.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Canvas : public Component {
public:
    Canvas();
    explicit Canvas(int sortingOrder) : Canvas() { m_SortingOrder = sortingOrder; }
    ~Canvas() override;

    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // Render pixels per canvas unit.
    float scaleFactor() const;
    // The screen in render pixels (what the canvas covers).
    Vec2 ScreenSize() const;
    void SetScreenSize(Vec2 size) { m_ScreenSize = size; }
    // The screen in canvas units.
    Vec2 CanvasSize() const;
    // The canvas as a rectangle in its own units: (0, 0) to CanvasSize().
    Rect CanvasRect() const;
    // Canvas units to render pixels.
    Affine2 CanvasToScreen() const;

    // No canvas above it in the hierarchy.
    bool IsRootCanvas() const;

    // Every canvas that exists, of every world, in creation order.
    static const std::vector<Canvas*>& All();
    uint64_t CreationIndex() const { return m_CreationIndex; }

private:
    int m_SortingOrder = 0;
    friend class RenderSystem;
    Vec2 m_ScreenSize{};
    Vec2 m_DrawnScreenSize{};  // set by the render system in worlds without a platform
    uint64_t m_CreationIndex;
};

}  // namespace Engine
