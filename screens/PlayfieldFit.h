#pragma once
// Keeps the playfield (from the board's top edge down to the lowest cell a tray piece can
// reach) inside the band of the screen that is free for it: under the menu bar at the top of the
// safe area, over the strip reserved at the safe area's bottom for the banner ad. Where the
// camera's view already holds the playfield there, nothing moves; else the camera slides just
// enough, and where the band is shorter than the playfield it also zooms out just enough and
// centres it. The backdrop sprite follows the camera so it still covers the view.
//
// Refitted in LateUpdate (before the frame is drawn) whenever its inputs change: the screen, the
// safe area or the playfield's extent (the board is placed once the game starts). A screen that
// changes shape starts again from the size MultipleResolutionCamera picks for the new shape.
//
// Contract: sits on the camera's object, after MultipleResolutionCamera has picked the size for
// the screen's shape; that size is the one it starts from. Main thread only.

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Camera;
class Canvas;
class Transform;
}  // namespace Engine

namespace Tessel {

class PlayfieldFit : public Engine::Component {
public:
    // World y of the playfield's top and bottom edges, with the camera at rest.
    struct Extent {
        float top = 0.f;
        float bottom = 0.f;
        bool operator==(const Extent&) const = default;
    };
    // Pixels kept clear between the band's edges and the playfield.
    static constexpr float kMarginPixels = 8.f;

    void SetCamera(Engine::Camera* camera) { m_Camera = camera; }
    void SetExtent(std::function<Extent()> extent) { m_Extent = std::move(extent); }
    // The menu bar: its height in canvas units on `canvas` (whose scale turns it into pixels).
    void SetTopBar(const Engine::Canvas* canvas, float height) {
        m_BarCanvas = canvas;
        m_BarHeight = height;
    }
    // The banner ad's strip: its height in pixels for a safe area (pixels, origin top-left).
    void SetBottomStrip(std::function<float(Engine::Rect safeArea)> height) {
        m_StripHeight = std::move(height);
    }
    // The sprite that must keep covering the view (scaled up or down, cropped to the view's
    // shape), and its world size at scale 1.
    void SetBackdrop(Engine::Transform* backdrop, Engine::Vec2 worldSize) {
        m_Backdrop = backdrop;
        m_BackdropSize = worldSize;
    }

    // The band the playfield must fit, in screen pixels from the top: (top, bottom).
    Engine::Vec2 Band() const;
    // Fits the camera now.
    void Fit();

protected:
    void LateUpdate() override;
    void OnScreenResized() override { m_BaseSize = 0.f; }

private:
    struct Inputs {
        Engine::Vec2 screen;
        Engine::Rect safeArea;
        Extent extent;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;

    Engine::Camera* m_Camera = nullptr;
    std::function<Extent()> m_Extent;
    const Engine::Canvas* m_BarCanvas = nullptr;
    float m_BarHeight = 0.f;
    std::function<float(Engine::Rect)> m_StripHeight;
    Engine::Transform* m_Backdrop = nullptr;
    Engine::Vec2 m_BackdropSize;
    float m_BaseSize = 0.f;  // the camera's size before the first fit for this shape
    std::optional<Inputs> m_FittedFor;
};

}  // namespace Tessel
