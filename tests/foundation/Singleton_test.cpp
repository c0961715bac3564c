// Singleton rules: one registered instance, found in the scene or created on demand.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "foundation/Singleton.h"
#include "foundation/UniqueID.h"

using namespace Tessel;

namespace {

// Test probe: awakeCount counts the Awakes that got past the duplicate check, and shared points at
// a vector the test owns.
class Jukebox : public Singleton<Jukebox> {
public:
    static constexpr const char* kTypeName = "Tessel::Jukebox";
    std::vector<int>* shared = nullptr;
    int awakeCount = 0;

protected:
    void Awake() override {
        // The base Awake runs first because it settles whether this copy is a duplicate; the
        // IsDestroyed check below relies on that, so a rejected copy is never counted.
        Singleton::Awake();
        if (IsDestroyed())
            return;
        ++awakeCount;
    }
    void Release() override {
        // Null unless a test set it. The vector is emptied in place, not deleted.
        if (shared)
            shared->clear();
        shared = nullptr;
    }
};

}  // namespace

TEST(Singleton, SecondCopyInTheSceneDestroysItsOwnObject) {
    Engine::World world;
    Jukebox& first = world.CreateObject("first").AddComponent<Jukebox>();
    Engine::GameObject& secondObject = world.CreateObject("second");
    secondObject.AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance(), &first);
    EXPECT_TRUE(secondObject.IsDestroyed());
    world.Step();
    EXPECT_EQ(Jukebox::Instance(), &first);
    EXPECT_EQ(first.awakeCount, 1);
}

TEST(Singleton, FoundBeforeItsAwakeStaysRegistered) {
    Engine::World world;
    Jukebox* placed = nullptr;
    world.RegisterScene("scene", [&](Engine::World& w) {
        // The lookup inside this callback registers the component early, so its later Awake must
        // recognise itself and not take itself for a second copy.
        placed = &w.CreateObject("placed").AddComponent<Jukebox>();
        EXPECT_EQ(Jukebox::Instance(), placed) << "found in the scene before its Awake";
    });
    world.LoadScene("scene");
    EXPECT_FALSE(placed->IsDestroyed());
    EXPECT_EQ(Jukebox::Instance(), placed);
    EXPECT_EQ(placed->awakeCount, 1);
}

TEST(Singleton, DestroyingTheInstanceUnregistersItAndTheNextLookupCreatesOne) {
    Engine::World world;
    // Declared after world, so it goes out of scope first; the component has to drop its pointer
    // before then, which Release does.
    std::vector<int> shared{1, 2, 3};
    Jukebox& placed = world.CreateObject("placed").AddComponent<Jukebox>();
    placed.shared = &shared;
    world.Destroy(placed.GetGameObject());
    world.Step();
    EXPECT_TRUE(shared.empty()) << "a destroyed component empties the collections it held";
    // Asked this way because Instance() would create a new one.
    EXPECT_FALSE(Jukebox::s_InstanceExists());

    Jukebox* created = Jukebox::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetGameObject().Name(), "Tessel::Jukebox (Singleton)");
    EXPECT_TRUE(created->GetGameObject().SurvivesSceneLoad());
    // No Step since the lookup: Awake has already run when Instance() returns.
    EXPECT_EQ(created->awakeCount, 1);
}

// The counters live as long as the process, so the test reads where they stand (it may run
// again in the same process) and checks the steps: one up per call, and per type.
TEST(UniqueID, CountsUpByOnePerType) {
    struct A {};
    struct B {};
    // On a first run a is 1, then 2 and 3 follow; a repeat in the same process starts at 4.
    const int a = UniqueID<A>::NextUID();
    const int b = UniqueID<B>::NextUID();
    EXPECT_GE(a, 1);
    EXPECT_GE(b, 1);
    EXPECT_EQ(UniqueID<A>::NextUID(), a + 1);
    EXPECT_EQ(UniqueID<A>::NextUID(), a + 2);
    EXPECT_EQ(UniqueID<B>::NextUID(), b + 1) << "B's count does not move with A's";
}
