/*
 * Turns changes of an object's active state into component hooks. SetActive and
 * HandleParentChanged compare ActiveInHierarchy before and after the change, and only a real
 * transition walks the subtree to wake or disable it. Attach runs Awake and OnEnable for a new
 * component at once, unless a scene build is running or the object is inactive.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name)
    : m_World(&world), m_Name(std::move(name)), m_Transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* node = &m_Transform; node != nullptr; node = node->Parent()) {
        if (!node->GetGameObject().m_ActiveSelf)
            return false;
    }
    return !m_Destroyed;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active)
        return;
    // Under an inactive parent both readings are false, so flipping the flag runs no hook.
    const bool wasActive = ActiveInHierarchy();
    m_ActiveSelf = active;
    const bool isActive = ActiveInHierarchy();
    if (!wasActive && isActive)
        WakeComponents();
    if (wasActive && !isActive)
        DisableComponents();
}

void GameObject::WakeComponents() {
    if (m_World->IsBuildingScene())
        return;  // the build's end wakes everything
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* component = m_Components[i].get();
        if (component->m_Destroyed)
            continue;
        if (!component->m_Awoken) {
            component->m_Awoken = true;
            component->Awake();
        }
        if (!component->m_Destroyed)
            component->OnEnable();
    }
    for (Transform* child : m_Transform.Children()) {
        GameObject& object = child->GetGameObject();
        // A child switched off itself stays inactive whatever its parent does, so its whole
        // subtree is skipped.
        if (object.m_ActiveSelf)
            object.WakeComponents();
    }
}

void GameObject::DisableComponents() {
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* component = m_Components[i].get();
        // A component that never woke had no OnEnable to balance.
        if (component->m_Awoken && !component->m_Destroyed)
            component->OnDisable();
    }
    for (Transform* child : m_Transform.Children()) {
        GameObject& object = child->GetGameObject();
        if (object.m_ActiveSelf)
            object.DisableComponents();
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    assert(!m_Destroyed && "AddComponent on a destroyed object: check IsDestroyed() first");
    Component& ref = *component;
    // Set before registering and waking, since Awake may reach the world or transform through it.
    ref.m_GameObject = this;
    m_Components.push_back(std::move(component));
    m_World->RegisterComponent(ref);
    if (!m_World->IsBuildingScene() && ActiveInHierarchy()) {
        ref.m_Awoken = true;
        ref.Awake();
        if (!ref.m_Destroyed)
            ref.OnEnable();
    }
}

// The caller must read wasActive before relinking, because the walk here already follows the new
// parent.
void GameObject::HandleParentChanged(bool wasActive) {
    const bool isActive = ActiveInHierarchy();
    if (!wasActive && isActive)
        WakeComponents();
    if (wasActive && !isActive)
        DisableComponents();
}

}  // namespace Engine
