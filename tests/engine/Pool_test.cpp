// The object pool: reuse, parking, and instances that die with their scene.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/routine/Waits.h"

using namespace Engine;

namespace {

class Spinner : public Component {
public:
    int ticks = 0;
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    // The loop never ends by itself, so ticks can stand still only when something outside stops
    // the routine.
    Routine Spin() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

const Prefab& SpinnerPrefab() {
    // The static gives every call the same Prefab object, so Spawn, Prewarm and ParkedCount are
    // all asked about one prefab.
    static const Prefab prefab{"Spinner", [](World& world, Transform* parent) -> GameObject& {
                                   GameObject& object = world.CreateObject("Spinner", parent);
                                   object.AddComponent<Spinner>();
                                   return object;
                               }};
    return prefab;
}

}  // namespace

TEST(ObjectPool, ReusesParkedInstancesAndStopsTheirRoutines) {
    World world;
    ObjectPool& pool = ObjectPool::Of(world);
    GameObject& parent = world.CreateObject("parent");
    GameObject& first = pool.Spawn(SpinnerPrefab(), &parent.GetTransform(), {1.f, 2.f, 0.f});
    EXPECT_EQ(first.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(first.GetTransform().Position(), (Vec3{1.f, 2.f, 0.f}));

    Spinner& spinner = *first.GetComponent<Spinner>();
    spinner.StartRoutine(spinner.Spin());
    world.Step();
    pool.Despawn(first);
    // Read after Despawn and before the next Step, so any tick made while parked would show as a
    // difference.
    const int ticks = spinner.ticks;
    world.Step();
    EXPECT_EQ(spinner.ticks, ticks) << "a parked instance keeps nothing running";
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(pool.ParkedCount(SpinnerPrefab()), 1u);

    GameObject& again = pool.Spawn(SpinnerPrefab(), nullptr, {});
    EXPECT_EQ(&again, &first);
    // One enable comes from the first Spawn and one from the reuse; the single disable comes from
    // Despawn.
    EXPECT_EQ(spinner.enables, 2) << "a reused instance hears OnEnable each time it comes out";
    EXPECT_EQ(spinner.disables, 1);
    EXPECT_TRUE(again.ActiveInHierarchy());
    EXPECT_EQ(pool.ParkedCount(SpinnerPrefab()), 0u);
}

TEST(ObjectPool, ForgetsInstancesDestroyedElsewhere) {
    World world;
    ObjectPool& pool = ObjectPool::Of(world);
    GameObject& parent = world.CreateObject("parent");
    pool.Spawn(SpinnerPrefab(), &parent.GetTransform(), {});
    // Prewarm follows Spawn so that both of its instances stay parked; the other way round, Spawn
    // would take one of them out.
    pool.Prewarm(SpinnerPrefab(), 2);
    world.Destroy(parent);  // takes the spawned instance with it
    // The counts are read only after a Step has followed the Destroy. The two parked instances do
    // not go with the parent, so they are still there to be counted.
    world.Step();
    EXPECT_EQ(pool.SpawnedCount(), 0u);
    EXPECT_EQ(pool.ParkedCount(SpinnerPrefab()), 2u);
    GameObject& fresh = pool.Spawn(SpinnerPrefab(), nullptr, {});
    EXPECT_FALSE(fresh.IsDestroyed());
}
