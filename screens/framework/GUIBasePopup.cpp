/*
 * Runs a popup's entry and exit as two parallel tweens, one for the content panel and one for the
 * shadow. The content tween's completion callback is what ends a transition; the fade only
 * decorates it, and without a panel the hook ends the transition itself. Both directions share the
 * same two handles and kill the old tweens before starting new ones, so an interrupted slide can
 * neither fight its successor nor report its end. The tweens capture or target this popup's
 * objects, so destruction kills them first.
 */
#include "screens/framework/GUIBasePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace ScreenMgr {

namespace {
// A static, because a running tween may still read the ease curve after the hook that started it
// has returned.
const PopupAnimationConfigures& Defaults() {
    static const PopupAnimationConfigures defaults;
    return defaults;
}
}  // namespace

Engine::RectTransform* GUIBasePopup::VRectTransform() {
    if (m_rectTransform == nullptr)
        m_rectTransform = GetGameObject().GetComponent<Engine::RectTransform>();
    return m_rectTransform;
}

Engine::Transform& GUIBasePopup::VTransform() {
    if (m_transform == nullptr)
        m_transform = &GetTransform();
    return *m_transform;
}

void GUIBasePopup::SetFrameRate(int framesPerSecond) {
    GetWorld().GetClock().SetTargetFrameRate(framesPerSecond);
}

void GUIBasePopup::FetchShadow() {
    if (m_backgroundShadow == nullptr)
        m_backgroundShadow = GetGameObject().GetComponent<Engine::Image>();
    // Remembered once, also for a shadow set in the scene, so every entry fades back to the
    // designed alpha rather than to whatever a fade left behind.
    if (m_backgroundShadow != nullptr && !m_hasNormalShadowAlpha) {
        m_normalShadowAlpha = m_backgroundShadow->alpha();
        m_hasNormalShadowAlpha = true;
    }
}

void GUIBasePopup::OnAnimationIn() {
    SetFrameRate(kAnimatingFrameRate);
    // A curve in `configures` is read while the tween runs, so the settings object has to outlive
    // the slide.
    const PopupAnimationConfigures& settings = configures ? *configures : Defaults();
    // Shown again while sliding out: it turns back from where it is.
    const bool turningBack = isTransitioningOut;
    m_contentTween.Kill();
    if (popupContent != nullptr) {
        if (!turningBack)
            popupContent->SetAnchoredPosition(settings.startPos);
        // Starts from wherever the panel is and takes the full animInTime: with the default
        // settings, a popup turning back at y = 400 covers those 400 units in the same 0.7 s as a
        // fresh entry covers 1200.
        m_contentTween = settings.animInEase.ApplyTo(
            Engine::TweenAnchorPos(*popupContent, settings.endPos, settings.animInTime)
                .OnComplete([this] { OnAnimationInEnd(); }));
    }
    // Has to come before the alpha is zeroed below; on a first entry, a later read would remember
    // 0 and the shadow would never fade in.
    FetchShadow();
    m_shadowTween.Kill();
    if (m_backgroundShadow != nullptr) {
        if (!turningBack)
            m_backgroundShadow->SetAlpha(0.f);
        m_shadowTween =
            Engine::TweenFade(*m_backgroundShadow, m_normalShadowAlpha, settings.animInTime);
    }
    if (popupContent == nullptr)
        OnAnimationInEnd();  // nothing slides: the popup is in at once
}

void GUIBasePopup::OnAnimationInEnd() {
    BaseScreen::OnAnimationInEnd();
    SetFrameRate(kRestingFrameRate);
}

void GUIBasePopup::OnAnimationOut() {
    SetFrameRate(kAnimatingFrameRate);
    const PopupAnimationConfigures& settings = configures ? *configures : Defaults();
    m_contentTween.Kill();
    if (popupContent != nullptr) {
        m_contentTween = settings.animOutEase.ApplyTo(
            Engine::TweenAnchorPos(*popupContent, settings.startPos, settings.animOutTime)
                .OnComplete([this] { OnAnimationOutEnd(); }));
    }
    FetchShadow();
    m_shadowTween.Kill();
    if (m_backgroundShadow != nullptr)
        m_shadowTween = Engine::TweenFade(*m_backgroundShadow, 0.f, settings.animOutTime);
    if (popupContent == nullptr)
        OnAnimationOutEnd();
}

void GUIBasePopup::OnAnimationOutEnd() {
    SetFrameRate(GetWorld().SceneName() == kHomeSceneName ? kRestingFrameRate
                                                          : kAnimatingFrameRate);
    // Last, because the base call may destroy this object and runs the hide listeners: one that
    // shows another popup raises the frame rate, and setting it afterwards would overwrite that.
    BaseScreen::OnAnimationOutEnd();
}

void GUIBasePopup::OnDestroy() {
    // The completion callback captures `this`, so no tween may outlive the popup.
    m_contentTween.Kill();
    m_shadowTween.Kill();
    popupContent = nullptr;
    configures.reset();
    m_rectTransform = nullptr;
    m_transform = nullptr;
    m_backgroundShadow = nullptr;
    BaseScreen::OnDestroy();
}

}  // namespace ScreenMgr
