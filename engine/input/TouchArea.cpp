/*
 * Finds the touch area under a world point by asking the enabled areas in turn and keeping the
 * first hit.
 */
#include "engine/input/TouchArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

bool TouchArea::ContainsWorldPoint(Vec2 worldPoint) const {
    // Edges count as inside: size (2, 1) with offset (1, 0) accepts local x from 0 to 2.
    const Vec2 local = GetTransform().InverseTransformPoint(worldPoint) - m_Offset;
    return local.x >= -m_Size.x * 0.5f && local.x <= m_Size.x * 0.5f &&
           local.y >= -m_Size.y * 0.5f && local.y <= m_Size.y * 0.5f;
}

TouchArea* TouchArea::QueryPoint(const World& world, Vec2 worldPoint) {
    TouchArea* hit = nullptr;
    world.ForEachComponent<TouchArea>([&](TouchArea& area) {
        if (hit == nullptr && area.IsActiveAndEnabled() && area.ContainsWorldPoint(worldPoint)) {
            hit = &area;
        }
    });
    return hit;
}

}  // namespace Engine
