#pragma once
// A frame drawn around the UI selection, so keyboard and gamepad players see which control
// Enter would press. Put it on a direct child of a root canvas with four edge images as its
// children (Build makes them); every frame it wraps the selected control's rectangle, grown by
// `margin`, and hides while nothing under its canvas is selected. It keeps itself the last
// child of the canvas, so it is drawn above the screens.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Canvas;
class Image;
class RectTransform;
class Transform;
class World;

class SelectionHighlight : public Component {
public:
    // Makes the frame object under `canvas` (a root canvas's object) with edges `thickness`
    // canvas units wide in `color`.
    static SelectionHighlight& Build(World& world, Transform& canvas, Color color,
                                     float thickness = 6.f, float margin = 8.f);

    bool IsShowing() const;

protected:
    void LateUpdate() override;

private:
    RectTransform* m_Rect = nullptr;
    Image* m_Edges[4] = {};
    float m_Margin = 8.f;
};

}  // namespace Engine
