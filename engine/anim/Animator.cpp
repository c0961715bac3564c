/*
 * Poses an object tree from the keyframe tracks of one state at a time. Play picks the state,
 * resolves its tracks to targets in m_Bindings and applies the pose; LateUpdate then moves m_Time
 * on and applies it again. The state and the bindings point into the controller's data, so they
 * are valid only while m_Controller holds that same controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// The descendant at "A/B/C" below `root`; `root` for an empty path; null when a step is missing.
Transform* FindPath(Transform& root, std::string_view path) {
    Transform* node = &root;
    while (!path.empty() && node != nullptr) {
        // For "Panel/Title" the first pass looks up "Panel" and leaves "Title"; with no slash
        // left, npos makes substr take the whole rest.
        const size_t slash = path.find('/');
        node = node->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_Controller = std::move(controller);
    // The state and bindings point into the controller just replaced, so they go with it; nothing
    // is animated until the next Play.
    m_State = nullptr;
    m_StateName.clear();
    m_Bindings.clear();
    // Room for the largest state, so Bind can refill the list without growing it.
    if (m_Controller)
        m_Bindings.reserve(m_Controller->MaxTrackCount());
}

bool Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
    const AnimationState* state = m_Controller ? m_Controller->State(stateName) : nullptr;
    if (state == nullptr)
        return false;
    m_State = state;
    m_StateName.assign(stateName);
    m_Time = state->length * std::clamp(normalizedTime, 0.f, 1.f);
    Bind();
    Apply();
    return true;
}

void Animator::Bind() {
    m_Bindings.clear();
    for (const AnimationTrack& track : m_State->tracks) {
        Transform* target = FindPath(GetTransform(), track.path);
        if (target == nullptr)
            continue;
        GameObject& object = target->GetGameObject();
        m_Bindings.push_back({&track, target, object.GetComponent<RectTransform>(),
                              object.GetComponent<CanvasGroup>()});
    }
}

void Animator::LateUpdate() {
    if (m_State == nullptr)
        return;
    // Held at the length: in a 0.5 s state, 0.49 plus a 0.02 step gives 0.5. The pose is still
    // applied in later frames, so it overrides what was written to those properties in Update.
    m_Time = std::min(m_Time + GetWorld().GetClock().DeltaTime(), m_State->length);
    Apply();
}

void Animator::Apply() {
    // Applied in track order, so of two tracks on the same property of one target the later wins.
    for (const Binding& binding : m_Bindings) {
        const float value = binding.track->curve.Evaluate(m_Time);
        Transform& node = *binding.transform;
        switch (binding.track->property) {
            case AnimatedProperty::Scale:
                node.SetLocalScale({value, value, 1.f});
                break;
            case AnimatedProperty::Alpha:
                if (binding.group != nullptr)
                    binding.group->SetAlpha(value);
                break;
            case AnimatedProperty::X:
                // Only x changes; y is read back so that a separate Y track keeps its value.
                if (binding.rect != nullptr) {
                    binding.rect->SetAnchoredPosition({value, binding.rect->anchoredPosition().y});
                } else {
                    Vec3 position = node.LocalPosition();
                    position.x = value;
                    node.SetLocalPosition(position);
                }
                break;
            case AnimatedProperty::Y:
                if (binding.rect != nullptr) {
                    binding.rect->SetAnchoredPosition({binding.rect->anchoredPosition().x, value});
                } else {
                    Vec3 position = node.LocalPosition();
                    position.y = value;
                    node.SetLocalPosition(position);
                }
                break;
            case AnimatedProperty::Rotation:
                node.SetLocalRotation(value);
                break;
        }
    }
}

}  // namespace Engine
