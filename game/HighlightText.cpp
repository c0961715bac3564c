/*
 * Plays one pop-up per spawn: Show collapses the node and queues a tween sequence, whose
 * completion callback restores the neutral look and hands the object back to the pool.
 */
#include "game/HighlightText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "foundation/Logger.h"

namespace Tessel {

void HighlightText::Awake() {
    // A renderer set before this runs wins over the object's own.
    if (m_Renderer == nullptr)
        m_Renderer = GetGameObject().GetComponent<Engine::SpriteRenderer>();
}

void HighlightText::Show(const Engine::Sprite* sprite) {
    Engine::Transform& node = VTransform();
    if (m_Renderer != nullptr)
        m_Renderer->SetSprite(sprite);
    else
        Logger::w("HighlightText: no sprite renderer to show the praise with");
    // Scale 0 keeps the sprite invisible through the 0.7 s delay and is where the pop to 1.5
    // starts; the whole sequence lasts 0.7 + 0.5 + 0.5 + 0.3 = 2 s.
    node.SetLocalScale({0.f, 0.f, 0.f});
    GetWorld()
        .Tweens()
        .CreateSequence(&GetGameObject())
        .AppendInterval(APPEAR_DELAY)
        .Append(Engine::TweenScale(node, POP_SCALE, POP_SECONDS).SetEase(Engine::Ease::OutBack))
        .AppendInterval(HOLD_SECONDS)
        .Append(Engine::TweenScale(node, 0.f, SHRINK_SECONDS).SetEase(Engine::Ease::InBack))
        .OnComplete([this] { HandleShowEnded(); });
}

void HighlightText::HandleShowEnded() {
    if (m_Renderer != nullptr)
        m_Renderer->SetColor(Engine::Color{1.f, 1.f, 1.f, 1.f});
    VTransform().SetLocalScale({0.f, 0.f, 0.f});
    Engine::ObjectPool::Of(GetWorld()).Despawn(GetGameObject());
}

void HighlightText::Release() {
    m_Renderer = nullptr;
}

}  // namespace Tessel
