#pragma once
// One square of the 8x8 board: its coordinate, the colour it holds (none = empty), how it is
// drawn (a background sprite for the empty square, a foreground sprite for the colour), the
// highlight state shown while a piece is dragged, and its three animations: the breaking effect
// of a cleared line, the clean animation of a replay and the gray-out of a lost game.
//
// Made once by the Board and never destroyed. Main thread only. The renderers, sprites and
// effect templates are scene settings wired before Configure; a cell without renderers still
// keeps its data and states (the board's logic never reads the look).

#include <cstdint>
#include <vector>

#include "board/GridCoordinate.h"
#include "board/GridElementType.h"
#include "board/GridElementTypeConfigures.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class SpriteRenderer;
struct Prefab;
}  // namespace Engine

namespace Tessel {

// A breaking-effect template for one colour.
struct EffectPrefabWithType {
    GridElementType type = GridElementType::Gray;
    const Engine::Prefab* prefab = nullptr;  // long-lived; the pool keys on its address
};

class GridElement : public BaseBehaviour {
public:
    // Timings of the animations, in seconds of scaled time.
    static constexpr float BREAK_SHRINK_DURATION = 0.3f;
    static constexpr float BREAK_EFFECT_LIFETIME = 5.f;
    static constexpr float CLEAN_HALF_DURATION = 0.3f;
    static constexpr float LOSE_ALPHA_MIN = 0.6f;
    static constexpr float LOSE_ALPHA_MAX = 0.8f;
    static constexpr float LOSE_DURATION_MIN = 0.2f;
    static constexpr float LOSE_DURATION_MAX = 0.4f;

    // --- scene settings ----------------------------------------------------------------------
    // The renderer of the empty square and the renderer of the colour (its node is the
    // foreground node the animations scale). Either may be null in logic-only setups.
    void SetRenderers(Engine::SpriteRenderer* background, Engine::SpriteRenderer* foreground);
    void SetBackgroundSprite(const Engine::Sprite* sprite) { m_BackgroundSprite = sprite; }
    // Breaking effects by colour; the first entry is the default. At least one entry is needed
    // before a cell can break.
    void SetEffectPrefabArray(std::vector<EffectPrefabWithType> effects);
    void SetColors(Engine::Color white, Engine::Color transparent, Engine::Color halfTransparent);

    // --- state -------------------------------------------------------------------------------
    // Sets the coordinate, clears order, marks, data and state, then ResetRender.
    void Configure(GridCoordinate coordinate);
    // Background <- empty square; foreground <- none, white; both nodes back to scale 1.
    void ResetRender();
    // Shows `data`'s sprite: opaque on a filled cell (FILLED_HIGHLIGHT), half clear on an empty
    // one (EMPTY_HIGHLIGHT). The cell's own data is not changed.
    void Highlight(const GridElementTypeData& data);
    // Back to the cell's own look (empty: no sprite; filled: its own sprite, at full size),
    // white, NORMAL.
    void Unhighlight();
    // Holds `data` from now on. `data` must outlive the cell: pass a colour catalogue record.
    void FillWithData(const GridElementTypeData& data);
    // Starts DoShowBreakingEffect on this cell.
    void Break(const GridElementTypeData& typeData);
    // The breaking effect in `typeData`'s colour (the colour of the piece that completed the
    // line). The cell reads as empty at once; its sprite shrinks for 0.3 s; the effect instance
    // goes back to the pool after 5 s.
    Engine::Routine DoShowBreakingEffect(GridElementTypeData typeData);
    // The gray-out of a lost game: the cell's colour moves to the background, the gray `icon`
    // fades in on the foreground to an alpha in [0.6, 0.8] over [0.2, 0.4] s (both drawn from
    // World::GetEffectsRandom()). The cell keeps its data.
    void HandleLose(const Engine::Sprite* icon);
    // The clean animation of a replay: the cell shrinks to 0 over 0.3 s, clears its data and
    // order, and grows back to 1 over 0.3 s.
    void AnimateClean();
    void Clear();
    void ClearData();
    void ResetBreakingOrder() { m_BreakingOrder = -1; }

    // --- accessors ---------------------------------------------------------------------------
    const GridElementTypeData* typeData() const { return m_Data; }
    bool HasData() const { return m_Data != nullptr; }
    GridCoordinate coordinate() const { return m_Coordinate; }
    GridElementState state() const { return m_State; }
    int32_t breakingOrder() const { return m_BreakingOrder; }
    void breakingOrder(int32_t order) { m_BreakingOrder = order; }
    BrokenElementState brokenState() const { return m_BrokenState; }
    void brokenState(BrokenElementState state) { m_BrokenState = state; }

    Engine::SpriteRenderer* backgroundRenderer() const { return m_BackgroundRenderer; }
    Engine::SpriteRenderer* foregroundRenderer() const { return m_ForegroundRenderer; }
    // The node the breaking effect shrinks: the foreground renderer's node, or the cell's own
    // node when it has no foreground renderer. Set by Configure.
    Engine::Transform* foregroundTransform() const { return m_ForegroundTransform; }

protected:
    void Release() override;

private:
    const Engine::Prefab* ChooseEffectPrefab(GridElementType type) const;
    void SetForegroundSprite(const Engine::Sprite* sprite);
    void SetForegroundTint(Engine::Color tint);
    void SetBackgroundSpriteShown(const Engine::Sprite* sprite);
    void FinishClean();

    Engine::Color m_WhiteColor{1.f, 1.f, 1.f, 1.f};
    Engine::Color m_TransparentColor{1.f, 1.f, 1.f, 0.f};
    Engine::Color m_HalfTransparentColor{1.f, 1.f, 1.f, 0.5f};
    Engine::SpriteRenderer* m_BackgroundRenderer = nullptr;
    Engine::SpriteRenderer* m_ForegroundRenderer = nullptr;
    const Engine::Sprite* m_BackgroundSprite = nullptr;
    std::vector<EffectPrefabWithType> m_EffectPrefabArray;
    const GridElementTypeData* m_Data = nullptr;
    GridCoordinate m_Coordinate;
    GridElementState m_State = GridElementState::NORMAL;
    int32_t m_BreakingOrder = -1;
    BrokenElementState m_BrokenState = BrokenElementState::NONE;
    Engine::Transform* m_ForegroundTransform = nullptr;
};

}  // namespace Tessel
