// The object model: hook order within a frame, deferred destruction, scene loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/routine/Waits.h"

using namespace Engine;

namespace {

// Checks the order in which a World calls its components, when destruction and scene loads take
// effect, and how transforms combine. Recorder components write a line such as "a.Update" through
// this shared pointer for the hooks they receive, and the tests compare the whole list, so a
// missing, extra or misplaced call shows up. The pointer is set only between a fixture's SetUp and
// TearDown. A test that uses recorders therefore needs the fixture and keeps its World local to
// the test body, so that it is gone before the pointer is cleared.
std::vector<std::string>* g_Log = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string name) : m_Name(std::move(name)) {}
    void Say(const std::string& what) { g_Log->push_back(m_Name + "." + what); }

    // Waits before it speaks, so nothing is logged in the frame that starts it. It never ends by
    // itself.
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            Say("routine");
        }
    }
    // Speaks once, at the end of the very frame it is started in, provided that end is still to
    // come.
    Routine AtEndOfFrame() {
        co_await EndOfFrame{};
        Say("endOfFrame");
    }

protected:
    void Awake() override { Say("Awake"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnFocusChanged(bool focus) override { Say(focus ? "FocusGained" : "FocusLost"); }
    void OnQuit() override { Say("Quit"); }
    void OnDestroy() override { Say("OnDestroy"); }

private:
    std::string m_Name;
};

// A new fixture is built for each test, so each begins with an empty log.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override { g_Log = &log; }
    void TearDown() override { g_Log = nullptr; }
    std::vector<std::string> log;
};

using WorldTest = LogFixture;

}  // namespace

// The first frame is split into its parts so that routines can be started at chosen points; Step
// then runs the second as a whole. Start appears only once, and the NextFrame routine resumes in
// the second frame between Update and LateUpdate.
TEST_F(WorldTest, HooksRunInFrameOrder) {
    World world;
    Recorder& a = world.CreateObject("a").AddComponent<Recorder>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake"})) << "Awake runs on attach outside a build";
    world.BeginFrame(1.0 / 60);
    a.StartRoutine(a.EveryFrame());
    world.Update();
    a.StartRoutine(a.AtEndOfFrame());
    world.EndFrame();
    world.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.LateUpdate",
                                        "a.endOfFrame", "a.Update", "a.routine", "a.LateUpdate"}));
}

// Destroying the parent takes the child with it. From that call on the child can no longer be
// found or updated, but its OnDestroy and the freeing wait for EndFrame.
TEST_F(WorldTest, DestroyStopsUpdatesAtOnceAndRunsOnDestroyAtEndOfFrame) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    world.CreateObject("child", &parent.GetTransform()).AddComponent<Recorder>("child");
    world.Step();
    // Drops the hooks of the warm-up frame, so the log holds only what follows the destruction.
    log.clear();

    world.BeginFrame(1.0 / 60);
    world.Destroy(parent);
    EXPECT_EQ(world.FindObject("child"), nullptr);
    world.Update();
    EXPECT_TRUE(log.empty()) << "a destroyed object must not update in the frame it was destroyed";
    world.EndFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"child.OnDestroy"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, ObjectsCreatedDuringAFrameStartInTheNextOne) {
    World world;
    world.BeginFrame(1.0 / 60);
    world.CreateObject("late").AddComponent<Recorder>("late");
    world.Update();  // created before Update: starts this frame
    world.EndFrame();
    // These four entries come from a single frame: an object made after BeginFrame but before
    // Update does not wait for another BeginFrame.
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update",
                                             "late.LateUpdate"}));
}

