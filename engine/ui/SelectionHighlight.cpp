/*
 * Builds a four-edged frame and, in each late update, fits it around the selected control. The
 * control must be active, have a RectTransform and sit somewhere below the frame's parent;
 * otherwise the edges are disabled. Only the edge images are switched, not the frame's object, so
 * LateUpdate can bring them back. The edges are anchored to the frame, so resizing the frame's
 * rectangle is enough to move them.
 */
#include "engine/ui/SelectionHighlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

namespace {
// Edges as anchor boxes of the frame: top, bottom, left, right.
struct Edge {
    Vec2 anchorMin, anchorMax, pivot;
};
// Each pivot lies on the frame's border, so thickness grows inwards: the top edge is pinned at y =
// 1 with pivot y = 1 and hangs down. Build relies on the two horizontal edges coming first.
constexpr Edge kEdges[4] = {
    {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}},
    {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}},
    {{0.f, 0.f}, {0.f, 1.f}, {0.f, 0.5f}},
    {{1.f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}},
};
}  // namespace

SelectionHighlight& SelectionHighlight::Build(World& world, Transform& canvas, Color color,
                                              float thickness, float margin) {
    GameObject& object = world.CreateObject("SelectionHighlight", &canvas);
    auto& rect = object.AddComponent<RectTransform>();
    // With anchors and pivot at zero, anchoredPosition is the offset of the frame's lower-left
    // corner and sizeDelta is its whole size, which LateUpdate relies on.
    rect.SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rect.SetPivot({0.f, 0.f});
    auto& highlight = object.AddComponent<SelectionHighlight>();
    highlight.m_Rect = &rect;
    highlight.m_Margin = margin;
    for (int i = 0; i < 4; ++i) {
        GameObject& edge = world.CreateObject("Edge", &object.GetTransform());
        auto& edgeRect = edge.AddComponent<RectTransform>();
        edgeRect.SetAnchors(kEdges[i].anchorMin, kEdges[i].anchorMax);
        edgeRect.SetPivot(kEdges[i].pivot);
        edgeRect.SetSizeDelta(i < 2 ? Vec2{0.f, thickness} : Vec2{thickness, 0.f});
        auto& image = edge.AddComponent<Image>(nullptr, color);
        image.SetRaycastTarget(false);  // a frame never takes a touch
        highlight.m_Edges[i] = &image;
    }
    return highlight;
}

bool SelectionHighlight::IsShowing() const {
    // One edge answers for all four, because LateUpdate switches them together.
    return m_Edges[0] != nullptr && m_Edges[0]->Enabled();
}

void SelectionHighlight::LateUpdate() {
    Transform& node = GetTransform();
    // Reorders only when another child has become last.
    if (Transform* parent = node.Parent();
        parent != nullptr && parent->Child(parent->ChildCount() - 1) != &node) {
        node.SetSiblingIndex(static_cast<int>(parent->ChildCount()) - 1);
    }
    const EventSystem* events = EventSystem::Current(GetWorld());
    const Selectable* selected = events != nullptr ? events->currentSelected() : nullptr;
    const RectTransform* target =
        selected != nullptr && selected->GetGameObject().ActiveInHierarchy()
            ? selected->GetGameObject().GetComponent<RectTransform>()
            : nullptr;
    bool under = false;
    if (target != nullptr && node.Parent() != nullptr) {
        for (const Transform* at = &target->GetTransform(); at != nullptr && !under;
             at = at->Parent()) {
            under = at == node.Parent();
        }
    }
    for (Image* edge : m_Edges) {
        if (edge != nullptr)
            edge->SetEnabled(under);
    }
    // Past this point `target` is not null, since `under` becomes true only with a target.
    if (!under || m_Rect == nullptr)
        return;
    const Rect area = target->CanvasRect();
    // A control at (100, 50) sized 200 x 80 with margin 8 gets a frame at (92, 42) sized 216 x 96;
    // the margin counts twice in the size.
    m_Rect->SetAnchoredPosition({area.x - m_Margin, area.y - m_Margin});
    m_Rect->SetSizeDelta({area.width + 2.f * m_Margin, area.height + 2.f * m_Margin});
}

}  // namespace Engine
