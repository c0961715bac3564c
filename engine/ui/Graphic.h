#pragma once
// Base of what a UI element draws (images, text labels): a colour, whether touches can hit it,
// and the tint a Button lays over it while pressed. The render system calls DrawUi for every
// enabled graphic of every element it walks (CanvasWalker.h); the event system hit tests the
// ones that are raycast targets.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class GeometryBatch;
class RenderDevice;
struct UiElement;

// What a graphic draws with. The batch is empty when DrawUi is called, and must be left empty.
struct UiDrawContext {
    RenderDevice& device;
    GeometryBatch& batch;
};

class Graphic : public Component {
public:
    Color color() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    float alpha() const { return m_Color.a; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }

    // Touches stop at the topmost raycast target under the finger.
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }

    // Multiplies the colour when drawn; buttons set it for press feedback.
    Color tint() const { return m_Tint; }
    void SetTint(Color tint) { m_Tint = tint; }

    // The colour to draw with on `element`: colour, tint and the groups' alpha.
    Color DrawColor(const UiElement& element) const;

    virtual void DrawUi(UiDrawContext& context, const UiElement& element) = 0;
    // For an element not drawn yet: readies on `device` what its first DrawUi will need there
    // (Sprite::Prefetch). By default nothing.
    virtual void PrefetchUi(RenderDevice& device, const UiElement& element) const {
        (void)device, (void)element;
    }
    // Whether the render-pixel point lies on this graphic; by default, inside the element's
    // rectangle as it appears on screen (scaled and turned).
    virtual bool HitTest(const UiElement& element, Vec2 screenPoint) const;

protected:
    explicit Graphic(bool raycastTarget) : m_RaycastTarget(raycastTarget) {}

private:
    Color m_Color = Color::White();
    Color m_Tint = Color::White();
    bool m_RaycastTarget;
};

}  // namespace Engine
