#pragma once
// A message popup: shows `Message` in its label and, on the way in, collapses its panel (the
// second child of its object) to nothing. It finishes neither transition itself: whatever
// animates it calls OnAnimationInEnd and OnAnimationOutEnd, or the screen stays in transition
// and holds the manager.

#include <string>

#include "screens/framework/BaseScreen.h"

namespace Engine {
class Text;
}

namespace ScreenMgr {

class Popup : public BaseScreen {
public:
    std::string Message;
    Engine::Text* textMessage = nullptr;

    void OnShow() override;
    void OnAnimationIn() override;
    void OnAnimationOut() override {}
};

}  // namespace ScreenMgr
