#include "screens/GUILoading.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"

namespace Tessel {

// A failed lookup is not remembered, so a canvas added to the object later is still found by the
// next call.
Engine::Canvas* GUILoading::canvas() {
    if (m_Canvas == nullptr)
        m_Canvas = GetGameObject().GetComponent<Engine::Canvas>();
    return m_Canvas;
}

void GUILoading::Show() {
    if (Engine::Canvas* screen = canvas())
        screen->SetEnabled(true);
    else
        Logger::e({"Loading screen", GetGameObject().Name(), "has no canvas to show"});
    // Emptying the bar here keeps the fill of an earlier loading run from showing.
    if (m_ProgressImage != nullptr)
        m_ProgressImage->SetFillAmount(0.f);
}

void GUILoading::Hide() {
    if (Engine::Canvas* screen = canvas())
        screen->SetEnabled(false);
}

void GUILoading::UpdateProgress(float progressPercentage, float duration,
                                Engine::Callback onComplete) {
    if (m_ProgressImage == nullptr) {
        Logger::e({"Loading screen", GetGameObject().Name(), "has no progress bar; skipping to",
                   progressPercentage, "%"});
        Engine::InvokeOnce(onComplete);
        return;
    }
    // The newest move decides where the bar goes: one still running stops where it is (its
    // callback is called, so nothing waits on it for ever), and the new one starts from there.
    if (m_Tween.IsActive()) {
        m_Tween.Kill();
        Engine::InvokeOnce(m_OnTweenDone);
    }
    m_OnTweenDone = std::move(onComplete);
    m_Tween = Engine::TweenFillAmount(*m_ProgressImage, progressPercentage / 100.f, duration)
                  .OnComplete([this] { Engine::InvokeOnce(m_OnTweenDone); });
}

void GUILoading::Release() {
    m_Tween.Kill();
    m_OnTweenDone = nullptr;
    m_ProgressImage = nullptr;
    m_Canvas = nullptr;
}

}  // namespace Tessel
