#pragma once
// Where a screen sits in the screen stack: a screen shown over the current one displaces it
// only when its priority is not lower.

#include <cstdint>

namespace ScreenMgr {

enum class LayerPriority : int32_t {
    Low = -100,
    Normal = 0,
    Popup = 100,
    High = 200,
    Alert = 300,
};

}  // namespace ScreenMgr
