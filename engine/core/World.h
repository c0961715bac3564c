#pragma once
// A world is the running game's object model: the loaded scene's objects, the clock, the
// routine scheduler, tweens, input and the random sources. The application owns exactly one and
// steps it once per frame:
//
//   BeginFrame(dt)   clock advances; jobs handed back from other threads run (the
//                    MainThreadDispatcher's drain); components added since the last frame get
//                    Start
//   Update()         Update of every live component, then the routine pass, then tweens,
//                    then LateUpdate
//   (the application renders here)
//   EndFrame()       end-of-frame routines; destroyed objects get OnDestroy and are freed;
//                    a requested scene load replaces the scene
//
// Objects created or destroyed during a frame take effect safely: a destroyed object stops
// updating at once, its routines and tweens stop at once, and its memory lives until EndFrame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/routine/Scheduler.h"

namespace Engine {

class TweenManager;
class Input;
class Platform;

class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    // `platform` gives access to the backend's services (rendering, audio, screen, addresses);
    // it must outlive the world. Null gives a world with no platform (pure logic tests).
    explicit World(Platform* platform = nullptr, uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // The world being stepped. Singletons and statics that the game calls from anywhere use it.
    static World* Current() { return s_Current; }

    Clock& GetClock() { return m_Clock; }
    // The local date and time (LocalClock.h).
    LocalClock& GetLocalClock() { return m_LocalClock; }
    // Where other threads hand work back to the main thread; drained in BeginFrame.
    MainThreadDispatcher& Dispatcher() { return m_Dispatcher; }
    Scheduler& GetScheduler() { return m_Scheduler; }
    TweenManager& Tweens() { return *m_Tweens; }
    Input& GetInput() { return *m_Input; }
    // The game's rules draw from GetRandom (the deal: shapes, angles, colours) and nothing else
    // does, so a seed deals the same pieces whatever the effects, the sound switch or the frame
    // timing do. Looks, sounds and reminders draw from GetEffectsRandom. Both follow the seed.
    Random& GetRandom() { return m_Random; }
    Random& GetEffectsRandom() { return m_EffectsRandom; }
    Platform* GetPlatform() const { return m_Platform; }

    // --- objects ---------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Marks the object and its descendants destroyed; see the class comment for the timing.
    void Destroy(GameObject& object);
    // Destroys one component; its OnDestroy runs at EndFrame.
    void Destroy(Component& component);
    // Keeps the object (a root) and its descendants through scene loads.
    void SurviveSceneLoads(GameObject& object);
    // First live component of type T in creation order, or null.
    template <class T>
    T* FindComponent() const {
        for (Component* c : m_Components) {
            if (c->IsDestroyed())
                continue;
            if (auto* typed = dynamic_cast<T*>(c))
                return typed;
        }
        return nullptr;
    }
    // Calls fn(T&) for every live component of type T, in creation order.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (Component* c : m_Components) {
            if (c->IsDestroyed())
                continue;
            if (auto* typed = dynamic_cast<T*>(c))
                fn(*typed);
        }
    }
    GameObject* FindObject(std::string_view name) const;
    size_t ObjectCount() const { return m_Objects.size(); }

    // --- scenes ----------------------------------------------------------------------------
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return m_Scenes.count(name) != 0; }
    // Replaces the current scene at the end of this frame (at once if no frame is running).
    // An unknown name is a programmer error.
    void LoadScene(const std::string& name);
    const std::string& SceneName() const { return m_SceneName; }

    // --- frame -----------------------------------------------------------------------------
    void BeginFrame(double realDeltaSeconds);
    void Update();
    void EndFrame();
    // Convenience for tests: one whole frame without rendering.
    void Step(double realDeltaSeconds = 1.0 / 60.0);

    // --- application events, delivered by the application before Update ---------------------
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    void BroadcastScreenResized();

    // Internal: called by GameObject::Attach.
    void RegisterComponent(Component& component);
    bool IsBuildingScene() const { return m_BuildingScene; }

private:
    void WakeDeferred();
    void StartPending();
    void FlushDestroyed();
    void PerformSceneLoad();
    void LoadPendingScene();
    void MarkDestroyed(GameObject& object);
    template <class Hook>
    void ForEachLive(bool startedOnly, Hook hook);

    static World* s_Current;

    Platform* m_Platform;
    Clock m_Clock;
    LocalClock m_LocalClock{m_Clock};
    MainThreadDispatcher m_Dispatcher;
    Scheduler m_Scheduler;
    Random m_Random;
    Random m_EffectsRandom;
    std::unique_ptr<TweenManager> m_Tweens;
    std::unique_ptr<Input> m_Input;

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<Component*> m_Components;  // every attached component, in creation order
    std::vector<Component*> m_Deferred;    // awaiting Awake (scene build or inactive object)
    std::vector<Component*> m_Dying;       // destroyed, OnDestroy still to run
    bool m_HasDeadObjects = false;

    std::map<std::string, SceneBuilder, std::less<>> m_Scenes;
    std::string m_SceneName;
    std::string m_PendingScene;
    bool m_BuildingScene = false;
    bool m_InFrame = false;
    bool m_LoadingScene = false;
};

}  // namespace Engine
