/*
 * Runs a screen's transitions as routines that play an animator state, wait out its length and
 * call the base class's end hook.
 */
#include "screens/framework/AnimatorScreen.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Waits.h"
#include "foundation/Logger.h"

namespace ScreenMgr {

void AnimatorScreen::OnAnimationIn() {
    // An out routine left waiting would later reach OnAnimationOutEnd and deactivate the screen
    // that is coming back.
    StopRoutine(m_OutRoutine);
    m_OutRoutine = {};
    m_InRoutine = StartRoutine(DoAnimation(animationIn, true));
}

void AnimatorScreen::OnAnimationOut() {
    StopRoutine(m_InRoutine);
    m_InRoutine = {};
    m_OutRoutine = StartRoutine(DoAnimation(animationOut, false));
}

Engine::Routine AnimatorScreen::DoAnimation(std::string state, bool in) {
    // Stays zero without an animator or a matching state, so the end hook is still reached after
    // the wait below.
    float length = 0.f;
    if (animator == nullptr) {
        Tessel::Logger::w("AnimatorScreen '" + GetGameObject().Name() +
                          "' has no animator: its transition ends at once");
    } else if (!animator->Play(state, -1, 0.f)) {
        Tessel::Logger::w("AnimatorScreen '" + GetGameObject().Name() +
                          "': the animator has no state '" + state + "'");
    } else {
        co_await Engine::NextFrame();
        length = animator->CurrentStateLength();
    }
    co_await Engine::WaitSeconds(length);
    if (in)
        OnAnimationInEnd();
    else
        OnAnimationOutEnd();
}

}  // namespace ScreenMgr
