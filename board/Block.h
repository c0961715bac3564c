#pragma once
// One piece: a node with one child sprite per cell, made from a piece template of the shape
// catalogue and reused through the object pool. It knows its shape id, its colour, its angle and
// the offsets of its cells from its first cell (relativeGridCoordinates, what the board's fit
// test reads). It rests in a tray slot at tray scale, is lifted and follows the finger while
// dragged, can turn a quarter turn, flies back to its slot or to its landing place, and dims
// when it fits nowhere.
//
// Cells are the children of the piece's node that carry a SpriteRenderer, in child order; the
// first is the reference cell with offset (0, 0). Cell centres lie one unit apart in the piece's
// local space and templates are centred on the piece's origin, so turning the piece turns its
// cells about its middle.
//
// Lifecycle: the spawner takes a piece from the pool at scale 0 and calls Configure, Id,
// ConfigureType and ConfigureOriginalPosition, then shows it. The placement flow drives
// HandleSelected / HandleMoving / HandleRelease and then MoveBack or PlaceBlock. Whoever returns
// a piece to the pool calls Reset first. The angle and cell positions survive the pool;
// Configure turns them from there. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BlockAngle.h"
#include "board/GridCoordinate.h"
#include "board/GridElementType.h"
#include "engine/core/Math.h"
#include "engine/routine/Callback.h"
#include "engine/tween/TweenHandle.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class SpriteRenderer;
}

namespace Tessel {

class Block : public BaseBehaviour {
public:
    // Layout values a scene builder may change for every piece (BlockPrefabs passes them on).
    struct Settings {
        // Scale of the piece node while it rests in a tray slot (shown, moved back).
        float trayScale = 0.5f;
        // How far above the finger a held piece is kept, so the finger does not hide it.
        float liftHeight = 3.5f;
    };

    // Sorting orders of the cell sprites.
    static constexpr int SORTING_ORDER_TRAY = 15;
    static constexpr int SORTING_ORDER_HELD = 36;
    static constexpr int SORTING_ORDER_RELEASED = 35;

    // ScaleWithChildren values and durations, in seconds.
    static constexpr float TRAY_CHILD_SCALE = 1.f;
    static constexpr float TRAY_SCALE_DURATION = 0.2f;
    static constexpr float SELECTED_CHILD_SCALE = 0.9f;
    static constexpr float SELECTED_SCALE_DURATION = 0.2f;
    static constexpr float DRAG_CHILD_SCALE = 0.85f;
    static constexpr float DRAG_SCALE_DURATION = 0.05f;

    // The finger has to move this far from where it picked the piece up before it counts as a
    // drag (world units).
    static constexpr float HAND_MOVING_THRESHOLD = 0.2f;
    // Flight speeds, world units per second.
    static constexpr float SPEED_HELD_MOVING = 150.f;
    static constexpr float SPEED_HELD_STILL = 60.f;
    static constexpr float SPEED_MOVE_BACK = 60.f;
    static constexpr float SPEED_PLACING = 3.f;
    // Squared distances at which a flight back snaps home and a placement calls back.
    static constexpr float MOVE_BACK_SNAP_SQR_DISTANCE = 0.4f;
    static constexpr float PLACED_SQR_DISTANCE = 0.2f;

    static constexpr float ROTATE_DURATION = 0.2f;
    static constexpr float TINT_DURATION = 0.5f;
    static constexpr Engine::Color ACTIVE_COLOR{1.f, 1.f, 1.f, 1.f};
    static constexpr Engine::Color DEACTIVE_COLOR{0.7f, 0.7f, 0.7f, 1.f};

    void SetSettings(const Settings& settings) { m_Settings = settings; }
    const Settings& settings() const { return m_Settings; }

    // --- configuration -----------------------------------------------------------------------
    // Rebuilds the cell lists and turns the cells from the current angle to `targetAngle`
    // (by the difference; a difference that is not a quarter-turn multiple leaves them
    // unturned). Every cell goes back to scale 1 and sorting order 15.
    void Configure(BlockAngle targetAngle);
    // The piece's colour. `typeData` must outlive the piece: pass a colour catalogue record.
    // Every cell shows its icon, tinted white.
    void ConfigureType(const GridElementTypeData& typeData);
    // Puts the piece at `localPos` in its parent and remembers the resulting world position as
    // its tray position.
    void ConfigureOriginalPosition(Engine::Vec3 localPos);
    // Centring helper for templates: moves every cell so that the middle of the box around the
    // cell centres is the piece's origin, and names every cell node "Element". Call after
    // Configure; the game does not call it at run time.
    void CalculateChildrenPositions();

    // --- turning -----------------------------------------------------------------------------
    // A quarter turn clockwise: the cells and offsets turn at once, and the node is set to 90
    // degrees and tweened back to 0 over 0.2 s so that the turn is seen.
    void Rotate90Degree();
    // In rotate mode a tap turns the piece instead of lifting it.
    void TurnRotateMode(bool enable) { m_IsRotateMode = enable; }
    bool isRotateMode() const { return m_IsRotateMode; }

    // --- the drag cycle (world positions with z = 0) ------------------------------------------
    // Called at the end of every frame's movement (LateUpdate) while the piece is held, from
    // HandleSelected until HandleRelease, MoveBack or Reset, whether or not it moved: the
    // piece's cells then sit where this frame draws them. Set by whoever runs the drag (the
    // game manager's landing preview); may be empty.
    using HeldListener = std::function<void(Block&)>;
    void SetHeldListener(HeldListener listener) { m_HeldListener = std::move(listener); }
    bool isHeld() const { return m_IsHeld; }

