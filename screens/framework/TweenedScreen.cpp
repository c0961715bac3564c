/*
 * Sets the start state of the grow-in: inactive children are skipped and keep their scale, and a
 * screen without a canvas group only collapses its children.
 */
#include "screens/framework/TweenedScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace ScreenMgr {

void TweenedScreen::OnAnimationIn() {
    if (canvasGroup != nullptr)
        canvasGroup->SetAlpha(1.f);
    for (Engine::Transform* child : GetTransform().Children()) {
        if (child->GetGameObject().ActiveSelf())
            child->SetLocalScale({0.f, 0.f, 0.f});
    }
}

}  // namespace ScreenMgr
