/*
 * Hands out prefab instances and takes them back for reuse. m_PrefabOf knows the pool's live
 * instances, parked or spawned, while m_Parked lists the idle ones by prefab. Spawn and Prewarm
 * give each instance they build a PoolMember, whose OnDestroy calls Forget to remove it from both
 * maps. If the pool goes first, it cuts the members' pointers back to it instead.
 */
#include "engine/pool/ObjectPool.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

// Marks an instance as the pool's, and tells the pool when the instance is destroyed for good
// (its scene ended, or game code destroyed it), so the pool never hands out a dead object.
class PoolMember : public Component {
public:
    explicit PoolMember(ObjectPool& pool) : m_Pool(&pool) {}

protected:
    void OnDestroy() override {
        if (m_Pool)
            m_Pool->Forget(GetGameObject());
        m_Pool = nullptr;
    }

private:
    friend class ObjectPool;
    ObjectPool* m_Pool;
};

namespace {
// Works down the whole subtree, since children may have tweens and routines of their own.
void StopEverything(World& world, GameObject& object) {
    world.Tweens().KillAllFor(&object);
    for (const auto& component : object.Components())
        world.GetScheduler().StopAllOwnedBy(component.get());
    for (Transform* child : object.GetTransform().Children())
        StopEverything(world, child->GetGameObject());
}
}  // namespace

ObjectPool& ObjectPool::Of(World& world) {
    if (ObjectPool* pool = world.FindComponent<ObjectPool>())
        return *pool;
    return world.CreateObject("Object Pool").AddComponent<ObjectPool>();
}

GameObject& ObjectPool::Spawn(const Prefab& prefab, Transform* parent, Vec3 worldPosition) {
    std::vector<GameObject*>& parked = m_Parked[&prefab];
    GameObject* instance = nullptr;
    if (!parked.empty()) {
        // The instance parked last is reused first.
        instance = parked.back();
        parked.pop_back();
    } else {
        instance = &prefab.build(GetWorld(), parent);
        instance->AddComponent<PoolMember>(*this);
        m_PrefabOf[instance] = &prefab;
    }
    // Activation comes last, so whatever reacts to it finds the final parent and position. Nothing
    // else is reset here; the caller must restore other state it changed.
    instance->GetTransform().SetParent(parent);
    instance->GetTransform().SetPosition(worldPosition);
    instance->SetActive(true);
    return *instance;
}

void ObjectPool::Park(GameObject& instance) {
    instance.SetActive(false);
    instance.GetTransform().SetParent(&GetTransform());
}

void ObjectPool::Despawn(GameObject& instance) {
    auto found = m_PrefabOf.find(&instance);
    assert(found != m_PrefabOf.end() && "Despawn: this object was not spawned by the pool");
    // Where asserts are compiled out, a foreign object is ignored here and a second Despawn in the
    // loop below. Parking an instance twice would let two Spawn calls return the same object.
    if (found == m_PrefabOf.end())
        return;
    std::vector<GameObject*>& parked = m_Parked[found->second];
    for (GameObject* already : parked) {
        assert(already != &instance && "Despawn: the object is already back in the pool");
        if (already == &instance)
            return;
    }
    StopEverything(GetWorld(), instance);
    Park(instance);
    parked.push_back(&instance);
}

// Adds `count` instances to those already parked rather than topping up to it: two calls with 5
// park 10.
void ObjectPool::Prewarm(const Prefab& prefab, int count) {
    std::vector<GameObject*>& parked = m_Parked[&prefab];
    for (int i = 0; i < count; ++i) {
        GameObject& instance = prefab.build(GetWorld(), &GetTransform());
        instance.AddComponent<PoolMember>(*this);
        m_PrefabOf[&instance] = &prefab;
        Park(instance);
        parked.push_back(&instance);
    }
}

size_t ObjectPool::ParkedCount(const Prefab& prefab) const {
    auto found = m_Parked.find(&prefab);
    return found == m_Parked.end() ? 0 : found->second.size();
}

// SpawnedCount subtracts this from the live instances: with 5 built and 2 parked, 3 are in use.
size_t ObjectPool::ParkedTotal() const {
    size_t total = 0;
    for (const auto& [prefab, parked] : m_Parked)
        total += parked.size();
    return total;
}

void ObjectPool::Forget(GameObject& instance) {
    if (m_Dead)
        return;
    auto found = m_PrefabOf.find(&instance);
    if (found == m_PrefabOf.end())
        return;
    // For a spawned instance this erases nothing. It must come before the next line, which
    // invalidates `found`.
    std::erase(m_Parked[found->second], &instance);
    m_PrefabOf.erase(found);
}

void ObjectPool::OnDestroy() {
    m_Dead = true;
    // Instances that outlive the pool (spawned under objects that stay) forget it.
    for (auto& [instance, prefab] : m_PrefabOf) {
        // Without this, a surviving instance would call Forget on a destroyed pool when its own
        // end came.
        if (auto* member = instance->GetComponent<PoolMember>())
            member->m_Pool = nullptr;
    }
    m_Parked.clear();
    m_PrefabOf.clear();
}

}  // namespace Engine
