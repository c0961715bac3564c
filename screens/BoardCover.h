#pragma once
// Keeps a popup's panel over the board on every screen shape: the node it sits on (a centred,
// zero-sized rectangle holding the panel and its buttons) is moved so its centre is the board's
// centre, and scaled up, never down, so the panel's visible width covers the board's frame with
// a margin each side. The board is in the world, so its place comes from the scene as a
// rectangle in screen pixels; it is read every frame, shown or hidden, and the node is refitted
// when it moved. The scaled panel stays inside the rectangle it is laid out in (the
// canvas's "SafeArea", less the menu bar at its top), so it never reaches into a notch or over
// the scores.
//
// Contract: the node's parent chain leads to a root canvas; `SetLayoutArea` names the laid-out
// rectangle the node's position is measured from when it is not the node's parent (a popup's
// "Contents" is parked off screen while hidden, so the area is the "SafeArea" above it).

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Canvas;
class RectTransform;
class Transform;
class World;
}  // namespace Engine

namespace Tessel {

// Where the board's frame is on screen, in pixels (origin top-left); none when there is no
// board to cover.
using BoardScreenRect = std::function<std::optional<Engine::Rect>()>;

class BoardCover : public Engine::Component {
public:
    // Canvas units by which the panel overhangs the board's frame on each side.
    static constexpr float kMargin = 12.f;

    // Makes the node "Cover" under a popup's `contents` that holds its panel (a centred,
    // zero-sized rectangle); with a `boardRect` it carries a BoardCover laid out in `safeArea`,
    // without one it stays centred. Returns the node, the parent for the panel.
    static Engine::Transform& MakeNode(Engine::World& world, Engine::Transform& contents,
                                       Engine::Transform& safeArea,
                                       const BoardScreenRect& boardRect, Engine::Vec2 visibleSize,
                                       Engine::Vec2 footprint);

    // `visibleSize`: the panel's drawn size at scale 1 in canvas units (its art without
    // transparent margins); `footprint`: everything the node holds at scale 1 (panel and links
    // under it), which must stay inside the layout area.
    void SetPanel(Engine::Vec2 visibleSize, Engine::Vec2 footprint) {
        m_VisibleSize = visibleSize;
        m_Footprint = footprint;
    }
    void SetBoardRect(BoardScreenRect boardRect) { m_BoardRect = std::move(boardRect); }
    void SetLayoutArea(Engine::RectTransform* area) { m_LayoutArea = area; }
    // Canvas units at the top of the layout area the panel keeps clear of (the menu bar, whose
    // numbers a popup shown during play must not cover).
    void SetTopReserve(float units) { m_TopReserve = units; }

    // Moves and scales the node for the board's current place; nothing when there is none.
    void Fit();
    float fittedScale() const { return m_Scale; }

protected:
    void LateUpdate() override;

private:
    const Engine::Canvas* RootCanvas() const;

    BoardScreenRect m_BoardRect;
    Engine::RectTransform* m_LayoutArea = nullptr;
    Engine::Vec2 m_VisibleSize{600.f, 700.f};
    Engine::Vec2 m_Footprint{600.f, 700.f};
    std::optional<Engine::Rect> m_FittedFor;
    float m_Scale = 1.f;
    float m_TopReserve = 0.f;
};

}  // namespace Tessel
