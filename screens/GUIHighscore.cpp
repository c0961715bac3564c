/*
 * Runs the cup celebration as one tween sequence, with a separately looping highlight behind it.
 * The sequence handle and the highlight's tween id are the two things that stop it: the sequence's
 * completion callback and Hide both kill the id and switch the canvas off. SetParts has to come
 * before Show, which otherwise answers its caller at once without animating.
 */
#include "screens/GUIHighscore.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"

namespace Tessel {

// Show needs four of these parts: the container, its group, the highlight and the title. The cup
// may stay null because nothing here animates it, and a null canvas is looked up on this object at
// the first Show.
void GUIHighscore::SetParts(const Parts& parts) {
    m_CupContainerRectTrans = parts.cupContainer;
    m_CupContainerCanvasGroup = parts.cupContainerGroup;
    m_HighlightRectTrans = parts.highlight;
    m_CupRectTrans = parts.cup;
    m_TitleRectTrans = parts.title;
    m_Canvas = parts.canvas;
}

void GUIHighscore::Show(Engine::Callback onCompleted) {
    if (m_CupContainerRectTrans == nullptr || m_CupContainerCanvasGroup == nullptr ||
        m_HighlightRectTrans == nullptr || m_TitleRectTrans == nullptr) {
        // The caller waits for the callback: answer at once rather than leave it waiting.
        Logger::e(
            "Highscore celebration skipped: call SetParts with the cup container, its "
            "group, the highlight and the title first");
        Engine::InvokeOnce(onCompleted);
        return;
    }
    if (m_Canvas == nullptr)
        m_Canvas = GetGameObject().GetComponent<Engine::Canvas>();
    if (m_Canvas != nullptr)
        m_Canvas->SetEnabled(true);
    Engine::Transform& cupContainer = m_CupContainerRectTrans->GetTransform();
    Engine::Transform& title = m_TitleRectTrans->GetTransform();
    // The start values are set on every run because a finished run leaves the container at scale 0
    // and alpha 0 but the title at scale 1.
    m_CupContainerCanvasGroup->SetAlpha(0.f);
    cupContainer.SetLocalScale({0.6f, 0.6f, 1.f});
    title.SetLocalScale({0.8f, 0.8f, 1.f});

    // Upright at the start of every celebration, so each one turns a full turn per 10 s.
    Engine::Transform& highlight = m_HighlightRectTrans->GetTransform();
    highlight.SetLocalRotation(0.f);
    // The endless loop is kept out of the sequence, which could otherwise never complete, so it
    // has to be killed by its id. Minus 360 degrees in 10 s is 36 degrees per second, and the
    // restart from -360 to 0 is seamless because both are the same angle.
    Engine::TweenLocalRotate(highlight, -360.f, kHighlightTurnSeconds)
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Restart)
        .SetId(kHighlightRotateId);

    Engine::TweenManager& tweens = GetWorld().Tweens();
    // The group is fully transparent at 1.5 + 0.2 = 1.7 s, while the container's shrink runs on to
    // 1.5 + 0.3 = 1.8 s and so sets the moment of completion.
    m_Timeline =
        tweens.CreateSequence(&GetGameObject())
            .Insert(0.f, Engine::TweenFade(*m_CupContainerCanvasGroup, 1.f, 0.2f))
            .Insert(0.f, Engine::TweenScale(cupContainer, 1.f, 0.4f).SetEase(Engine::Ease::OutBack))
            .Insert(0.2f, Engine::TweenScale(title, 1.f, 0.3f).SetEase(Engine::Ease::OutBack))
            .Insert(1.5f, Engine::TweenScale(cupContainer, 0.f, 0.3f).SetEase(Engine::Ease::InBack))
            .Insert(1.5f, Engine::TweenFade(*m_CupContainerCanvasGroup, 0.f, 0.2f))
            .OnComplete([this, done = std::move(onCompleted)]() mutable {
                if (m_Canvas != nullptr)
                    m_Canvas->SetEnabled(false);
                // The canvas and the rotation are dealt with before the callback, so whatever the
                // caller starts next finds the celebration already closed.
                GetWorld().Tweens().Kill(kHighlightRotateId);
                Engine::InvokeOnce(done);
            });
}

// Usable before any Show or without parts: the group and canvas are checked for null first.
void GUIHighscore::Hide() {
    m_Timeline.Kill();
    GetWorld().Tweens().Kill(kHighlightRotateId);
    if (m_CupContainerCanvasGroup != nullptr)
        m_CupContainerCanvasGroup->SetAlpha(0.f);
    if (m_Canvas != nullptr)
        m_Canvas->SetEnabled(false);
}

void GUIHighscore::OnDestroy() {
    m_CupContainerRectTrans = nullptr;
    m_CupContainerCanvasGroup = nullptr;
    m_HighlightRectTrans = nullptr;
    m_CupRectTrans = nullptr;
    m_TitleRectTrans = nullptr;
    m_Canvas = nullptr;
}

}  // namespace Tessel
