#include "screens/framework/BaseScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/routine/Waits.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Logger.h"
#include "foundation/UniqueID.h"
#include "screens/framework/CancelTrigger.h"
#include "screens/framework/ScreenManager.h"

namespace ScreenMgr {

namespace {

// Calls fn(T&) for every live T on `object` and below it, inactive objects included.
template <class T, class Fn>
void ForEachInChildren(Engine::GameObject& object, Fn&& fn) {
    // An object's own components are visited before its children's, the order
    // FindFirstEnabledSelectable depends on.
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed())
            continue;
        if (auto* typed = dynamic_cast<T*>(component.get()))
            fn(*typed);
    }
    for (Engine::Transform* child : object.GetTransform().Children())
        ForEachInChildren<T>(child->GetGameObject(), fn);
}

void MoveToEndOfSiblings(Engine::Transform& node) {
    if (node.Parent() != nullptr)
        node.SetSiblingIndex(static_cast<int>(node.Parent()->ChildCount()) - 1);
}

}  // namespace

BaseScreen::BaseScreen() : ID(Tessel::UniqueID<BaseScreen>::NextUID()) {}

int BaseScreen::CompareTo(const BaseScreen* other) const {
    if (layerPriority == other->layerPriority)
        return 0;
    return layerPriority < other->layerPriority ? -1 : 1;
}

void BaseScreen::Initialize(ScreenManager* scrnMgr, bool isCopy) {
    screenManager = scrnMgr;
    isDuplicate = isCopy;
    canvasGroup = GetGameObject().GetComponentInChildren<Engine::CanvasGroup>();
    if (canvasGroup != nullptr)
        canvasGroup->SetInteractable(false);
    GetGameObject().SetActive(false);
    isVisible = false;
    ForEachInChildren<CancelTrigger>(GetGameObject(), [this](CancelTrigger& trigger) {
        // A trigger is wired only if cancelSelection is set by now, but the action reads the field
        // when it fires, so swapping the control later is followed.
        if (cancelSelection != nullptr) {
            trigger.SetCancelAction(
                [this](const Engine::UiEvent& e) { SelectOrInvokeButton(cancelSelection, e); });
        }
    });
}

void BaseScreen::OnActivated() {
    GetGameObject().SetActive(true);
    if (isVisible) {
        // Only covered by a screen that kept it visible: it takes input again.
        StartRoutine(DoInteractions(true));
    } else {
        isInit = true;
        isVisible = true;
        isTransitioningIn = true;
        // Shown again before its out-animation ended: the hide is called off. The in-animation
        // sees isTransitioningOut still set, stops the out-animation and starts from where it
        // left the screen; a late end of the called-off hide is ignored (OnAnimationOutEnd).
        canBeDestroyed = false;
        OnAnimationIn();
        isTransitioningOut = false;
        OnShow();
        onShow.Invoke(this);
    }
    MoveToEndOfSiblings(GetTransform());
}

void BaseScreen::OnDeactivated(bool hide, bool destroy) {
    if (!isInit)
        return;
    if (hide) {
        if (destroy)
            canBeDestroyed = true;
        if (isVisible) {
            // An in-animation cut short by the hide never ends: its late end is ignored.
            isTransitioningIn = false;
            isTransitioningOut = true;
            if (canvasGroup != nullptr)
                canvasGroup->SetInteractable(false);
            OnAnimationOut();
            OnHide();
        }
        isVisible = false;
    } else if (isVisible) {
        StartRoutine(DoInteractions(false));
    }
}

void BaseScreen::OnAnimationIn() {
    OnAnimationInEnd();
}

void BaseScreen::OnAnimationOut() {
    OnAnimationOutEnd();
}

void BaseScreen::OnAnimationInEnd() {
    if (!isTransitioningIn)
        return;  // the end of an in-animation that a hide cut short
    InteractionsEnabled(true);
    isTransitioningIn = false;
}

void BaseScreen::OnAnimationOutEnd() {
    if (!isTransitioningOut)
        return;  // the end of a hide that a show called off
    GetGameObject().SetActive(false);
    isTransitioningOut = false;
    if (isDuplicate && canBeDestroyed)
        GetWorld().Destroy(GetGameObject());
    onHide.Invoke(this);
    if (onAnimationOutEnd) {
        // A copy: the action may replace or clear itself.
        const std::function<void()> action = onAnimationOutEnd;
        action();
    }
}

void BaseScreen::OnDestroy() {
    if (screenManager != nullptr)
        screenManager->Forget(this);
}

bool BaseScreen::IsTransitioning() const {
    // The active check matters when a screen is hidden before its in-animation ends:
    // isTransitioningIn can then stay set, as OnAnimationOutEnd clears only the other flag.
    return GetGameObject().ActiveSelf() && (isTransitioningIn || isTransitioningOut);
}

void BaseScreen::InteractionsEnabled(bool enabled) {
    if (canvasGroup != nullptr)
        canvasGroup->SetInteractable(enabled);
    if (enabled)
        StartRoutine(DoSelect());
}

Engine::Routine BaseScreen::DoInteractions(bool enabled) {
    // A screen covered while animating in must wait, since OnAnimationInEnd turns input on and
    // would undo an earlier switch-off.
    while (IsTransitioning())
        co_await Engine::EndOfFrame();
    if (canvasGroup != nullptr)
        canvasGroup->SetInteractable(enabled);
    if (enabled)
        co_await DoSelect();
}

Engine::Routine BaseScreen::DoSelect() {
    co_await Engine::EndOfFrame();
    // The screen may have been hidden during the wait; it must not take the selection then.
    if (!isVisible)
        co_return;
    if (Engine::Selectable* remembered = selectedObject.Get())
        SetSelected(remembered);
    else if (defaultSelection != nullptr)
        SetSelected(defaultSelection);
    else
        SetSelected(FindFirstEnabledSelectable(GetGameObject()));
}

void BaseScreen::SetSelected(Engine::Selectable* go) {
    Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld());
    if (events == nullptr)
        return;
    events->SetSelected(go);
    // Another input scheme drives the UI: a keyboard selection is not ours to keep.
    if (!events->UsesStandardInputHandler())
        events->SetSelected(nullptr);
}

void BaseScreen::SelectOrInvokeButton(Engine::Selectable* go, const Engine::UiEvent& e) {
    if (go == nullptr)
        return;
    Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld());
    const bool instant = screenManager != nullptr && screenManager->instantCancelButton;
    // By default the first press selects the control and the second submits it. Without an
    // EventSystem nothing can be selected, so it is submitted at once.
    if (!instant && events != nullptr && events->currentSelected() != go)
        events->SetSelected(go);
    else
        go->OnSubmit(e);
}

Engine::Selectable* BaseScreen::FindFirstEnabledSelectable(Engine::GameObject& go) {
    Engine::Selectable* found = nullptr;
    ForEachInChildren<Engine::Selectable>(go, [&found](Engine::Selectable& selectable) {
        // The walk cannot stop early, so the null test keeps the first match from being
        // overwritten by later ones.
        if (found == nullptr && selectable.IsActiveAndEnabled() && selectable.IsInteractable())
            found = &selectable;
    });
    return found;
}

void BaseScreen::Debug(const std::string& text) {
    Tessel::Logger::d("BaseScreen: <b>" + text + "</b>");
}

}  // namespace ScreenMgr
