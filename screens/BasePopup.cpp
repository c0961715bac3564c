/*
 * Moves a popup between a parked, untouchable state and a shown one by running two fades together,
 * one on the dimming image and one on the contents. Configure binds the parts and parks the popup;
 * Show and Hide then check those parts, cancel whatever fades are running and start new ones, and
 * the end of a fade calls the matching virtual hook before the caller's callback. The two fade
 * handles are shared by both directions, which is how a new request replaces an older one. Release
 * drops the parts, after which Show and Hide only log an error and return.
 */
#include "screens/BasePopup.h"

#include "engine/ui/EventSystem.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"

namespace Tessel {

void BasePopup::Configure() {
    Engine::GameObject& root = GetGameObject();
    // The contents and shadow are looked up as a group, the canvas on its own further down, so a
    // canvas set by the scene is kept.
    if (m_ContainerRectTrans == nullptr || m_ContainerCanvasGroup == nullptr ||
        m_ShadowImage == nullptr) {
        if (Engine::Transform* contents = VTransform().Find(kContentsName)) {
            m_ContainerRectTrans = contents->GetGameObject().GetComponent<Engine::RectTransform>();
            m_ContainerCanvasGroup = contents->GetGameObject().GetComponent<Engine::CanvasGroup>();
        } else {
            Logger::e("Can not find Contents or Canvas Group!!!");
        }
        m_ShadowImage = root.GetComponent<Engine::Image>();
    }
    if (m_Canvas == nullptr)
        m_Canvas = root.GetComponent<Engine::Canvas>();

    // Cleared before the checks, so a repeated Configure that returns early does not keep the
    // earlier success.
    m_HasConfigured = false;
    // A "Contents" child without a group is left unconfigured without a message.
    if (m_ContainerRectTrans == nullptr || m_ContainerCanvasGroup == nullptr)
        return;
    if (m_ShadowImage == nullptr) {
        Logger::e("Can not find Shadow Image!!!");
        return;
    }
    if (m_Canvas == nullptr) {
        Logger::e("Can not find Canvas component!!!");
        return;
    }
    m_HasConfigured = true;
    // Read before the contents are parked, since this width is the parking distance: 720 puts them
    // at x = -720. OnHided reuses the stored value.
    m_ScreenWidth = m_Canvas->ScreenSize().x;
    m_ContainerCanvasGroup->SetAlpha(0.f);
    SetContainerInput(false);
    m_ContainerRectTrans->SetAnchoredPosition({-m_ScreenWidth, 0.f});
    m_ShadowImage->SetEnabled(false);
}

void BasePopup::Show() {
    Show(nullptr);
}

void BasePopup::Show(Engine::Callback onCompleted) {
    if (!HasParts("Show"))
        return;
    m_Canvas->SetEnabled(true);
    // Each Show starts again from invisible, even when it interrupts a hide halfway.
    m_ContainerCanvasGroup->SetAlpha(0.f);
    SetContainerInput(true);
    m_ContainerRectTrans->SetAnchoredPosition({0.f, 0.f});
    m_ShadowImage->SetColor(Engine::Color::Clear());
    m_ShadowImage->SetEnabled(true);

    // Must run before the handles are reassigned below, because they are this class's only hold on
    // the older fades.
    KillFades();
    m_IsShown = true;
    // The contents' transform is the key of the navigation scope; Hide and Release pop with the
    // same one.
    if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld()))
        events->PushNavigationScope(m_ContainerRectTrans->GetTransform(), m_DefaultSelection);
    m_ShadowFade = Engine::TweenFade(*m_ShadowImage, SHADOW_ALPHA, ANIMATION_DURATION);
    // The contents' fade carries the completion, whereas in Hide the shadow's fade does.
    m_ContentsFade = Engine::TweenFade(*m_ContainerCanvasGroup, 1.f, ANIMATION_DURATION)
                         .OnComplete([this, done = std::move(onCompleted)]() mutable {
                             OnShown();
                             Engine::InvokeOnce(done);
                         });
}

void BasePopup::KillFades() {
    // The newer request wins: a hide's end must not switch off a popup shown again meanwhile.
    // The killed fade drops its callback; a caller waiting on it through an Engine::Completion
    // is released.
    m_ShadowFade.Kill();
    m_ContentsFade.Kill();
}

void BasePopup::OnShown() {}

void BasePopup::Hide() {
    Hide(nullptr);
}

void BasePopup::Hide(Engine::Callback onCompleted) {
    if (!HasParts("Hide"))
        return;
    // The buttons keep taking touches until the fade ends.
    KillFades();
    // Changes as soon as the hide is requested, while the canvas stays enabled until OnHided so
    // that the fade can be seen.
    m_IsShown = false;
    if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld()))
        events->PopNavigationScope(m_ContainerRectTrans->GetTransform());
    m_ContentsFade = Engine::TweenFade(*m_ContainerCanvasGroup, 0.f, ANIMATION_DURATION);
    m_ShadowFade = Engine::TweenFade(*m_ShadowImage, 0.f, ANIMATION_DURATION)
                       .OnComplete([this, done = std::move(onCompleted)]() mutable {
                           OnHided();
                           Engine::InvokeOnce(done);
                       });
}

void BasePopup::OnHided() {
    // Checked again because Release may have cleared the parts since the fade began.
    if (!HasParts("OnHided"))
        return;
    m_Canvas->SetEnabled(false);
    SetContainerInput(false);
    m_ContainerRectTrans->SetAnchoredPosition({-m_ScreenWidth, 0.f});
    m_ShadowImage->SetEnabled(false);
}

bool BasePopup::HasParts(const char* operation) const {
    // Tests the pointers themselves, not m_HasConfigured.
    if (m_Canvas != nullptr && m_ContainerRectTrans != nullptr &&
        m_ContainerCanvasGroup != nullptr && m_ShadowImage != nullptr)
        return true;
    Logger::e({"Popup", GetGameObject().Name(), operation,
               "skipped: its parts are missing (call Configure after building Contents, the "
               "shadow image and the canvas)"});
    return false;
}

void BasePopup::SetContainerInput(bool on) {
    // Both switches, so a parked popup neither clicks nor stops touches meant for what is below.
    m_ContainerCanvasGroup->SetInteractable(on);
    m_ContainerCanvasGroup->SetBlocksRaycasts(on);
}

void BasePopup::Release() {
    // The scope is popped first, while the pointer that identifies it is still set.
    if (m_ContainerRectTrans != nullptr) {
        if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld()))
            events->PopNavigationScope(m_ContainerRectTrans->GetTransform());
    }
    m_DefaultSelection = nullptr;
    m_Canvas = nullptr;
    m_ContainerRectTrans = nullptr;
    m_ContainerCanvasGroup = nullptr;
    m_ShadowImage = nullptr;
}

}  // namespace Tessel
