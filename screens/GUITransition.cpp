/*
 * Fades one image in and out and tells the caller when each fade is done. Configure sets the
 * clear, disabled start; Show enables the image before fading it to opaque, and Hide disables it
 * only after its callback.
 */
#include "screens/GUITransition.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"

namespace Tessel {

void GUITransition::Configure() {
    if (m_ShadowImage == nullptr) {
        Logger::e({"Transition", GetGameObject().Name(), "has no shadow image"});
        return;
    }
    m_ShadowImage->SetEnabled(false);
    m_ShadowImage->SetColor(Engine::Color::Clear());
}

void GUITransition::Show(Engine::Callback onCompleted) {
    if (!HasShadow("Show", onCompleted))
        return;
    m_ShadowImage->SetEnabled(true);
    Engine::TweenFade(*m_ShadowImage, 1.f, ANIMATION_DURATION)
        .OnComplete([done = std::move(onCompleted)]() mutable { Engine::InvokeOnce(done); });
}

void GUITransition::Hide(Engine::Callback onCompleted) {
    if (!HasShadow("Hide", onCompleted))
        return;
    Engine::TweenFade(*m_ShadowImage, 0.f, ANIMATION_DURATION)
        .OnComplete([this, done = std::move(onCompleted)]() mutable {
            // The callback runs while the image is still enabled; then it is switched off.
            Engine::InvokeOnce(done);
            // Checked again because OnDestroy clears the pointer and the callback has just run the
            // caller's code.
            if (m_ShadowImage != nullptr)
                m_ShadowImage->SetEnabled(false);
        });
}

bool GUITransition::HasShadow(const char* operation, Engine::Callback& onCompleted) {
    if (m_ShadowImage != nullptr)
        return true;
    Logger::e({"Transition", GetGameObject().Name(), operation, "without a shadow image"});
    // The callback is used up here, so on false the caller must return without calling it again.
    Engine::InvokeOnce(onCompleted);
    return false;
}

}  // namespace Tessel
