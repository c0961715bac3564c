#pragma once
// A screen animated entirely from outside: its in and out hooks do nothing, so it stays in
// transition until its animation calls OnAnimationInEnd and OnAnimationOutEnd.

#include "screens/framework/BaseScreen.h"

namespace ScreenMgr {

class SimpleTweenScreen : public BaseScreen {
public:
    void OnAnimationIn() override {}
    void OnAnimationOut() override {}
};

}  // namespace ScreenMgr
