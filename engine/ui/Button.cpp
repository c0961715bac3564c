/*
 * Tracks a press from Press to Release and runs the click listeners, either from a release that
 * counts as a click or straight from a submit.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Button::ClickEvent::Invoke() {
    // By index and on a copy: a listener may add listeners, which would move the vector.
    const size_t count = m_Listeners.size();
    // The saved count keeps newly added listeners out of this run, and the live size ends it if a
    // listener clears the list: with three listeners, clearing in the first stops at i = 1.
    for (size_t i = 0; i < count && i < m_Listeners.size(); ++i) {
        std::function<void()> listener = m_Listeners[i];
        if (listener)
            listener();
    }
}

void Button::SetInteractable(bool interactable) {
    Selectable::SetInteractable(interactable);
    if (!interactable)
        Release(false);
}

void Button::Press() {
    m_Pressed = true;
    RefreshTint();
}

void Button::Release(bool click) {
    if (!m_Pressed)
        return;
    m_Pressed = false;
    RefreshTint();
    if (click)
        m_OnClick.Invoke();
}

void Button::OnSubmit(const UiEvent& /*event*/) {
    if (IsActiveAndEnabled() && IsInteractable())
        m_OnClick.Invoke();
}

void Button::OnDestroy() {
    m_Pressed = false;
    if (EventSystem* events = EventSystem::Current(GetWorld()))
        events->Forget(*this);
    Selectable::OnDestroy();
}

}  // namespace Engine
