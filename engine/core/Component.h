#pragma once
// Base of everything attached to a scene object. The world calls the hooks below; a component
// overrides the ones it needs. Hook order for one component:
//   Awake (once, when attached to an active object, or when a scene build ends)
//   OnEnable (after Awake, and each time its object becomes active again, e.g. out of a pool)
//   Start (once, before its first Update)
//   Update / LateUpdate (every frame while enabled and its object is active in the hierarchy)
//   OnFocusChanged / OnPauseChanged / OnQuit (when the app reports them)
//   OnDisable (each time its object stops being active in the hierarchy)
//   OnDestroy (once, at the end of the frame in which it or its object was destroyed)

#include "engine/routine/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class World;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    // Enabled, attached to an object that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_Destroyed; }

    // Starts a routine owned by this component: it stops when the component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnFocusChanged(bool /*hasFocus*/) {}
    virtual void OnPauseChanged(bool /*paused*/) {}
    // The screen changed shape (a rotation, a resized window): Platform::ScreenSize and
    // SafeArea already give the new one. Whatever was laid out for the old shape is laid out
    // again here, as it would be for a first start at this shape.
    virtual void OnScreenResized() {}
    virtual void OnQuit() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_Destroyed = false;
};

}  // namespace Engine