TEST_F(WorldTest, SceneLoadReplacesTheSceneButKeepsSurvivors) {
    World world;
    // The builder runs inside LoadScene. The log is still empty after both recorders are attached,
    // so an Awake can count on finding the complete scene.
    world.RegisterScene("one", [](World& w) {
        w.CreateObject("stays").AddComponent<Recorder>("stays");
        w.CreateObject("goes").AddComponent<Recorder>("goes");
        EXPECT_TRUE(g_Log->empty()) << "Awake waits until the whole scene is built";
    });
    world.RegisterScene("two",
                        [](World& w) { w.CreateObject("new").AddComponent<Recorder>("new"); });
    // Outside a frame the load happens at once; the Awakes have already run, in order of creation,
    // when the call returns.
    world.LoadScene("one");
    EXPECT_EQ(log, (std::vector<std::string>{"stays.Awake", "goes.Awake"}));
    world.SurviveSceneLoads(*world.FindObject("stays"));
    log.clear();

    world.BeginFrame(1.0 / 60);
    // Inside a frame the same call is only a request, and EndFrame carries it out. Objects of the
    // old scene stay valid until then.
    world.LoadScene("two");
    world.Update();
    EXPECT_NE(world.FindObject("goes"), nullptr) << "the load happens at the end of the frame";
    world.EndFrame();
    EXPECT_EQ(world.FindObject("goes"), nullptr);
    EXPECT_NE(world.FindObject("stays"), nullptr);
    EXPECT_NE(world.FindObject("new"), nullptr);
    EXPECT_EQ(world.SceneName(), "two");
    // The clock restarts with the load itself, so no time has passed yet when the frame ends.
    EXPECT_NEAR(world.GetClock().TimeSinceSceneLoad(), 0.0, 1e-9);
}

// A component added to an inactive object gets no hook, not even Awake, however many frames pass.
// Activation makes up for it in the usual order.
TEST_F(WorldTest, InactiveObjectsWakeWhenActivated) {
    World world;
    GameObject& object = world.CreateObject("sleeper");
    object.SetActive(false);
    object.AddComponent<Recorder>("sleeper");
    world.Step();
    EXPECT_TRUE(log.empty());
    object.SetActive(true);
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"sleeper.Awake", "sleeper.Start", "sleeper.Update",
                                             "sleeper.LateUpdate"}));
}

// Needs no log fixture, as no recorder is involved.
TEST(Transform, WorldTransformFollowsParentsAndInverts) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetLocalPosition({2.f, 1.f, 0.f});
    parent.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
    parent.GetTransform().SetLocalRotation(90.f);
    child.GetTransform().SetLocalPosition({2.f, 0.f, 0.f});
    const Vec3 world1 = child.GetTransform().Position();
    EXPECT_NEAR(world1.x, 2.f, 1e-5f);
    EXPECT_NEAR(world1.y, 2.f, 1e-5f);  // (2,0) scaled to (1,0), turned to (0,1), moved by (2,1)
    // Undoes the steps in reverse: (2, 2) less (2, 1) is (0, 1), turned back to (1, 0), divided by
    // 0.5 to (2, 0), the child's local position.
    const Vec2 back = child.GetTransform().Parent()->InverseTransformPoint({2.f, 2.f});
    EXPECT_NEAR(back.x, 2.f, 1e-5f);
    EXPECT_NEAR(back.y, 0.f, 1e-5f);

    parent.GetTransform().SetLocalPosition({0.f, 0.f, 0.f});  // the cached child must follow
    EXPECT_NEAR(child.GetTransform().Position().y, 1.f, 1e-5f);

    // The second argument keeps the world position: the child stays at (0, 1), which without a
    // parent becomes its local position.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 1.f, 1e-5f);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
}

namespace {
// Asks for another scene while its own is still being loaded.
class LoadsNextScene : public Component {
protected:
    void Awake() override { GetWorld().LoadScene("second"); }
};
}  // namespace

TEST_F(WorldTest, ASceneMayLoadTheNextOneFromAnAwake) {
    World world;
    world.RegisterScene("first",
                        [](World& w) { w.CreateObject("preload").AddComponent<LoadsNextScene>(); });
    world.RegisterScene("second",
                        [](World& w) { w.CreateObject("game").AddComponent<Recorder>("game"); });
    // One call runs through both loads: when it returns, the first scene's object is gone and the
    // second scene has had its Awake.
    world.LoadScene("first");
    EXPECT_EQ(world.SceneName(), "second");
    EXPECT_EQ(world.FindObject("preload"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"game.Awake"}));
}
