#pragma once
// An orthographic camera: it shows `size` world units above and below its node's position, and
// as much to the sides as the screen's aspect allows. Screen points are render pixels, origin
// top-left, y down; world y points up.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class World;

class Camera : public Component {
public:
    explicit Camera(float orthographicSize = 5.f) : m_OrthographicSize(orthographicSize) {}

    float orthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size) { m_OrthographicSize = size; }
    Color backgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color color) { m_Background = color; }

    // Width over height of the screen it draws to.
    float aspect() const;
    Vec2 ScreenSize() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // Render pixels per world unit.
    float PixelsPerUnit() const;

    // The camera tagged "MainCamera", else the first camera; null when there is none.
    static Camera* Main(const World& world);

private:
    float m_OrthographicSize;
    Color m_Background{0.05f, 0.06f, 0.16f, 1.f};
};

}  // namespace Engine
