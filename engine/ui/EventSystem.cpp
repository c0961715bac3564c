#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {
std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> all;
    return all;
}

// The enabled button on the object or its nearest ancestor: touches on a button's label or
// icon belong to the button.
Button* OwningButton(GameObject& object) {
    for (Transform* node = &object.GetTransform(); node != nullptr; node = node->Parent()) {
        if (Button* button = node->GetGameObject().GetComponent<Button>();
            button != nullptr && button->Enabled()) {
            return button;
        }
    }
    return nullptr;
}
}  // namespace

EventSystem::EventSystem() {
    Registry().push_back(this);
}

EventSystem::~EventSystem() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

EventSystem* EventSystem::Current(const World& world) {
    for (EventSystem* events : Registry()) {
        if (!events->IsDestroyed() && &events->GetWorld() == &world)
            return events;
    }
    return nullptr;
}

void EventSystem::Awake() {
    [[maybe_unused]] EventSystem* first = Current(GetWorld());
    assert(first == this &&
           "a second EventSystem in one world: keep one in the scene and reuse it "
           "(EventSystem::Current)");
}

void EventSystem::SetEnabled(bool enabled) {
    if (!enabled)
        ReleaseAll();
    Component::SetEnabled(enabled);
}

void EventSystem::ReleaseAll() {
    for (Press& press : m_Presses) {
        if (press.button != nullptr)
            press.button->Release(false);
        press = {};
    }
}

EventSystem::Press* EventSystem::FindPress(int fingerId) {
    for (Press& press : m_Presses) {
        if (press.fingerId == fingerId)
            return &press;
    }
    return nullptr;
}

Button* EventSystem::PressedButton(int fingerId) const {
    for (const Press& press : m_Presses) {
        if (press.fingerId == fingerId)
            return press.button;
    }
    return nullptr;
}

void EventSystem::Forget(const Button& button) {
    for (Press& press : m_Presses) {
        if (press.button == &button)
            press = {};
    }
}

Graphic* EventSystem::Raycast(Vec2 screenPoint, bool* interactable) {
    Graphic* hit = nullptr;
    bool hitInteractable = false;
    m_Walker.Walk(GetWorld(), [&](const UiElement& element) {
        if (!element.blocksRaycasts)
            return;
        for (const auto& component : element.object->Components()) {
            if (component->IsDestroyed() || !component->Enabled())
                continue;
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic != nullptr && graphic->raycastTarget() &&
                graphic->HitTest(element, screenPoint)) {
                hit = graphic;  // later in the walk is drawn on top
                hitInteractable = element.interactable;
            }
        }
    });
    if (interactable != nullptr)
        *interactable = hitInteractable;
    return hit;
}

Button* EventSystem::ButtonAt(Vec2 screenPoint) {
    bool interactable = false;
    Graphic* hit = Raycast(screenPoint, &interactable);
    if (hit == nullptr || !interactable)
        return nullptr;
    Button* button = OwningButton(hit->GetGameObject());
    return button != nullptr && button->interactable() ? button : nullptr;
}

void EventSystem::Update() {
    const uint64_t frame = GetWorld().GetClock().FrameCount();
    if (m_LastFrame != 0 && frame != m_LastFrame + 1)
        ReleaseAll();  // we were off in between: nothing held then may click now
    m_LastFrame = frame;

    const Input& input = GetWorld().GetInput();
    for (int i = 0; i < input.TouchCount(); ++i)
        HandleTouch(input.GetTouch(i));
}

void EventSystem::HandleTouch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: {
            if (Press* stale = FindPress(touch.fingerId)) {
                if (stale->button != nullptr)
                    stale->button->Release(false);
                *stale = {};
            }
            Button* button = ButtonAt(touch.position);
            if (button == nullptr)
                return;
            if (Press* free = FindPress(-1)) {
                *free = {touch.fingerId, button};
                button->Press();
            }
            return;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            Press* press = FindPress(touch.fingerId);
            if (press == nullptr)
                return;
            Button* button = press->button;
            *press = {};
            const bool click =
                touch.phase == TouchPhase::Ended && ButtonAt(touch.position) == button;
            // Another finger may hold the same button: it stays pressed for that one.
            bool heldElsewhere = false;
            for (const Press& other : m_Presses)
                heldElsewhere = heldElsewhere || other.button == button;
            if (heldElsewhere) {
                if (click)
                    button->onClick().Invoke();
                return;
            }
            button->Release(click);
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            return;
    }
}

}  // namespace Engine
