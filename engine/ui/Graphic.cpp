/*
 * Combines a graphic's colour with its tint and group alpha, and hit tests by mapping the screen
 * point back into the element's space.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasWalker.h"

namespace Engine {

Color Graphic::DrawColor(const UiElement& element) const {
    Color color = m_Color * m_Tint;
    color.a *= element.alpha;
    return color;
}

bool Graphic::HitTest(const UiElement& element, Vec2 screenPoint) const {
    const Affine2& map = element.toScreen;
    // A zero determinant means the map has no inverse.
    if (map.a * map.d - map.b * map.c == 0.f)
        return false;  // scaled to nothing
    return element.rect.Contains(map.Inverse().Apply(screenPoint));
}

}  // namespace Engine
