/*
 * Passes the UI's cancel event to the stored action unless the trigger is switched off.
 */
#include "screens/framework/CancelTrigger.h"

namespace ScreenMgr {

void CancelTrigger::OnCancel(const Engine::UiEvent& e) {
    if (disableCancelHandler)
        return;
    if (cancel)
        cancel(e);
}

}  // namespace ScreenMgr
