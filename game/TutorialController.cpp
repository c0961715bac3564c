/*
 * Queues the tutorial steps and draws the frames and the looping hand over the board. Positions go
 * from world to screen through the camera, then to the overlay through the root canvas; sizes
 * arrive in pixels of a 720-wide render and are rescaled to canvas units. Show and ShowAnimation
 * remember their input in world terms, so LateUpdate can run them again when a mapping changes.
 * Show has to run first: FrameCells swaps its single frame for several, and the hand drags to the
 * place it set.
 */
#include "game/TutorialController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"

namespace Tessel {

void TutorialController::SetLayout(Engine::GameObject* tutorialLayout,
                                   Engine::RectTransform* highlight, Engine::RectTransform* hand) {
    m_TutorialLayout = tutorialLayout;
    m_HighlightRectTrans = highlight;
    m_HandRectTrans = hand;
    // Read here because ShowAnimation overwrites sizeDelta: a second SetLayout with a hand already
    // shrunk to half would take that half as the full size.
    if (hand != nullptr)
        m_HandSize = hand->sizeDelta();
}

void TutorialController::Configure() {
    if (m_TutorialLayout != nullptr)
        m_TutorialLayout->SetActive(false);
    if (m_HandRectTrans != nullptr)
        m_HandRectTrans->GetGameObject().SetActive(false);
    // Emptied before the early return and the refill, so a second call cannot queue a step twice.
    m_TutorialQueue = {};

    if (PrefsUtils::GetBool(Consts::PREFS_SHOWN_TUTORIAL, false))
        return;
    for (const char* name : TUTORIAL_FILE_NAME_LIST) {
        const std::optional<std::string> text = Engine::Resources::LoadText(name);
        if (!text) {
            Logger::w(fmt::format("Tutorial: {} not found; skipped", name));
            continue;
        }
        // The catalogue is used here, so SetBlockConfigures has to run before Configure for pieces
        // to be checked against their targets.
        if (std::optional<TutorialData> step = ParseTutorialFile(*text, name, m_Shapes))
            m_TutorialQueue.push_back(std::move(*step));
    }
}

std::optional<TutorialData> TutorialController::GetTutorial() {
    if (m_TutorialQueue.empty())
        return std::nullopt;
    TutorialData step = std::move(m_TutorialQueue.front());
    m_TutorialQueue.pop_front();
    return step;
}

void TutorialController::Show(Engine::Vec2 targetPos, float width, float height) {
    if (m_TutorialLayout != nullptr)
        m_TutorialLayout->SetActive(true);
    if (m_RectangleFrame != nullptr)
        m_RectangleFrame->SetActive(true);
    for (Engine::RectTransform* cell : m_CellFrames)
        cell->GetGameObject().SetActive(false);
    const Engine::Canvas* canvas = FindCanvas();
    const std::optional<Engine::Vec2> position = WorldToOverlay(targetPos);
    if (m_HighlightRectTrans == nullptr || canvas == nullptr || !position)
        return;
    // Sizes come in pixels of the reference render; the canvas may be drawn wider or narrower
    // and at another scale.
    const float toCanvas = canvas->ScreenSize().x / REFERENCE_RENDER_WIDTH / canvas->scaleFactor();
    m_HighlightRectTrans->SetAnchoredPosition(*position);
    // On a 1080-wide screen with scaleFactor 3, toCanvas is 1080 / 720 / 3 = 0.5, so a width of
    // 160 becomes 80 canvas units.
    m_HighlightRectTrans->SetSizeDelta(Engine::Vec2{width, height} * toCanvas);
    const float perUnit = ReferencePixelsPerUnit();
    m_ShownTarget = targetPos;
    // Kept in world units so the size survives a change of zoom: 160 pixels at 80 per unit is
    // stored as 2, and LateUpdate passes 80 pixels once a unit covers 40.
    m_ShownSize = perUnit > 0.f ? Engine::Vec2{width, height} / perUnit : Engine::Vec2{};
    m_PlacedFor = Placement();
}

float TutorialController::ReferencePixelsPerUnit() const {
    const Engine::Camera* view = camera();
    if (view == nullptr || view->orthographicSize() <= 0.f || view->aspect() <= 0.f)
        return 0.f;
    // Width over aspect is the render's height, half of which spans orthographicSize units: aspect
    // 0.5 and size 9 give 720 / 0.5 * 0.5 / 9 = 80.
    return REFERENCE_RENDER_WIDTH / view->aspect() * 0.5f / view->orthographicSize();
}

// A fingerprint that LateUpdate compares number by number; all zeros stand for no camera or no
// canvas.
std::array<float, 8> TutorialController::Placement() const {
    const Engine::Camera* view = camera();
    const Engine::Canvas* canvas = FindCanvas();
    if (view == nullptr || canvas == nullptr)
        return {};
    const Engine::Affine2 world = view->WorldToScreenMatrix();
    const Engine::Affine2 ui = canvas->CanvasToScreen();
    return {world.a, world.d, world.tx, world.ty, ui.a, ui.d, ui.tx, ui.ty};
}

void TutorialController::LateUpdate() {
    if (!IsShowing() || Placement() == m_PlacedFor)
        return;
    const float perUnit = ReferencePixelsPerUnit();
    Show(m_ShownTarget, m_ShownSize.x * perUnit, m_ShownSize.y * perUnit);
    // m_HandFrom keeps its value after HideAnimation, so the hand must also be visible, or a
    // resize would bring a hidden hand back. Runs after Show to drag to the frame's new place.
    if (m_HandFrom && IsHandShowing())
        ShowAnimation(*m_HandFrom);
}

void TutorialController::FrameCells(std::span<const Engine::Vec2> cellCentres, float width,
                                    float height) {
    const Engine::Canvas* canvas = FindCanvas();
    if (canvas == nullptr || m_CellFrames.empty() || cellCentres.empty())
        return;
    if (m_RectangleFrame != nullptr)
        m_RectangleFrame->SetActive(false);
    const float toCanvas = canvas->ScreenSize().x / REFERENCE_RENDER_WIDTH / canvas->scaleFactor();
    // Runs over the frames, not the cells: with 5 frames and 3 cells, frames 3 and 4 are switched
    // off, which clears what an earlier call showed.
    for (size_t i = 0; i < m_CellFrames.size(); ++i) {
        Engine::RectTransform& frame = *m_CellFrames[i];
        const std::optional<Engine::Vec2> at =
            i < cellCentres.size() ? WorldToOverlay(cellCentres[i]) : std::nullopt;
        frame.GetGameObject().SetActive(at.has_value());
        if (!at)
            continue;
        frame.SetAnchoredPosition(*at);
        frame.SetSizeDelta(Engine::Vec2{width, height} * toCanvas);
    }
}

void TutorialController::Hide() {
    HideAnimation();
    if (m_TutorialLayout != nullptr)
        m_TutorialLayout->SetActive(false);
}

void TutorialController::ShowAnimation(Engine::Vec2 blockPosition) {
    // Two loops running at once would both move the same hand, so the old one goes first.
    GetWorld().Tweens().Kill(HAND_ANIMATION_ID);
    if (m_HandRectTrans == nullptr)
        return;
    Engine::GameObject& handObject = m_HandRectTrans->GetGameObject();
    handObject.SetActive(true);
    m_HandFrom = blockPosition;

    std::optional<Engine::Vec2> start = WorldToOverlay(blockPosition + HAND_START_OFFSET);
    std::optional<Engine::Vec2> piece = WorldToOverlay(blockPosition);
    const Engine::Canvas* canvas = FindCanvas();
    if (!start || !piece || canvas == nullptr)
        return;
    // Laid out in pixels of the reference render, shrunk with the board's cells.
    const float toCanvas = canvas->ScreenSize().x / REFERENCE_RENDER_WIDTH / canvas->scaleFactor();
    // The clamp keeps the hand from growing: 40 pixels a unit gives 0.5, while 120 would give 1.5
    // and is held at 1.
    const float shrink = std::clamp(ReferencePixelsPerUnit() / REFERENCE_PIXELS_PER_UNIT, 0.f, 1.f);
    m_HandRectTrans->SetSizeDelta(m_HandSize * (shrink * toCanvas));
    // Has to follow SetSizeDelta, as the room needed comes from the shrunk size: a height of 100
    // with pivot 0.8 at scale 1.2 takes 96 below the fingertip.
    if (m_KeepClearBelow) {
        // The hand hangs below its fingertip, scaled up between presses: each point of the loop
        // under the tray stays high enough for all of it to clear the line.
        const float below =
            m_HandRectTrans->sizeDelta().y * m_HandRectTrans->pivot().y * HAND_RELEASED_SCALE;
        const float lowest = ScreenToOverlay({0.f, m_KeepClearBelow()}).y + below;
        start->y = std::max(start->y, lowest);
        piece->y = std::max(piece->y, lowest);
    }
    Engine::Transform& handNode = handObject.GetTransform();
    // Starts at the position and scale that the sequence ends on, so each repeat carries on
    // without a jump.
    m_HandRectTrans->SetAnchoredPosition(*start);
    handNode.SetLocalScale(Engine::Vec3{HAND_RELEASED_SCALE, HAND_RELEASED_SCALE, 1.f});
    const Engine::Vec2 target =
        m_HighlightRectTrans != nullptr ? m_HighlightRectTrans->anchoredPosition() : *piece;

    GetWorld()
        .Tweens()
        .CreateSequence(&handObject)
        .SetId(HAND_ANIMATION_ID)
        .SetLoops(-1)
        .Append(Engine::TweenAnchorPos(*m_HandRectTrans, *piece, HAND_REACH_DURATION))
        .Append(Engine::TweenScale(handNode, HAND_PRESSED_SCALE, HAND_PRESS_DURATION)
                    .SetEase(Engine::Ease::OutBack))
        .Append(Engine::TweenAnchorPos(*m_HandRectTrans, target, HAND_DRAG_DURATION))
        .Append(Engine::TweenScale(handNode, HAND_RELEASED_SCALE, HAND_RELEASE_DURATION)
                    .SetEase(Engine::Ease::OutBack))
        .Append(Engine::TweenAnchorPos(*m_HandRectTrans, *start, HAND_RETURN_DURATION));
}

void TutorialController::HideAnimation() {
    GetWorld().Tweens().Kill(HAND_ANIMATION_ID);
    if (m_HandRectTrans != nullptr)
        m_HandRectTrans->GetGameObject().SetActive(false);
}

bool TutorialController::IsShowing() const {
    return m_TutorialLayout != nullptr && m_TutorialLayout->ActiveSelf();
}

bool TutorialController::IsHandShowing() const {
    return IsShowing() && m_HandRectTrans != nullptr &&
           m_HandRectTrans->GetGameObject().ActiveSelf();
}

const Engine::Camera* TutorialController::camera() const {
    return m_Camera != nullptr ? m_Camera : Engine::Camera::Main(GetWorld());
}

// Climbs from the overlay through its parents and keeps the last canvas met, so with nested
// canvases the outermost one is returned.
const Engine::Canvas* TutorialController::FindCanvas() const {
    if (m_TutorialLayout == nullptr)
        return nullptr;
    const Engine::Canvas* found = nullptr;
    for (const Engine::Transform* node = &m_TutorialLayout->GetTransform(); node != nullptr;
         node = node->Parent()) {
        if (const auto* canvas = node->GetGameObject().GetComponent<Engine::Canvas>())
            found = canvas;  // keep climbing: the root canvas sets the scale
    }
    return found;
}

std::optional<Engine::Vec2> TutorialController::WorldToOverlay(Engine::Vec2 world) const {
    const Engine::Camera* view = camera();
    // The canvas is tested here because ScreenToOverlay returns the screen point unchanged without
    // one, which a caller would take for an overlay position.
    if (view == nullptr || FindCanvas() == nullptr)
        return std::nullopt;
    return ScreenToOverlay(view->WorldToScreen(world));
}

Engine::Vec2 TutorialController::ScreenToOverlay(Engine::Vec2 screen) const {
    const Engine::Canvas* canvas = FindCanvas();
    if (canvas == nullptr)
        return screen;
    const Engine::Vec2 onCanvas = canvas->CanvasToScreen().Inverse().Apply(screen);
    const auto* overlay = m_TutorialLayout->GetComponent<Engine::RectTransform>();
    const Engine::Rect area = overlay != nullptr ? overlay->CanvasRect() : canvas->CanvasRect();
    // Moves the origin to the overlay's corner: canvas point (300, 500) with the overlay starting
    // at (20, 40) gives (280, 460).
    return onCanvas - Engine::Vec2{area.x, area.y};
}

void TutorialController::Release() {
    m_TutorialQueue.clear();
    m_TutorialLayout = nullptr;
    m_HighlightRectTrans = nullptr;
    m_HandRectTrans = nullptr;
    m_Camera = nullptr;
    m_Shapes = nullptr;
    m_KeepClearBelow = nullptr;
}

}  // namespace Tessel
