#pragma once
// Put on a control so that the back key (the UI's cancel action), pressed while the control is
// selected, runs the screen's cancel action. BaseScreen::Initialize gives every trigger among a
// screen's children the action "select, then press, the screen's cancel control".

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace ScreenMgr {

class CancelTrigger : public Engine::Component, public Engine::CancelHandler {
public:
    using CancelAction = std::function<void(const Engine::UiEvent&)>;

    // Scene setting: a trigger that ignores the back key.
    bool disableCancelHandler = false;

    void SetCancelAction(CancelAction action) { cancel = std::move(action); }
    // Does nothing when disableCancelHandler is set; else runs the action, if any.
    void OnCancel(const Engine::UiEvent& e) override;

private:
    CancelAction cancel;
};

}  // namespace ScreenMgr
