#pragma once
// A rectangle in an object's local space that point queries can hit, identified by its object's
// tag ("Selection Area 1", ...). The rectangle follows the object's world transform.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class World;

class TouchArea : public Component {
public:
    TouchArea() = default;
    TouchArea(Vec2 size, Vec2 offset = {}) : m_Size(size), m_Offset(offset) {}

    Vec2 Size() const { return m_Size; }
    void SetSize(Vec2 size) { m_Size = size; }
    Vec2 Offset() const { return m_Offset; }
    void SetOffset(Vec2 offset) { m_Offset = offset; }

    bool ContainsWorldPoint(Vec2 worldPoint) const;

    // The first live, active area (in creation order) that contains the world point, or null.
    static TouchArea* QueryPoint(const World& world, Vec2 worldPoint);

private:
    Vec2 m_Size{1.f, 1.f};
    Vec2 m_Offset{};
};

}  // namespace Engine
