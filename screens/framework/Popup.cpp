/*
 * Puts the message into the label, if there is one, when shown, and scales the second child to
 * zero when the way in starts.
 */
#include "screens/framework/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace ScreenMgr {

void Popup::OnShow() {
    if (textMessage != nullptr)
        textMessage->SetText(Message);
}

void Popup::OnAnimationIn() {
    Engine::Transform& node = GetTransform();
    if (node.ChildCount() > 1)
        node.Child(1)->SetLocalScale({0.f, 0.f, 0.f});
}

}  // namespace ScreenMgr
