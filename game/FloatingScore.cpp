/*
 * Plays one bonus number from spawn to its return to the pool. Show hides the object at scale 0,
 * writes the text and builds a single tween sequence; when that completes, HandleShowEnded resets
 * the object and despawns it. The main text and its outline copies get the same strings and fades,
 * so they stay alike throughout.
 */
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

float FloatingScore::LineHeight() const {
    return m_ScoreText != nullptr ? m_ScoreText->fontSize() : 0.f;
}

void FloatingScore::Awake() {
    if (m_ScoreText == nullptr)
        m_ScoreText = GetGameObject().GetComponentInChildren<Engine::Text>();
}

void FloatingScore::SetAllTexts(const std::string& text, float alpha) {
    if (m_ScoreText != nullptr) {
        m_ScoreText->SetText(text);
        m_ScoreText->SetAlpha(alpha);
    }
    for (Engine::Text* outline : m_OutlineTexts) {
        outline->SetText(text);
        outline->SetAlpha(alpha);
    }
}

void FloatingScore::Show(int score, std::function<void()> onAppear) {
    Engine::Transform& node = VTransform();
    node.SetLocalScale({0.f, 0.f, 0.f});
    if (m_ScoreText == nullptr)
        Logger::w("FloatingScore: no text to show the score in");
    SetAllTexts(FormatScore(score), m_ScoreText != nullptr ? m_ScoreText->alpha() : 1.f);
    // Fixed in world space now, before the rise starts: a piece landing at y = 2 ends at 3.5.
    const float riseTo = node.Position().y + RISE_HEIGHT;
    Engine::SequenceHandle sequence = GetWorld().Tweens().CreateSequence(&GetGameObject());
    // Appended steps run back to back: the delay ends at 0.5 s, grow at 0.9, settle at 1.2, hold
    // at 1.5 and rise at 2.1.
    sequence.AppendInterval(APPEAR_DELAY)
        .Append(Engine::TweenScale(node, GROW_SCALE, GROW_SECONDS))
        .Append(Engine::TweenScale(node, 1.f, SETTLE_SECONDS).SetEase(Engine::Ease::OutBack))
        .AppendInterval(HOLD_SECONDS)
        .Append(Engine::TweenMoveY(node, riseTo, RISE_SECONDS));
    auto fade = [&sequence](Engine::Text& text) {
        // Inserted fades sit at absolute times beside those steps: in from 0.5 to 0.7 s, out from
        // 1.5 to 2.1 s, exactly as long as the rise.
        sequence.Insert(FADE_IN_AT, Engine::TweenTextAlpha(text, 1.f, FADE_IN_SECONDS))
            .Insert(FADE_OUT_AT, Engine::TweenTextAlpha(text, 0.f, FADE_OUT_SECONDS));
    };
    if (m_ScoreText != nullptr)
        fade(*m_ScoreText);
    for (Engine::Text* outline : m_OutlineTexts)
        fade(*outline);
    if (onAppear)
        sequence.InsertCallback(APPEAR_DELAY, std::move(onAppear));
    sequence.OnComplete([this] { HandleShowEnded(); });
}

void FloatingScore::HandleShowEnded() {
    // Alpha goes back to 1 because the next Show starts every text from the main text's alpha,
    // which the fade left at 0.
    SetAllTexts("", 1.f);
    VTransform().SetLocalScale({0.f, 0.f, 0.f});
    Engine::ObjectPool::Of(GetWorld()).Despawn(GetGameObject());
}

void FloatingScore::Release() {
    m_ScoreText = nullptr;
    m_OutlineTexts.clear();
}

}  // namespace Tessel
