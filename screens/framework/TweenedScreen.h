#pragma once
// A screen whose parts grow in: on the way in its group is made opaque and every active child
// of its object collapses to nothing, for a tween to grow back. Like Popup it finishes neither
// transition itself: whatever animates it calls OnAnimationInEnd and OnAnimationOutEnd.

#include "screens/framework/BaseScreen.h"

namespace ScreenMgr {

class TweenedScreen : public BaseScreen {
public:
    void OnAnimationIn() override;
    void OnAnimationOut() override {}
};

}  // namespace ScreenMgr