    void HandleSelected(Engine::Vec3 worldPos);
    void HandleMoving(Engine::Vec3 worldPos);
    void HandleRelease();
    // Flies back to the tray position and shrinks to tray scale. A piece that was never lifted
    // does not move.
    void MoveBack();
    // Flies to `targetPos` at placing speed and calls `onPlacedBlock` once, in the first frame
    // that starts within sqrt(0.2) of it; the piece keeps creeping toward the target until the
    // caller takes it away. A later PlaceBlock replaces a callback not yet called.
    void PlaceBlock(Engine::Vec3 targetPos, Engine::Callback onPlacedBlock);

    // Tweens every cell node's scale to `childScale` and the piece node's to `blockScale` over
    // `duration`; `onComplete` is called once when the piece node's tween completes. A newer
    // call supersedes a running one: the older tweens stop and the older callback is dropped
    // uncalled, as it is when the piece goes back to the pool; a caller that must hear of the
    // end either way waits on an Engine::Completion.
    void ScaleWithChildren(float blockScale, float childScale, float duration,
                           Engine::Callback onComplete = {});
    // Every cell tints back to white over 0.5 s (the piece fits somewhere).
    void Active();
    // Every cell tints to (0.7, 0.7, 0.7) over 0.5 s (the piece fits nowhere).
    void Deactive();
    // Stops the movement and leaves rotate mode. Call before returning the piece to the pool.
    void Reset();

    // --- accessors ---------------------------------------------------------------------------
    const std::string& Id() const { return m_Id; }
    void Id(std::string id) { m_Id = std::move(id); }
    BlockAngle blockAngle() const { return m_Angle; }
    // Each cell's offset from the first cell at the current angle, in cell order.
    const std::vector<GridCoordinate>& relativeGridCoordinates() const {
        return m_RelativeGridCoordinates;
    }
    // The colour catalogue record given to ConfigureType (a Gray record without icon before).
    const GridElementTypeData& typeData() const;
    // The cell nodes, in cell order.
    const std::vector<Engine::Transform*>& elements() const { return m_ElementTransforms; }
    const std::vector<Engine::SpriteRenderer*>& elementRenderers() const {
        return m_ElementRenderers;
    }
    // The box around the cell centres in the piece's local space: centre in (x, y), then size.
    const Engine::Rect& blockRect() const { return m_BlockRect; }
    Engine::Vec3 originalPosition() const { return m_OriginalPosition; }
    Engine::Vec3 targetPosition() const { return m_TargetPosition; }
    bool isHandMoving() const { return m_HandMoving; }
    bool isHandReleased() const { return m_HandReleased; }
    bool shouldMove() const { return m_ShouldMove; }
    bool shouldMoveBack() const { return m_ShouldMoveBack; }
    bool shouldBePlaced() const { return m_ShouldBePlaced; }

    Engine::Transform& VTransform();
    Engine::GameObject& VGameObject();

protected:
    // The per-frame flight, after the frame's ordinary updates, then the held listener.
    void LateUpdate() override;
    // Switched off (parked in the pool, despawned): its flight and scaling never finish, so their
    // callbacks are dropped, which releases a waiting Engine::Completion.
    void OnDisable() override;
    void Release() override;

private:
    void Follow();
    // The rotation rule applied to a real-valued position for the turn from `originalAngle` to
    // `newAngle` (newAngle - originalAngle, plus 360 when negative). Reads no state.
    static Engine::Vec2 GetChildLocalPositionByAngle(BlockAngle originalAngle, BlockAngle newAngle,
                                                     Engine::Vec2 originalLocalPos);
    void CalculateBlockRect();
    void AppendOffsetOf(const Engine::Transform& cell);
    void SetSortingOrder(int order);
    void TweenCellColors(Engine::Color color);

    Engine::Callback m_OnPlacedBlock;
    Engine::Transform* m_Transform = nullptr;
    Engine::GameObject* m_GameObject = nullptr;
    std::vector<Engine::SpriteRenderer*> m_ElementRenderers;
    std::vector<Engine::Transform*> m_ElementTransforms;
    std::string m_Id;
    BlockAngle m_Angle = BlockAngle::ANGLE_0;
    std::vector<GridCoordinate> m_RelativeGridCoordinates;
    const GridElementTypeData* m_TypeData = nullptr;
    Engine::Rect m_BlockRect{};
    Engine::Vec3 m_OriginalPosition{};
    bool m_HandMoving = false;
    bool m_ShouldMove = false;
    bool m_HandReleased = false;
    bool m_IsHeld = false;
    HeldListener m_HeldListener;
    bool m_ShouldMoveBack = false;
    bool m_ShouldBePlaced = false;
    Engine::Vec3 m_LastTargetPosition{};
    Engine::Vec3 m_TargetPosition{};
    bool m_IsRotateMode = false;

    Settings m_Settings;
    // The completion callback of the running ScaleWithChildren, if any, and its tweens.
    Engine::Callback m_ScaleOnComplete;
    std::vector<Engine::TweenHandle> m_ScaleTweens;
    std::vector<Engine::TweenHandle> m_TintTweens;
    Engine::TweenHandle m_RotateTween;
};

}  // namespace Tessel
