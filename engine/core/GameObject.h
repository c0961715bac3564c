#pragma once
// A scene object: a node, a name, a tag, an active flag and the components attached to it.
// Objects are created and owned by a World; game code holds plain pointers, valid until the end
// of the frame in which the object is destroyed.

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class World;

class GameObject {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& GetWorld() const { return *m_World; }
    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    // Activating an object whose components never woke wakes them now.
    void SetActive(bool active);

    bool IsDestroyed() const { return m_Destroyed; }
    bool SurvivesSceneLoad() const { return m_SurvivesSceneLoad; }

    // Attaches a new component. Outside a scene build its Awake runs before this returns (if the
    // object is active); during a build every Awake runs when the build ends, so builders can
    // wire references first.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>,
                      "AddComponent<T>: T must derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : m_Components) {
            if (component->IsDestroyed())
                continue;
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
        }
        return nullptr;
    }

    // Searches this object, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren() {
        if (T* own = GetComponent<T>())
            return own;
        for (Transform* child : m_Transform.Children()) {
            if (T* found = child->GetGameObject().GetComponentInChildren<T>())
                return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class World;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void HandleParentChanged(bool wasActive);
    void WakeComponents();
    void DisableComponents();

    World* m_World;
    std::string m_Name;
    std::string m_Tag;
    Transform m_Transform;
    std::vector<std::unique_ptr<Component>> m_Components;
    bool m_ActiveSelf = true;
    bool m_Destroyed = false;
    bool m_SurvivesSceneLoad = false;
};

}  // namespace Engine
