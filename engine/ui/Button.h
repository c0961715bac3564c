#pragma once
// A UI button. The event system presses it when a finger comes down on it (or on a raycast
// target below it in the hierarchy, such as its label) and clicks it when that finger lifts
// over the same button; a finger that slides off before lifting clicks nothing. While pressed,
// its target graphic (the first Graphic on its object unless set) is tinted darker.
//
// Listeners run in the order they were added, on the main thread, during the event system's
// Update. A listener may destroy the button or add listeners (those run from the next click).

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Graphic;

class Button : public Component {
public:
    static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.f};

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
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = graphic; }

    bool IsPressed() const { return m_Pressed; }

    // Called by the event system. Release with `click` true invokes the listeners.
    void Press();
    void Release(bool click);

protected:
    void OnDisable() override { Release(false); }
    void OnDestroy() override;

private:
    void ApplyTint(Color tint);

    ClickEvent m_OnClick;
    Graphic* m_TargetGraphic = nullptr;
    bool m_Interactable = true;
    bool m_Pressed = false;
};

}  // namespace Engine
