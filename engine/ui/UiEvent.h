#pragma once
// What the event system hands to a control when it submits it or sends it the cancel action,
// and the interface of components that react to the cancel action (the back key while their
// object is selected).

namespace Engine {

class EventSystem;
class Selectable;

struct UiEvent {
    EventSystem* eventSystem = nullptr;
    Selectable* selected = nullptr;  // the selection the event was sent to
};

class CancelHandler {
public:
    virtual void OnCancel(const UiEvent& event) = 0;

protected:
    ~CancelHandler() = default;
};

}  // namespace Engine
