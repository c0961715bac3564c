/*
 * Tracks two separate things for one cell: the colour record it points at and what its renderers
 * show. m_Data alone decides whether the cell is filled; m_State mainly follows the highlight. The
 * sprite and tint helpers skip a null renderer, so the data logic runs without a look.
 * SetRenderers has to come before Configure, which caches the node to be scaled. Breaking clears
 * the data first and the look once its shrink ends, while cleaning clears both at its midpoint.
 */
#include "board/GridElement.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace Tessel {

void GridElement::SetRenderers(Engine::SpriteRenderer* background,
                               Engine::SpriteRenderer* foreground) {
    m_BackgroundRenderer = background;
    m_ForegroundRenderer = foreground;
}

void GridElement::SetEffectPrefabArray(std::vector<EffectPrefabWithType> effects) {
    m_EffectPrefabArray = std::move(effects);
}

void GridElement::SetColors(Engine::Color white, Engine::Color transparent,
                            Engine::Color halfTransparent) {
    m_WhiteColor = white;
    m_TransparentColor = transparent;
    m_HalfTransparentColor = halfTransparent;
}

void GridElement::Configure(GridCoordinate coordinate) {
    m_Coordinate = coordinate;
    m_BreakingOrder = -1;
    m_BrokenState = BrokenElementState::NONE;
    // Cached here only, so renderers set later don't change it until the next Configure.
    // ResetRender below already scales this node.
    m_ForegroundTransform =
        m_ForegroundRenderer != nullptr ? &m_ForegroundRenderer->GetTransform() : &VTransform();
    m_Data = nullptr;
    m_State = GridElementState::NORMAL;
    ResetRender();
}

// Touches the look only: on a cell that still has m_Data it would hide the colour, so the callers
// here clear the data first.
void GridElement::ResetRender() {
    SetBackgroundSpriteShown(m_BackgroundSprite);
    SetForegroundSprite(nullptr);
    SetForegroundTint(m_WhiteColor);
    if (m_BackgroundRenderer != nullptr) {
        m_BackgroundRenderer->GetTransform().SetLocalScale(Engine::Vec3(1.f, 1.f, 1.f));
    }
    if (m_ForegroundTransform != nullptr) {
        m_ForegroundTransform->SetLocalScale(Engine::Vec3(1.f, 1.f, 1.f));
    }
}

void GridElement::Highlight(const GridElementTypeData& data) {
    SetForegroundSprite(data.icon);
    // Tests m_Data, not m_State, because a filled cell may be in NORMAL or FILLED. A blue cell in
    // a line completed by a pink piece shows pink but still holds blue, which Unhighlight puts
    // back.
    if (m_Data != nullptr) {
        m_State = GridElementState::FILLED_HIGHLIGHT;
        SetForegroundTint(m_WhiteColor);
    } else {
        m_State = GridElementState::EMPTY_HIGHLIGHT;
        SetForegroundTint(m_HalfTransparentColor);
    }
}

void GridElement::Unhighlight() {
    if (m_State == GridElementState::EMPTY_HIGHLIGHT) {
        SetForegroundSprite(nullptr);
    } else if (m_State == GridElementState::FILLED_HIGHLIGHT) {
        SetForegroundSprite(m_Data != nullptr ? m_Data->icon : nullptr);
        // Out of the line-clear pulse (LinePreviewPulse): full size again.
        if (m_ForegroundTransform != nullptr)
            m_ForegroundTransform->SetLocalScale(Engine::Vec3(1.f, 1.f, 1.f));
    }
    SetForegroundTint(m_WhiteColor);
    // Filled cells end up here too, not in FILLED, so use HasData to ask whether a cell is
    // occupied.
    m_State = GridElementState::NORMAL;
}

void GridElement::FillWithData(const GridElementTypeData& data) {
    m_Data = &data;
    SetForegroundSprite(data.icon);
    SetForegroundTint(m_WhiteColor);
    m_State = GridElementState::FILLED;
}

void GridElement::Break(const GridElementTypeData& typeData) {
    StartRoutine(DoShowBreakingEffect(typeData));
}

const Engine::Prefab* GridElement::ChooseEffectPrefab(GridElementType type) const {
    assert(!m_EffectPrefabArray.empty() &&
           "GridElement: SetEffectPrefabArray with at least one effect before breaking a cell");
    for (const EffectPrefabWithType& effect : m_EffectPrefabArray) {
        if (effect.type == type) {
            return effect.prefab;
        }
    }
    // With effects for Blue and Pink, in that order, a Green break gets the Blue one.
    return m_EffectPrefabArray.front().prefab;
}

