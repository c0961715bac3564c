/*
 * Drives one piece through its life: laying out cells, following the finger, turning, and flying
 * home or to a landing place. The drag handlers, MoveBack and PlaceBlock do not shift the node
 * themselves; they set flags and m_TargetPosition, and Follow, run from LateUpdate, reads those to
 * pick a speed and take one step. Configure has to come first, because the other methods work on
 * the cell lists it builds. Tweens handle only scale, tint and the visible turn, and each kind is
 * stopped before its successor starts so that two never fight over one value.
 */
#include "board/Block.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"

namespace Tessel {

namespace {

int32_t TruncateToInt(float value) {
    return static_cast<int32_t>(std::trunc(value));
}

float SqrDistance(Engine::Vec3 a, Engine::Vec3 b) {
    const Engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Moves `current` toward `target` by at most `maxDelta`, never past it.
Engine::Vec3 MoveTowards(Engine::Vec3 current, Engine::Vec3 target, float maxDelta) {
    const Engine::Vec3 delta = target - current;
    const float distance = delta.Length();
    // Handles arrival and keeps a zero distance out of the division below. With a distance of 10
    // and a maxDelta of 1 the result lies delta * 0.1, one unit, along the line.
    if (distance <= maxDelta || distance == 0.f) {
        return target;
    }
    return current + delta * (maxDelta / distance);
}

Engine::Vec3 Uniform(float scale) {
    return {scale, scale, scale};
}

// Stops every tween of the list (stale handles are ignored) and empties it, keeping its room.
void KillAll(std::vector<Engine::TweenHandle>& tweens) {
    for (const Engine::TweenHandle& tween : tweens) {
        tween.Kill();
    }
    tweens.clear();
}

}  // namespace

Engine::Transform& Block::VTransform() {
    // Looked up once and cached; Release clears the pointer, so a later call looks it up again.
    if (m_Transform == nullptr) {
        m_Transform = &GetTransform();
    }
    return *m_Transform;
}

Engine::GameObject& Block::VGameObject() {
    if (m_GameObject == nullptr) {
        m_GameObject = &GetGameObject();
    }
    return *m_GameObject;
}

const GridElementTypeData& Block::typeData() const {
    static const GridElementTypeData kNone{};
    return m_TypeData != nullptr ? *m_TypeData : kNone;
}

Engine::Vec2 Block::GetChildLocalPositionByAngle(BlockAngle originalAngle, BlockAngle newAngle,
                                                 Engine::Vec2 originalLocalPos) {
    return RotatePosition(originalLocalPos, AngleDifference(originalAngle, newAngle));
}

void Block::Configure(BlockAngle targetAngle) {
    m_ElementRenderers.clear();
    m_ElementTransforms.clear();
    m_RelativeGridCoordinates.clear();
    for (Engine::Transform* child : VTransform().Children()) {
        auto* renderer = child->GetGameObject().GetComponent<Engine::SpriteRenderer>();
        if (renderer == nullptr) {
            continue;
        }
        child->SetLocalScale(Uniform(1.f));
        // m_Angle still holds the old angle here and changes only after the loop, since every cell
        // must turn by the same difference. Going from 90 to 270 turns by 180, so (1, 0.5) becomes
        // (-1, -0.5).
        const Engine::Vec2 turned =
            GetChildLocalPositionByAngle(m_Angle, targetAngle, child->LocalPosition().XY());
        child->SetLocalPosition({turned.x, turned.y, 0.f});
        m_ElementTransforms.push_back(child);
        m_ElementRenderers.push_back(renderer);
        renderer->SetSortingOrder(SORTING_ORDER_TRAY);
        // The cell is already in m_ElementTransforms, so the first one is measured against itself
        // and gets (0, 0).
        AppendOffsetOf(*child);
    }
    m_Angle = targetAngle;
    CalculateBlockRect();
}

// The first cell must already stand at its final angle, as it is the reference. Subtracting before
// truncating cancels half-unit centres: x values -0.5 and 0.5 give 1, whereas truncating each one
// first would give 0.
void Block::AppendOffsetOf(const Engine::Transform& cell) {
    const Engine::Vec3 first = m_ElementTransforms.front()->LocalPosition();
    const Engine::Vec3 own = cell.LocalPosition();
    m_RelativeGridCoordinates.emplace_back(TruncateToInt(own.x - first.x),
                                           TruncateToInt(own.y - first.y));
}

void Block::ConfigureType(const GridElementTypeData& typeData) {
    m_TypeData = &typeData;
    // A tint still running would overwrite the white set below.
    KillAll(m_TintTweens);
    for (Engine::SpriteRenderer* renderer : m_ElementRenderers) {
        renderer->SetSprite(typeData.icon);
        renderer->SetColor(ACTIVE_COLOR);
    }
}

void Block::ConfigureOriginalPosition(Engine::Vec3 localPos) {
    VTransform().SetLocalPosition(localPos);
    // Read back as a world position because Follow flies in world space, while localPos is
    // relative to the parent.
    m_OriginalPosition = VTransform().Position();
}

// Spans the cell centres, not their edges: cells at (0, 0) and (2, 1) give centre (1, 0.5) and
// size (2, 1), and a single cell gives size 0. With no cells the previous box stays.
void Block::CalculateBlockRect() {
    if (m_ElementTransforms.empty()) {
        return;
    }
    Engine::Vec2 low = m_ElementTransforms.front()->LocalPosition().XY();
    Engine::Vec2 high = low;
    for (const Engine::Transform* cell : m_ElementTransforms) {
        const Engine::Vec2 p = cell->LocalPosition().XY();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    m_BlockRect = {(low.x + high.x) / 2.f, (low.y + high.y) / 2.f, high.x - low.x, high.y - low.y};
}

void Block::CalculateChildrenPositions() {
    const Engine::Vec3 centre{m_BlockRect.x, m_BlockRect.y, 0.f};
    for (Engine::Transform* cell : m_ElementTransforms) {
        // Shifting all cells by the same amount keeps their differences, so the grid offsets need
        // no rebuild.
        cell->SetLocalPosition(cell->LocalPosition() - centre);
        cell->GetGameObject().SetName("Element");
    }
    // The box moved with the cells; keeping it current makes a second call a no-op.
    CalculateBlockRect();
}

void Block::Rotate90Degree() {
    const BlockAngle newAngle = NextQuarterTurn(m_Angle);
    m_RelativeGridCoordinates.clear();
    // The first cell turns before any offset is taken, so all offsets are measured at the new
    // angle. Cells at (-0.5, 0) and (0.5, 0) move to (0, 0.5) and (0, -0.5), which changes the
    // second offset from (1, 0) to (0, -1).
    for (Engine::Transform* cell : m_ElementTransforms) {
        const Engine::Vec2 turned =
            RotatePosition(cell->LocalPosition().XY(), BlockAngle::ANGLE_90);
        cell->SetLocalPosition({turned.x, turned.y, 0.f});
        AppendOffsetOf(*cell);
    }
    m_Angle = newAngle;
    CalculateBlockRect();

    // The cells already sit at the new angle; starting the node a quarter turn back (counter-
    // clockwise) shows them where they were, and the tween to 0 turns them clockwise on screen.
    m_RotateTween.Kill();
    VTransform().SetLocalRotation(90.f);
    m_RotateTween = Engine::TweenLocalRotate(VTransform(), 0.f, ROTATE_DURATION);
}

// Clears what the last drag left behind. In rotate mode it returns before switching movement on,
// so a tap does not lift the piece.
void Block::HandleSelected(Engine::Vec3 worldPos) {
    m_IsHeld = true;
    m_HandMoving = false;
    m_HandReleased = false;
    m_ShouldMoveBack = false;
    m_ShouldBePlaced = false;
    m_TargetPosition = {worldPos.x, worldPos.y + m_Settings.liftHeight, worldPos.z};
    m_LastTargetPosition = m_TargetPosition;
    if (m_IsRotateMode) {
        return;
    }
    m_ShouldMove = true;
    ScaleWithChildren(1.f, SELECTED_CHILD_SCALE, SELECTED_SCALE_DURATION);
    SetSortingOrder(SORTING_ORDER_HELD);
}

void Block::HandleMoving(Engine::Vec3 worldPos) {
    m_TargetPosition = {worldPos.x, worldPos.y + m_Settings.liftHeight, worldPos.z};
    // m_LastTargetPosition stays at the pick-up point, so slow movement still adds up to a drag.
    // Both positions include the lift, which cancels out. Once m_HandMoving is set this test no
    // longer applies, and coming back near the start does not end the drag.
    if (Engine::Distance(m_TargetPosition, m_LastTargetPosition) < HAND_MOVING_THRESHOLD &&
        !m_HandMoving) {
        if (!m_IsRotateMode) {
            m_ShouldMove = true;
        }
        return;
    }
    if (!m_HandMoving) {
        ScaleWithChildren(1.f, DRAG_CHILD_SCALE, DRAG_SCALE_DURATION);
    }
    m_HandMoving = true;
    m_ShouldMove = true;
}

void Block::HandleRelease() {
    m_IsHeld = false;
    m_HandReleased = true;
    // A dragged piece, or one tapped outside rotate mode, takes the released order and waits for
    // MoveBack or PlaceBlock. A tap in rotate mode keeps its order and turns.
    if (!m_IsRotateMode || m_HandMoving) {
        SetSortingOrder(SORTING_ORDER_RELEASED);
        if (m_HandMoving) {
            return;
        }
    }
    if (m_IsRotateMode) {
        Rotate90Degree();
    }
}

void Block::MoveBack() {
    m_IsHeld = false;
    m_ShouldMoveBack = true;
    m_TargetPosition = m_OriginalPosition;
    ScaleWithChildren(m_Settings.trayScale, TRAY_CHILD_SCALE, TRAY_SCALE_DURATION);
}

void Block::PlaceBlock(Engine::Vec3 targetPos, Engine::Callback onPlacedBlock) {
    m_TargetPosition = targetPos;
    m_ShouldBePlaced = true;
    m_OnPlacedBlock = std::move(onPlacedBlock);
    // The flight runs only while the movement is on. A dragged piece has it on already; one that
    // never was would otherwise never arrive, and its caller would wait forever.
    m_ShouldMove = true;
}

void Block::LateUpdate() {
    Follow();
    if (m_IsHeld && m_HeldListener)
        m_HeldListener(*this);
}

void Block::Follow() {
    if (!m_ShouldMove) {
        return;
    }
    float speed = 0.f;
    // Being held outranks the other flags, and placing outranks moving back. A released piece with
    // neither flag creeps toward its last target at placing speed, as it also does after the
    // placement callback.
    if (!m_HandReleased) {
        speed = m_HandMoving ? SPEED_HELD_MOVING : SPEED_HELD_STILL;
    } else if (m_ShouldBePlaced) {
        speed = SPEED_PLACING;
    } else if (m_ShouldMoveBack) {
        speed = SPEED_MOVE_BACK;
    } else {
        speed = SPEED_PLACING;
    }
    Engine::Transform& node = VTransform();
    const Engine::Vec3 position = node.Position();
    // Measured before the step, so both tests below judge where the frame began: about 0.63 units
    // (sqrt 0.4) for the snap home and 0.45 (sqrt 0.2) for the placement.
    const float sqrDistance = SqrDistance(position, m_TargetPosition);
    node.SetPosition(
        MoveTowards(position, m_TargetPosition, speed * GetWorld().GetClock().DeltaTime()));
    if (sqrDistance <= MOVE_BACK_SNAP_SQR_DISTANCE && m_ShouldMoveBack) {
        node.SetPosition(m_TargetPosition);
        m_ShouldMove = false;
        m_ShouldMoveBack = false;
    }
    if (sqrDistance <= PLACED_SQR_DISTANCE && m_ShouldBePlaced) {
        // Cleared before the call, because the callback may start another placement whose flag
        // would otherwise be lost.
        m_ShouldBePlaced = false;
        Engine::InvokeOnce(m_OnPlacedBlock);
    }
}

void Block::ScaleWithChildren(float blockScale, float childScale, float duration,
                              Engine::Callback onComplete) {
    KillAll(m_ScaleTweens);
    // The superseded scaling's callback is dropped uncalled: a caller waiting on it through an
    // Engine::Completion is released by that.
    m_ScaleOnComplete = std::move(onComplete);
    for (Engine::Transform* cell : m_ElementTransforms) {
        m_ScaleTweens.push_back(Engine::TweenScale(*cell, childScale, duration));
    }
    // Only the node's tween reports completion, so the callback does not depend on the number of
    // cells. It is kept in a member so that Reset, OnDisable and Release can drop it.
    m_ScaleTweens.push_back(
        Engine::TweenScale(VTransform(), blockScale, duration).OnComplete([this] {
            Engine::InvokeOnce(m_ScaleOnComplete);
        }));
}

void Block::TweenCellColors(Engine::Color color) {
    KillAll(m_TintTweens);
    for (Engine::SpriteRenderer* renderer : m_ElementRenderers) {
        m_TintTweens.push_back(Engine::TweenColor(*renderer, color, TINT_DURATION));
    }
}

void Block::Active() {
    TweenCellColors(ACTIVE_COLOR);
}

void Block::Deactive() {
    TweenCellColors(DEACTIVE_COLOR);
}

void Block::SetSortingOrder(int order) {
    for (Engine::SpriteRenderer* renderer : m_ElementRenderers) {
        renderer->SetSortingOrder(order);
    }
}

// The hand flags and m_ShouldBePlaced keep their values; Follow ignores them while m_ShouldMove is
// off, and HandleSelected clears them at the next pick-up. The held listener also survives.
void Block::Reset() {
    m_IsHeld = false;
    m_ShouldMove = false;
    m_ShouldMoveBack = false;
    m_IsRotateMode = false;
    m_OnPlacedBlock = nullptr;
    m_ScaleOnComplete = nullptr;
}

void Block::OnDisable() {
    m_OnPlacedBlock = nullptr;
    m_ScaleOnComplete = nullptr;
}

// Drops the borrowed node, renderer and colour pointers along with the callbacks. Configure and
// ConfigureType have to run again before the piece has cells and a colour.
void Block::Release() {
    m_HeldListener = nullptr;
    m_OnPlacedBlock = nullptr;
    m_ScaleOnComplete = nullptr;
    m_ScaleTweens.clear();
    m_TintTweens.clear();
    m_ElementRenderers.clear();
    m_ElementTransforms.clear();
    m_RelativeGridCoordinates.clear();
    m_TypeData = nullptr;
    m_Transform = nullptr;
    m_GameObject = nullptr;
}

}  // namespace Tessel
