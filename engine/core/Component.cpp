/*
 * The methods here reach the object and its world through m_GameObject, which stays null until
 * GameObject::Attach sets it, so a component's constructor must not call them.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

Transform& Component::GetTransform() const {
    return m_GameObject->GetTransform();
}

World& Component::GetWorld() const {
    return m_GameObject->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return m_Enabled && !m_Destroyed && m_GameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (m_Destroyed)
        return {};  // a dying component starts nothing
    // Passing this as the owner is what lets StopAllRoutines find the routine later.
    return GetWorld().GetScheduler().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().GetScheduler().Stop(handle);
}

void Component::StopAllRoutines() {
    GetWorld().GetScheduler().StopAllOwnedBy(this);
}

}  // namespace Engine
