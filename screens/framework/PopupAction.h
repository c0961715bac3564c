#pragma once
// How ScreenManager::AddPopup queues a popup (ScreenManager.h tells what each one does to the
// popup showing and to those waiting).

#include <cstdint>

namespace ScreenMgr {

enum class PopupAction : int32_t {
    FORCE = 0,
    FORCE_WITHOUT_CLOSE_PREV_POPUP = 1,
    NORMAL = 2,
    RIGHT_NEXT = 3,
};

}  // namespace ScreenMgr
