/*
 * Owns the game objects and drives their life cycle, from creation and waking through per-frame
 * hooks to destruction and scene changes. Destruction has two phases: MarkDestroyed sets flags and
 * queues components, and FlushDestroyed later runs OnDestroy and frees memory, so pointers held by
 * a walk stay valid during a frame. Waking can wait too: components attached during a scene build
 * or to an inactive object sit in m_Deferred until WakeDeferred reaches them. BeginFrame, Update
 * and EndFrame must run in that order, as m_InFrame decides whether LoadScene acts at once.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

World* World::s_Current = nullptr;

// The XOR gives the effects source a different seed from the rules source, while both still depend
// only on `seed`.
World::World(Platform* platform, uint64_t seed)
    : m_Platform(platform),
      m_Scheduler(m_Clock),
      m_Random(seed),
      m_EffectsRandom(seed ^ 0xE77EC75E77EC75ull),
      m_Tweens(std::make_unique<TweenManager>()),
      m_Input(std::make_unique<Input>()) {
    assert(s_Current == nullptr && "only one World may exist at a time; destroy the old one first");
    s_Current = this;
}

World::~World() {
    // Everything still alive is destroyed as by a scene change, survivors included.
    for (auto& object : m_Objects) {
        if (!object->m_Destroyed)
            MarkDestroyed(*object);
    }
    // Runs before s_Current is cleared, so OnDestroy hooks can still reach the world through
    // Current().
    FlushDestroyed();
    s_Current = nullptr;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    m_Objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    // The reference outlives growth of m_Objects, because the vector holds pointers and the object
    // itself never moves.
    GameObject& object = *m_Objects.back();
    if (parent)
        object.GetTransform().SetParent(parent);
    return object;
}

void World::RegisterComponent(Component& component) {
    m_Components.push_back(&component);
    if (m_BuildingScene || !component.GetGameObject().ActiveInHierarchy()) {
        m_Deferred.push_back(&component);
    }
}

// Marks the whole subtree, parent before children. The early return and the check on each
// component keep a component from entering m_Dying twice, so its OnDestroy runs once.
void World::MarkDestroyed(GameObject& object) {
    if (object.m_Destroyed)
        return;
    object.m_Destroyed = true;
    m_HasDeadObjects = true;
    m_Tweens->KillAllFor(&object);
    for (auto& component : object.m_Components) {
        if (component->m_Destroyed)
            continue;
        component->m_Destroyed = true;
        m_Scheduler.StopAllOwnedBy(component.get());
        m_Dying.push_back(component.get());
    }
    for (Transform* child : object.GetTransform().Children())
        MarkDestroyed(child->GetGameObject());
}

void World::Destroy(GameObject& object) {
    // Leave the parent at once so that hierarchy walks this frame no longer see it.
    object.GetTransform().DetachFromParent();
    MarkDestroyed(object);
}

// Stops the component's routines but not the object's tweens, which are keyed to the object.
// m_HasDeadObjects stays unset, so the flush can skip its pass over dead objects.
void World::Destroy(Component& component) {
    if (component.m_Destroyed)
        return;
    component.m_Destroyed = true;
    m_Scheduler.StopAllOwnedBy(&component);
    m_Dying.push_back(&component);
}

void World::SurviveSceneLoads(GameObject& object) {
    // Only roots can survive on their own; a child goes with its root.
    object.GetTransform().SetParent(nullptr, true);
    object.m_SurvivesSceneLoad = true;
}

GameObject* World::FindObject(std::string_view name) const {
    for (const auto& object : m_Objects) {
        // Dead objects stay in m_Objects until the flush, so they must be skipped here. Inactive
        // ones are still found.
        if (!object->m_Destroyed && object->Name() == name)
            return object.get();
    }
    return nullptr;
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
    m_Scenes[std::move(name)] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    assert(HasScene(name) && "LoadScene: no builder registered under that name");
    // A later request in the same frame overwrites this one, so only the last scene asked for is
    // loaded.
    m_PendingScene = name;
    // Inside a frame, or while a load is still waking its scene (a Preload asking for the next
    // scene from its Awake), the load waits until that work is done.
    if (!m_InFrame && !m_LoadingScene)
        PerformSceneLoad();
}

void World::PerformSceneLoad() {
    m_LoadingScene = true;
    // A builder, Awake or OnDestroy may request another scene during the load; the loop then loads
    // that one next instead of recursing.
    while (!m_PendingScene.empty())
        LoadPendingScene();
    m_LoadingScene = false;
}

void World::LoadPendingScene() {
    const std::string name = std::exchange(m_PendingScene, {});
    auto found = m_Scenes.find(name);
    if (found == m_Scenes.end())
        return;
    for (auto& object : m_Objects) {
        const bool root = object->GetTransform().Parent() == nullptr;
        // Only roots are tested: marking one takes its descendants along, and the children of a
        // surviving root are kept with it.
        if (root && !object->m_SurvivesSceneLoad)
            MarkDestroyed(*object);
    }
    FlushDestroyed();
    m_SceneName = name;
    // While this is set, RegisterComponent defers every new component, so no Awake from the
    // deferred list runs until the builder has finished creating the scene.
    m_BuildingScene = true;
    found->second(*this);
    m_BuildingScene = false;
    m_Clock.MarkSceneLoaded();
    WakeDeferred();
}

void World::WakeDeferred() {
    // Awake may add components (and so defer nothing new outside a build): walk by index.
    for (size_t i = 0; i < m_Deferred.size(); ++i) {
        Component* component = m_Deferred[i];
        if (component == nullptr || component->m_Awoken || component->m_Destroyed)
            continue;
        if (!component->GetGameObject().ActiveInHierarchy())
            continue;
        component->m_Awoken = true;
        component->Awake();
        if (!component->m_Destroyed)
            component->OnEnable();
    }
    // Components on inactive objects stay in the list and are tried again at the next Update.
    std::erase_if(m_Deferred, [](Component* c) { return c->m_Awoken || c->m_Destroyed; });
}

template <class Hook>
void World::ForEachLive(bool startedOnly, Hook hook) {
    // Components added during the walk are reached from the next walk on.
    const size_t count = m_Components.size();
    // Indexing, unlike iterators, survives a hook that attaches components and makes the vector
    // reallocate.
    for (size_t i = 0; i < count; ++i) {
        Component* component = m_Components[i];
        const bool ready = startedOnly ? component->m_Started : component->m_Awoken;
        if (!ready || !component->IsActiveAndEnabled())
            continue;
        hook(*component);
    }
}

void World::StartPending() {
    // The size is read again on each turn, so a component that a Start adds and that is already
    // awake gets its own Start in this same pass.
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* component = m_Components[i];
        if (component->m_Started || !component->m_Awoken)
            continue;
        if (!component->IsActiveAndEnabled())
            continue;
        component->m_Started = true;
        component->Start();
    }
}

void World::BeginFrame(double realDeltaSeconds) {
    s_Current = this;
    m_InFrame = true;
    m_Clock.Advance(realDeltaSeconds);
    m_Input->BeginFrame();
    m_Dispatcher.Drain(m_Clock.RealTime());
}

void World::Update() {
    // Waking comes first because StartPending passes over components that have not had Awake.
    if (!m_Deferred.empty())
        WakeDeferred();
    StartPending();
    ForEachLive(true, [](Component& c) { c.Update(); });
    m_Scheduler.Tick();
    m_Tweens->Update(m_Clock.DeltaTime(), m_Clock.RealDeltaTime());
    // Runs after routines and tweens, so LateUpdate sees the values they set this frame.
    ForEachLive(true, [](Component& c) { c.LateUpdate(); });
}

void World::EndFrame() {
    m_Scheduler.TickEndOfFrame();
    FlushDestroyed();
    // Cleared only after the flush: a LoadScene called from OnDestroy then just records its name,
    // and the load below starts once the flush is complete.
    m_InFrame = false;
    if (!m_PendingScene.empty())
        PerformSceneLoad();
}

void World::Step(double realDeltaSeconds) {
    BeginFrame(realDeltaSeconds);
    Update();
    EndFrame();
}

void World::FlushDestroyed() {
    if (m_Dying.empty() && !m_HasDeadObjects)
        return;
    // OnDestroy may destroy more: keep going until nothing is left to run.
    while (!m_Dying.empty()) {
        // Swapping the batch out lets OnDestroy append to m_Dying without disturbing the loop over
        // this one.
        std::vector<Component*> dying;
        dying.swap(m_Dying);
        for (Component* component : dying)
            component->OnDestroy();
    }
    // Both raw-pointer lists are purged before the owning pointers below are released, since the
    // predicates read m_Destroyed from the component itself.
    std::erase_if(m_Components, [](Component* c) { return c->m_Destroyed; });
    std::erase_if(m_Deferred, [](Component* c) { return c->m_Destroyed; });
    for (auto& object : m_Objects) {
        auto& components = object->m_Components;
        std::erase_if(components,
                      [](const std::unique_ptr<Component>& c) { return c->m_Destroyed; });
    }
    if (!m_HasDeadObjects)
        return;
    m_HasDeadObjects = false;
    // Children go before parents are freed: detach every dead node first.
    for (auto& object : m_Objects) {
        // Unlinks both directions, so no surviving node keeps a pointer to a freed one, whichever
        // order the objects are erased in.
        if (object->m_Destroyed) {
            for (Transform* child : object->GetTransform().Children())
                child->m_Parent = nullptr;
            object->GetTransform().m_Children.clear();
            object->GetTransform().DetachFromParent();
        }
    }
    std::erase_if(m_Objects, [](const std::unique_ptr<GameObject>& o) { return o->m_Destroyed; });
}

// Passing false reaches components that are awake but not yet started, as do the other broadcasts
// below.
void World::BroadcastFocus(bool hasFocus) {
    ForEachLive(false, [hasFocus](Component& c) { c.OnFocusChanged(hasFocus); });
}

void World::BroadcastPause(bool paused) {
    ForEachLive(false, [paused](Component& c) { c.OnPauseChanged(paused); });
}

void World::BroadcastScreenResized() {
    ForEachLive(false, [](Component& c) { c.OnScreenResized(); });
}

void World::BroadcastQuit() {
    ForEachLive(false, [](Component& c) { c.OnQuit(); });
}

}  // namespace Engine
