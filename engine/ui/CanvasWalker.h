#pragma once
// Walks the UI the way it is drawn: root canvases of a world by sorting order (equal orders in
// creation order), each canvas's hierarchy depth first, parents before children, children in
// child order. Inactive objects and disabled nested canvases are skipped with their subtrees.
// For each element it reports where the element is (its layout rectangle and the map from
// layout space to render pixels, which carries every scale and rotation above it) and what the
// CanvasGroups above it say. The render system draws from this walk and the event system hit
// tests from it, so what is hit is always what is seen on top.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class World;

struct UiElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas it is drawn on
    Rect rect;                       // layout rectangle, canvas units, y up
    Affine2 toScreen;                // layout space to render pixels
    float scaleFactor = 1.f;         // the canvas's render pixels per canvas unit
    float alpha = 1.f;               // product of the CanvasGroups on and above it
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasWalker {
public:
    CanvasWalker() { m_Canvases.reserve(16); }

    // Calls visit(const UiElement&) for every element drawn, in draw order. `visit` must not
    // change the hierarchy.
    template <class Visit>
    void Walk(const World& world, Visit&& visit) {
        WalkCanvases(world, false, visit);
    }
    // As Walk, and the elements that are not drawn now too (inactive objects, disabled
    // canvases), each where it would be drawn once shown: what is laid out to appear later.
    template <class Visit>
    void WalkIncludingHidden(const World& world, Visit&& visit) {
        WalkCanvases(world, true, visit);
    }

private:
    // Fills m_Canvases with the world's root canvases (drawn ones only unless
    // `includingHidden`), in draw order.
    void CollectCanvases(const World& world, bool includingHidden);

    template <class Visit>
    void WalkCanvases(const World& world, bool includingHidden, Visit& visit) {
        CollectCanvases(world, includingHidden);
        for (const Canvas* canvas : m_Canvases) {
            UiElement root;
            root.canvas = canvas;
            root.rect = canvas->CanvasRect();
            root.toScreen = canvas->CanvasToScreen();
            root.scaleFactor = canvas->scaleFactor();
            WalkNode(canvas->GetTransform(), root, true, includingHidden, visit);
        }
    }

    template <class Visit>
    void WalkNode(Transform& node, const UiElement& parent, bool isCanvasRoot, bool includingHidden,
                  Visit& visit) {
        GameObject& object = node.GetGameObject();
        if (object.IsDestroyed() || (!object.ActiveSelf() && !includingHidden))
            return;
        UiElement element = parent;
        element.object = &object;
        if (!isCanvasRoot) {
            if (const Canvas* nested = object.GetComponent<Canvas>();
                nested != nullptr && !nested->Enabled() && !includingHidden) {
                return;
            }
            if (const RectTransform* layout = object.GetComponent<RectTransform>()) {
                element.rect = layout->ComputeRect(parent.rect);
                element.toScreen = parent.toScreen * layout->PivotMatrix(element.rect);
            }
        }
        if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
            group != nullptr && group->Enabled()) {
            element.alpha *= group->alpha();
            element.interactable = element.interactable && group->interactable();
            element.blocksRaycasts = element.blocksRaycasts && group->blocksRaycasts();
        }
        visit(static_cast<const UiElement&>(element));
        for (Transform* child : node.Children())
            WalkNode(*child, element, false, includingHidden, visit);
    }

    std::vector<const Canvas*> m_Canvases;
};

}  // namespace Engine
