#include "screens/BoardCover.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "screens/GUIMenu.h"

namespace Tessel {

Engine::Transform& BoardCover::MakeNode(Engine::World& world, Engine::Transform& contents,
                                        Engine::Transform& safeArea,
                                        const BoardScreenRect& boardRect, Engine::Vec2 visibleSize,
                                        Engine::Vec2 footprint) {
    Engine::GameObject& node = world.CreateObject("Cover", &contents);
    auto& rect = node.AddComponent<Engine::RectTransform>();
    rect.SetSizeDelta({0.f, 0.f});
    if (boardRect) {
        auto& cover = node.AddComponent<BoardCover>();
        cover.SetPanel(visibleSize, footprint);
        cover.SetBoardRect(boardRect);
        cover.SetLayoutArea(safeArea.GetGameObject().GetComponent<Engine::RectTransform>());
        cover.SetTopReserve(GUIMenu::kBarHeight);
    }
    return node.GetTransform();
}

const Engine::Canvas* BoardCover::RootCanvas() const {
    const Engine::Canvas* root = nullptr;
    for (const Engine::Transform* node = &GetTransform(); node != nullptr; node = node->Parent()) {
        if (const auto* canvas = node->GetGameObject().GetComponent<Engine::Canvas>())
            root = canvas;
    }
    return root;
}

void BoardCover::LateUpdate() {
    const Engine::Canvas* canvas = RootCanvas();
    // Hidden popups too: laid out where they will show, their art is readied at the size it
    // is drawn at (RasterPrefetch), and their first frame needs no refit.
    if (canvas == nullptr || !m_BoardRect)
        return;
    const std::optional<Engine::Rect> board = m_BoardRect();
    if (board != m_FittedFor)
        Fit();
}

void BoardCover::Fit() {
    auto* node = GetGameObject().GetComponent<Engine::RectTransform>();
    const Engine::Canvas* canvas = RootCanvas();
    m_FittedFor = m_BoardRect ? m_BoardRect() : std::nullopt;
    if (node == nullptr || canvas == nullptr || !m_FittedFor)
        return;
    Engine::RectTransform* areaElement = m_LayoutArea;
    if (areaElement == nullptr && GetTransform().Parent() != nullptr)
        areaElement =
            GetTransform().Parent()->GetGameObject().GetComponent<Engine::RectTransform>();
    if (areaElement == nullptr)
        return;

    // The board in canvas units (y up).
    const Engine::Affine2 toCanvas = canvas->CanvasToScreen().Inverse();
    const Engine::Vec2 a = toCanvas.Apply({m_FittedFor->x, m_FittedFor->y});
    const Engine::Vec2 b =
        toCanvas.Apply({m_FittedFor->x + m_FittedFor->width, m_FittedFor->y + m_FittedFor->height});
    const Engine::Vec2 boardCentre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    const float boardWidth = std::abs(b.x - a.x);
    const Engine::Rect area = areaElement->CanvasRect();
    Engine::Rect laidOut = area;
    laidOut.height = std::max(0.f, laidOut.height - m_TopReserve);  // y up: the top comes down

    float scale = std::max(1.f, (boardWidth + 2.f * kMargin) / std::max(m_VisibleSize.x, 1.f));
    // Never past the laid-out area: on a screen too squat for the cover the panel stays whole.
    if (m_Footprint.x > 0.f && m_Footprint.y > 0.f)
        scale = std::min(scale, std::max(1.f, std::min(laidOut.width / m_Footprint.x,
                                                       laidOut.height / m_Footprint.y)));
    // Centred on the board, moved back inside the area where the board sits near its edge.
    const Engine::Vec2 half{m_Footprint.x * scale * 0.5f, m_Footprint.y * scale * 0.5f};
    Engine::Vec2 centre = boardCentre;
    if (half.x * 2.f <= laidOut.width)
        centre.x = std::clamp(centre.x, laidOut.x + half.x, laidOut.x + laidOut.width - half.x);
    if (half.y * 2.f <= laidOut.height)
        centre.y = std::clamp(centre.y, laidOut.y + half.y, laidOut.y + laidOut.height - half.y);
    m_Scale = scale;
    node->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node->SetAnchoredPosition(centre - area.Center());
    GetTransform().SetLocalScale({scale, scale, 1.f});
}

}  // namespace Tessel
