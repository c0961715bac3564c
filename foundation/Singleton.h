#pragma once
// One reachable instance per component type, found in the loaded scene or created on demand:
//
//   class SoundManager : public Singleton<SoundManager> {
//   public:
//       static constexpr const char* kTypeName = "Tessel::SoundManager";
//   protected:
//       void Awake() override { Singleton::Awake(); if (IsDestroyed()) return; ... }
//   };
//   SoundManager::Instance()->PlayClick();
//
// A second object carrying the same singleton destroys itself at creation: a derived Awake
// must call the base first and stop when IsDestroyed() is then true.

#include <mutex>
#include <string>

#include "engine/core/World.h"
#include "foundation/BaseBehaviour.h"

namespace Tessel {

template <class T>
class Singleton : public BaseBehaviour {
public:
    // The registered instance; searches the scene, then creates one that survives scene loads.
    // Returns null only when no world exists.
    static T* Instance() {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (s_Instance == nullptr) {
            Engine::World* world = Engine::World::Current();
            if (world == nullptr)
                return nullptr;
            s_Instance = world->FindComponent<T>();
            if (s_Instance == nullptr) {
                Engine::GameObject& object =
                    world->CreateObject(std::string(T::kTypeName) + " (Singleton)");
                T& created = object.AddComponent<T>();
                s_Instance = &created;
                world->SurviveSceneLoads(object);
            }
        }
        return s_Instance;
    }
    // The registered instance, or the one the loaded scene holds; never creates one. For
    // components that live and die with their scene, whose absence the caller must handle.
    static T* Find() {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (s_Instance == nullptr) {
            if (Engine::World* world = Engine::World::Current())
                return world->FindComponent<T>();
        }
        return s_Instance;
    }
    static void SetInstance(T* instance) { s_Instance = instance; }
    static bool s_InstanceExists() { return s_Instance != nullptr; }
    static bool IsShuttingDown() { return m_ShuttingDown; }

protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (s_Instance != nullptr && s_Instance != self) {
            GetWorld().Destroy(GetGameObject());
            return;
        }
        s_Instance = self;
    }

    void OnDestroy() override {
        BaseBehaviour::OnDestroy();
        if (s_Instance == static_cast<T*>(this))
            s_Instance = nullptr;
        m_ShuttingDown = true;
    }

    void OnQuit() override { m_ShuttingDown = true; }

private:
    static inline bool m_ShuttingDown = false;  // informational: nothing reads it in the game
    static inline std::mutex m_Lock;
    static inline T* s_Instance = nullptr;
};

// A singleton whose object survives scene loads even when it was placed in a scene.
template <class T>
class PersistentSingleton : public Singleton<T> {
protected:
    void Awake() override {
        Singleton<T>::Awake();
        if (this->IsDestroyed())
            return;
        this->GetWorld().SurviveSceneLoads(this->GetGameObject());
    }
};

}  // namespace Tessel