// The record is taken by value, so the coroutine holds its own copy and doesn't rely on the
// reference given to Break.
Engine::Routine GridElement::DoShowBreakingEffect(GridElementTypeData typeData) {
    const Engine::Prefab* prefab = ChooseEffectPrefab(typeData.type);
    Engine::ObjectPool& pool = Engine::ObjectPool::Of(GetWorld());
    Engine::GameObject& effect = pool.Spawn(*prefab, &VTransform(), VTransform().Position());
    effect.GetTransform().SetLocalPosition(Engine::Vec3(0.f, 0.f, 0.f));
    // Leaves the sprite in place, so the cell counts as empty while its old colour is still
    // visibly shrinking.
    ClearData();
    // Without this reset the node would stay at scale 0 and a colour placed later would be
    // invisible.
    Engine::TweenScale(*m_ForegroundTransform, 0.f, BREAK_SHRINK_DURATION).OnComplete([this] {
        ResetRender();
    });
    // Runs alongside the shrink, not after it: the look resets at about 0.3 s, the effect is
    // returned at about 5 s.
    co_await Engine::WaitSeconds(BREAK_EFFECT_LIFETIME);
    pool.Despawn(effect);
}

void GridElement::HandleLose(const Engine::Sprite* icon) {
    if (m_ForegroundRenderer != nullptr) {
        // Must happen before the foreground gets the gray icon, or the cell's colour would be lost
        // from view.
        SetBackgroundSpriteShown(m_ForegroundRenderer->sprite());
    }
    SetForegroundSprite(icon);
    SetForegroundTint(m_TransparentColor);
    Engine::Random& random = GetWorld().GetEffectsRandom();
    // Both numbers are drawn even without a foreground renderer, so each cell advances the random
    // sequence by the same two draws.
    const float alpha = random.Range(LOSE_ALPHA_MIN, LOSE_ALPHA_MAX);
    const float duration = random.Range(LOSE_DURATION_MIN, LOSE_DURATION_MAX);
    if (m_ForegroundRenderer != nullptr) {
        Engine::TweenFade(*m_ForegroundRenderer, alpha, duration);
    }
}

void GridElement::AnimateClean() {
    Engine::Transform& node = VTransform();
    // Scales the cell's own node rather than the foreground one. The callback swaps the look at
    // size 0, where the change can't be seen; the whole sequence takes 0.6 s.
    GetWorld()
        .Tweens()
        .CreateSequence(&GetGameObject())
        .Append(Engine::TweenScale(node, 0.f, CLEAN_HALF_DURATION))
        .AppendCallback([this] { FinishClean(); })
        .Append(Engine::TweenScale(node, 1.f, CLEAN_HALF_DURATION));
}

void GridElement::FinishClean() {
    ClearData();
    ResetRender();
    m_BreakingOrder = -1;
}

// Lighter than ResetRender plus ClearData: tint, scale and breaking order stay as they were.
void GridElement::Clear() {
    SetBackgroundSpriteShown(m_BackgroundSprite);
    SetForegroundSprite(nullptr);
    ClearData();
}

void GridElement::ClearData() {
    m_Data = nullptr;
    m_State = GridElementState::NORMAL;
    m_BrokenState = BrokenElementState::NONE;
}

void GridElement::SetForegroundSprite(const Engine::Sprite* sprite) {
    if (m_ForegroundRenderer != nullptr) {
        m_ForegroundRenderer->SetSprite(sprite);
    }
}

void GridElement::SetForegroundTint(Engine::Color tint) {
    if (m_ForegroundRenderer != nullptr) {
        m_ForegroundRenderer->SetColor(tint);
    }
}

void GridElement::SetBackgroundSpriteShown(const Engine::Sprite* sprite) {
    if (m_BackgroundRenderer != nullptr) {
        m_BackgroundRenderer->SetSprite(sprite);
    }
}

void GridElement::Release() {
    m_EffectPrefabArray.clear();
    m_BackgroundRenderer = nullptr;
    m_ForegroundRenderer = nullptr;
    m_BackgroundSprite = nullptr;
    m_Data = nullptr;
    m_ForegroundTransform = nullptr;
}

}  // namespace Tessel
