#pragma once
// An orthographic camera looking down at the world from its node's position. It shows
// `orthographicSize` world units above and below that position, and as much to the sides as
// the screen's aspect allows; its rotation and scale are ignored. Screen points are render
// pixels, origin top-left, y down (as touches and the render device use them); world y is up.
//
// The screen is the platform's render output. In a world without a platform it is the size
// given to SetScreenSize, or else the size of the device it last drew to.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class World;

class Camera : public Component {
public:
    explicit Camera(float orthographicSize = 5.f);
    ~Camera() override;

    // Half the visible height in world units.
    float orthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size) { m_OrthographicSize = size; }
    // What the frame is cleared with when this is the main camera.
    Color backgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color color) { m_Background = color; }

    // Width over height of the screen.
    float aspect() const;
    Vec2 ScreenSize() const;
    // For worlds without a platform (tests, tools); the render system also sets it there.
    void SetScreenSize(Vec2 size) { m_ScreenSize = size; }

    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // World (x, y) to render pixels, as one map (what the render system applies per vertex).
    Affine2 WorldToScreenMatrix() const;
    // Render pixels per world unit.
    float PixelsPerUnit() const;
    // The visible world rectangle (x, y: bottom-left).
    Rect ViewRect() const;

    // The first active camera tagged "MainCamera", else the first active camera, in creation
    // order; null when there is none.
    static Camera* Main(const World& world);
    // Every camera that exists, of every world, in creation order.
    static const std::vector<Camera*>& All();

private:
    float m_OrthographicSize;
    Color m_Background{0.05f, 0.06f, 0.16f, 1.f};
    friend class RenderSystem;
    Vec2 m_ScreenSize{};
    Vec2 m_DrawnScreenSize{};  // set by the render system in worlds without a platform
};

}  // namespace Engine
