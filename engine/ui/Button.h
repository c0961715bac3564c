#pragma once
// A UI button. The event system presses it when a finger comes down on it (or on a raycast
// target below it in the hierarchy, such as its label) and clicks it when that finger lifts
// over the same button; a finger that slides off before lifting clicks nothing. While pressed,
// its target graphic (the first Graphic on its object unless set) is tinted darker. Selected by
// the keyboard or a gamepad (Selectable.h), Enter or A clicks it.
//
// Listeners run in the order they were added, on the main thread, during the event system's
// Update. A listener may destroy the button or add listeners (those run from the next click).

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable {
public:
    class ClickEvent {
    public:
        void AddListener(std::function<void()> listener) {
            m_Listeners.push_back(std::move(listener));
        }
        void RemoveAllListeners() { m_Listeners.clear(); }
        size_t ListenerCount() const { return m_Listeners.size(); }
        void Invoke();

    private:
        std::vector<std::function<void()>> m_Listeners;
    };

    ClickEvent& onClick() { return m_OnClick; }

    // A button that is not interactable (or is under a non-interactable CanvasGroup) still
    // takes touches (they stop at it) but never presses or clicks.
    void SetInteractable(bool interactable) override;

    bool IsPressed() const { return m_Pressed; }

    // Called by the event system. Release with `click` true invokes the listeners.
    void Press();
    void Release(bool click);
    // Enter / A: clicks, when interactable.
    void OnSubmit(const UiEvent& event) override;

protected:
    bool IsPressedForTint() const override { return m_Pressed; }
    void OnDisable() override { Release(false); }
    void OnDestroy() override;

private:
    ClickEvent m_OnClick;
    bool m_Pressed = false;
};

}  // namespace Engine
