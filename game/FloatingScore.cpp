#include "game/FloatingScore.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"

namespace Tessel {

std::string FloatingScore::FormatScore(int score) {
    return fmt::format("+ {}", score);
}

void FloatingScore::Awake() {
    if (m_ScoreText == nullptr)
        m_ScoreText = GetGameObject().GetComponentInChildren<Engine::Text>();
}

void FloatingScore::Show(int score) {
    Engine::Transform& node = VTransform();
    node.SetLocalScale({0.f, 0.f, 0.f});
    if (m_ScoreText != nullptr)
        m_ScoreText->SetText(FormatScore(score));
    else
        Logger::w("FloatingScore: no text to show the score in");

    const float riseTo = node.Position().y + RISE_HEIGHT;
    Engine::SequenceHandle sequence = GetWorld().Tweens().CreateSequence(&GetGameObject());
    sequence.AppendInterval(APPEAR_DELAY)
        .Append(Engine::TweenScale(node, GROW_SCALE, GROW_SECONDS))
        .Append(Engine::TweenScale(node, 1.f, SETTLE_SECONDS).SetEase(Engine::Ease::OutBack))
        .AppendInterval(HOLD_SECONDS)
        .Append(Engine::TweenMoveY(node, riseTo, RISE_SECONDS));
    if (m_ScoreText != nullptr) {
        sequence.Insert(FADE_IN_AT, Engine::TweenTextAlpha(*m_ScoreText, 1.f, FADE_IN_SECONDS))
            .Insert(FADE_OUT_AT, Engine::TweenTextAlpha(*m_ScoreText, 0.f, FADE_OUT_SECONDS));
    }
    sequence.OnComplete([this] { HandleShowEnded(); });
}

void FloatingScore::HandleShowEnded() {
    if (m_ScoreText != nullptr) {
        m_ScoreText->SetText("");
        m_ScoreText->SetAlpha(1.f);
    }
    VTransform().SetLocalScale({0.f, 0.f, 0.f});
    Engine::ObjectPool::Of(GetWorld()).Despawn(GetGameObject());
}

void FloatingScore::Release() {
    m_ScoreText = nullptr;
}

}  // namespace Tessel
