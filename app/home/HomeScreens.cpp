/*
 * Animates the Home scene's screens in and out with tweens and shows the popup queue as text. An
 * in or out animation reports back through OnAnimationInEnd or OnAnimationOutEnd, from a tween's
 * completion or at once when there is nothing to animate. An in animation may interrupt an out
 * animation; isTransitioningOut then makes it carry on from the current state instead of the start
 * pose.
 */
#include "app/home/HomeScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "screens/framework/ScreenManager.h"

namespace Tessel {

using Engine::Ease;

void HomeMessagePopup::OnAnimationIn() {
    m_Tween.Kill();
    if (!isTransitioningOut)
        Popup::OnAnimationIn();  // a panel shrinking away grows back from its size
    Engine::Transform& node = GetTransform();
    // The panel is the second child, index 1; without it the end is reported directly, as no tween
    // would do so.
    if (node.ChildCount() < 2) {
        OnAnimationInEnd();
        return;
    }
    m_Tween = Engine::TweenScale(*node.Child(1), 1.f, kInSeconds)
                  .SetEase(Ease::OutBack)
                  .OnComplete([this] { OnAnimationInEnd(); });
}

void HomeMessagePopup::OnAnimationOut() {
    m_Tween.Kill();
    Engine::Transform& node = GetTransform();
    if (node.ChildCount() < 2) {
        OnAnimationOutEnd();
        return;
    }
    m_Tween = Engine::TweenScale(*node.Child(1), 0.f, kOutSeconds)
                  .SetEase(Ease::InBack)
                  .OnComplete([this] { OnAnimationOutEnd(); });
}

void HomeTweenedScreen::OnAnimationIn() {
    if (isTransitioningOut && canvasGroup != nullptr) {
        // Fading out: fade back in, the parts as they are.
        m_Fade.Kill();
        m_Fade = Engine::TweenFade(*canvasGroup, 1.f, kFadeSeconds).OnComplete([this] {
            OnAnimationInEnd();
        });
        return;
    }
    TweenedScreen::OnAnimationIn();
    Engine::TweenHandle last;
    int index = 0;
    for (Engine::Transform* child : GetTransform().Children()) {
        if (!child->GetGameObject().ActiveSelf())
            continue;
        // Only active children advance index, so a hidden one leaves no gap: three active children
        // start after 0, 1 and 2 times kStaggerSeconds.
        last = Engine::TweenScale(*child, 1.f, kGrowSeconds)
                   .SetEase(Ease::OutBack)
                   .SetDelay(kStaggerSeconds * static_cast<float>(index++));
    }
    // All parts grow for the same time, so the one with the longest delay finishes last and alone
    // reports the end. With no active child the handle was never set.
    if (!last.IsActive()) {
        OnAnimationInEnd();
        return;
    }
    last.OnComplete([this] { OnAnimationInEnd(); });
}

void HomeTweenedScreen::OnAnimationOut() {
    if (canvasGroup == nullptr) {
        OnAnimationOutEnd();
        return;
    }
    m_Fade.Kill();
    m_Fade = Engine::TweenFade(*canvasGroup, 0.f, kFadeSeconds).OnComplete([this] {
        OnAnimationOutEnd();
    });
}

void HomeSlideScreen::OnAnimationIn() {
    auto* rect = GetGameObject().GetComponent<Engine::RectTransform>();
    if (rect == nullptr) {
        OnAnimationInEnd();
        return;
    }
    m_Slide.Kill();
    if (!isTransitioningOut)
        rect->SetAnchoredPosition({kScreenWidth, 0.f});  // sliding out, it slides back from there
    m_Slide = Engine::TweenAnchorPosX(*rect, 0.f, kSlideSeconds)
                  .SetEase(Ease::OutCubic)
                  .OnComplete([this] { OnAnimationInEnd(); });
}

void HomeSlideScreen::OnAnimationOut() {
    auto* rect = GetGameObject().GetComponent<Engine::RectTransform>();
    if (rect == nullptr) {
        OnAnimationOutEnd();
        return;
    }
    m_Slide.Kill();
    // Leaves towards -kScreenWidth, having entered from +kScreenWidth, so the screen keeps moving
    // the same way.
    m_Slide = Engine::TweenAnchorPosX(*rect, -kScreenWidth, kSlideSeconds)
                  .SetEase(Ease::InCubic)
                  .OnComplete([this] { OnAnimationOutEnd(); });
}

void PopupQueueLabel::LateUpdate() {
    if (manager == nullptr || label == nullptr)
        return;
    const std::vector<ScreenMgr::BaseScreen*>& queue = manager->ScreenQueue();
    // m_Written forces the first write, when an empty queue would already equal the empty m_Shown.
    // Sizes are compared first because std::equal reads as many entries of m_Shown as the queue
    // has.
    const bool same = m_Written && queue.size() == m_Shown.size() &&
                      std::equal(queue.begin(), queue.end(), m_Shown.begin());
    if (same)
        return;
    m_Shown.assign(queue.begin(), queue.end());
    m_Written = true;
    std::string text = "Queue:";
    // Alpha followed by Beta gives "Queue: Alpha > Beta"; an empty queue gives "Queue: empty".
    for (size_t i = 0; i < queue.size(); ++i)
        text += (i == 0 ? " " : " > ") + queue[i]->GetGameObject().Name();
    if (queue.empty())
        text += " empty";
    label->SetText(std::move(text));
}

}  // namespace Tessel
