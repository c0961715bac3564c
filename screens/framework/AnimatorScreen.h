#pragma once
// A screen animated by an Animator: on the way in it plays the state `animationIn` from its
// start, waits a frame and then the state's length (scaled time), and ends the transition; the
// way out mirrors it with `animationOut`. Starting one direction stops the other.

#include <string>

#include "engine/routine/Routine.h"
#include "screens/framework/BaseScreen.h"

namespace Engine {
class Animator;
}

namespace ScreenMgr {

class AnimatorScreen : public BaseScreen {
public:
    Engine::Animator* animator = nullptr;
    std::string animationIn = "In";
    std::string animationOut = "Out";

    void OnAnimationIn() override;
    void OnAnimationOut() override;

private:
    Engine::Routine DoAnimation(std::string state, bool in);

    Engine::RoutineHandle m_InRoutine;
    Engine::RoutineHandle m_OutRoutine;
};

}  // namespace ScreenMgr
