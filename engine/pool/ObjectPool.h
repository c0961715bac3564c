#pragma once
// Reuses instances of prefabs. Spawn takes a parked instance (or builds one) and places it under
// a parent at a world position, active; Despawn parks it: inactive, under the pool's own node,
// with its tweens killed and its components' routines stopped, so nothing keeps animating an
// object that is back in the pool.

#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/pool/Prefab.h"

namespace Engine {

class ObjectPool : public Component {
public:
    // The world's pool, created on first use on an object named "Object Pool" in the loaded
    // scene: it and every instance it made go with that scene, so no instance outlives the
    // objects it was built to work with.
    static ObjectPool& Of(World& world);

    GameObject& Spawn(const Prefab& prefab, Transform* parent, Vec3 worldPosition);
    // Parks an instance that Spawn handed out. Despawning twice, or an object the pool did not
    // make, is a programmer error.
    void Despawn(GameObject& instance);
    // Builds instances ahead of need, so the first spawns of a game do not allocate.
    void Prewarm(const Prefab& prefab, int count);

    size_t ParkedCount(const Prefab& prefab) const;
    size_t SpawnedCount() const { return m_PrefabOf.size() - ParkedTotal(); }

protected:
    void OnDestroy() override;

private:
    friend class PoolMember;
    size_t ParkedTotal() const;
    void Park(GameObject& instance);
    void Forget(GameObject& instance);
    bool m_Dead = false;

    std::unordered_map<const Prefab*, std::vector<GameObject*>> m_Parked;
    std::unordered_map<GameObject*, const Prefab*> m_PrefabOf;  // every live instance
};

}  // namespace Engine
