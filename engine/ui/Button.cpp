#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Button::ClickEvent::Invoke() {
    // By index and on a copy: a listener may add listeners, which would move the vector.
    const size_t count = m_Listeners.size();
    for (size_t i = 0; i < count && i < m_Listeners.size(); ++i) {
        std::function<void()> listener = m_Listeners[i];
        if (listener)
            listener();
    }
}

Graphic* Button::targetGraphic() const {
    return m_TargetGraphic != nullptr ? m_TargetGraphic : GetGameObject().GetComponent<Graphic>();
}

void Button::SetInteractable(bool interactable) {
    m_Interactable = interactable;
    if (!interactable)
        Release(false);
}

void Button::ApplyTint(Color tint) {
    if (Graphic* graphic = targetGraphic())
        graphic->SetTint(tint);
}

void Button::Press() {
    m_Pressed = true;
    ApplyTint(kPressedTint);
}

void Button::Release(bool click) {
    if (!m_Pressed)
        return;
    m_Pressed = false;
    ApplyTint(Color::White());
    if (click)
        m_OnClick.Invoke();
}

void Button::OnDestroy() {
    m_Pressed = false;
    if (EventSystem* events = EventSystem::Current(GetWorld()))
        events->Forget(*this);
}

}  // namespace Engine
