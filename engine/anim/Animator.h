#pragma once
// Plays the states of an AnimatorController on its object and descendants: Play(name) jumps to
// the state's start and poses it at once; each frame (scaled time, after every Update) the
// tracks are evaluated at the state's time, held at the end once it has run its length. One
// state plays at a time; `layer` is accepted for callers written for layered animators and
// means every layer here.
//
// Targets are looked up by path when a state starts; a path that names no object is skipped.
// Stepping a state allocates nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace Engine {

class CanvasGroup;
class RectTransform;
class Transform;

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller)
        : m_Controller(std::move(controller)) {}

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return m_Controller.get(); }

    // Starts the named state at `normalizedTime` (0..1 of its length). False, leaving the
    // current state playing, when the controller has no such state.
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.f);

    // The playing state's name ("" before the first Play) and length in seconds.
    const std::string& CurrentStateName() const { return m_StateName; }
    float CurrentStateLength() const { return m_State != nullptr ? m_State->length : 0.f; }
    float CurrentStateTime() const { return m_Time; }

protected:
    void LateUpdate() override;

private:
    struct Binding {
        const AnimationTrack* track = nullptr;
        Transform* transform = nullptr;
        RectTransform* rect = nullptr;
        CanvasGroup* group = nullptr;
    };
    void Bind();
    void Apply();

    std::shared_ptr<const AnimatorController> m_Controller;
    const AnimationState* m_State = nullptr;
    std::string m_StateName;
    std::vector<Binding> m_Bindings;
    float m_Time = 0.f;
};

}  // namespace Engine
