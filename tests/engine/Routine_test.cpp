// Timed routines: first step at once, wait semantics in frames, stopping, children.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/routine/Waits.h"
#include "tests/support/FrameStep.h"

using namespace Engine;

namespace {

// The length of one frame, passed to each Step and BeginFrame; the expected frame numbers below
// hold only for this step.
constexpr double kStep = Tessel::Testing::kFrameSeconds;

// Collects "name@frame" strings, so a single vector comparison checks both the order of events and
// the frame each one fell in.
struct Trace {
    std::vector<std::string> events;
    void Add(const std::string& e, uint64_t frame) {
        events.push_back(e + "@" + std::to_string(frame));
    }
};

// A coroutine keeps a reference parameter as a reference and does not copy the object, so world
// and trace must outlive the routine. seconds is copied into the coroutine and may come from a
// temporary.
Routine WaitsOnce(World& world, Trace& trace, float seconds) {
    trace.Add("start", world.GetClock().FrameCount());
    co_await WaitSeconds(seconds);
    trace.Add("end", world.GetClock().FrameCount());
}

// Counts before it waits, so ticks is already 1 when Start returns and grows by one in each later
// frame. The loop has no exit: the routine goes on until it is stopped from outside.
Routine Counter(World& world, int& ticks) {
    (void)world;
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

Routine Child(World& world, Trace& trace) {
    trace.Add("child-start", world.GetClock().FrameCount());
    co_await NextFrame{};
    co_await NextFrame{};
    trace.Add("child-end", world.GetClock().FrameCount());
}

Routine Parent(World& world, Trace& trace) {
    trace.Add("parent-start", world.GetClock().FrameCount());
    co_await Child(world, trace);
    trace.Add("parent-after", world.GetClock().FrameCount());
}

// Never suspends, so awaiting it tests the path where the child is finished before the parent has
// anything to wait for.
Routine InstantChild(Trace& trace) {
    trace.events.push_back("instant");
    co_return;
}

Routine ParentOfInstant(World& world, Trace& trace) {
    co_await InstantChild(trace);
    trace.Add("after-instant", world.GetClock().FrameCount());
}

// flag is a reference, so the condition sees what the test writes between frames; a copy would
// keep the value from the start.
Routine WaitsForFlag(World& world, Trace& trace, const bool& flag) {
    co_await WaitUntil([&flag] { return flag; });
    trace.Add("flag", world.GetClock().FrameCount());
}

Routine RealTimeWait(World& world, Trace& trace) {
    co_await WaitRealSeconds(0.5f);
    trace.Add("real", world.GetClock().FrameCount());
}

// Adds nothing to Component: it only gives a routine an owner that can be destroyed.
class Owner : public Component {};

}  // namespace

TEST(Routine, FirstStepRunsAtOnceInTheCallersFrame) {
    World world;
    Trace trace;
    world.Step(kStep);  // frame 1 done
    // The frame is opened by hand because Step would run it whole: Start has to fall between
    // BeginFrame and Update to show that this frame's Update leaves the new wait alone.
    world.BeginFrame(kStep);
    world.GetScheduler().Start(WaitsOnce(world, trace, 1.f));
    ASSERT_EQ(trace.events, (std::vector<std::string>{"start@2"}));
    world.Update();
    world.EndFrame();
    EXPECT_EQ(trace.events.size(), 1u)
        << "a wait started this frame must not end in this frame's pass";
}

TEST(Routine, WaitSecondsEndsInTheFrameThePeriodImplies) {
    // Frames counted from the start frame at 60 fps, as the game's animations rely on them.
    struct Case {
        float seconds;
        uint64_t framesLater;
    };
    // A wait that is no whole number of frames ends in the first frame past it: 0.07 s is 4.2
    // frames, so it ends 5 later, while 0.5 s is exactly 30.
    for (const Case c :
         {Case{0.07f, 5}, Case{0.5f, 30}, Case{1.f, 60}, Case{0.4f, 24}, Case{3.f, 180}}) {
        World world;
        Trace trace;
        world.BeginFrame(kStep);
        world.GetScheduler().Start(WaitsOnce(world, trace, c.seconds));
        world.Update();
        world.EndFrame();
        // The longest case needs 180 frames; the limit of 400 turns a wait that never ends into a
        // failed assertion instead of a hang.
        for (int i = 0; i < 400 && trace.events.size() < 2; ++i)
            world.Step(kStep);
        ASSERT_EQ(trace.events.size(), 2u) << c.seconds;
        // Each case has a fresh world, so the routine starts in frame 1 and 0.07 s gives "end@6".
        EXPECT_EQ(trace.events[1], "end@" + std::to_string(1 + c.framesLater)) << c.seconds << " s";
    }
}

TEST(Routine, TimeScaleStretchesScaledWaitsButNotRealOnes) {
    World world;
    world.GetClock().SetTimeScale(0.5f);
    Trace trace;
    world.BeginFrame(kStep);
    world.GetScheduler().Start(WaitsOnce(world, trace, 0.5f));
    world.GetScheduler().Start(RealTimeWait(world, trace));
    world.Update();
    world.EndFrame();
    for (int i = 0; i < 100; ++i)
        world.Step(kStep);
    // At half speed 0.5 scaled seconds take 60 frames, from 1 to 61; the real wait of the same
    // length takes 30 and ends at 31, although it was started second.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"start@1", "real@31", "end@61"}));
}

TEST(Routine, AwaitingAChildResumesTheParentInTheFrameTheChildEnds) {
    World world;
    Trace trace;
    world.BeginFrame(kStep);
    world.GetScheduler().Start(Parent(world, trace));
    world.Update();
    world.EndFrame();
    for (int i = 0; i < 5; ++i)
        world.Step(kStep);
    // The child's two NextFrame waits take it from frame 1 to 3, and the parent follows without
    // losing another frame.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"parent-start@1", "child-start@1",
                                                      "child-end@3", "parent-after@3"}));
    EXPECT_EQ(world.GetScheduler().RunningCount(), 0u);
}

TEST(Routine, ChildThatEndsAtOnceDoesNotCostAFrame) {
    World world;
    Trace trace;
    world.BeginFrame(kStep);
    const RoutineHandle handle = world.GetScheduler().Start(ParentOfInstant(world, trace));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"instant", "after-instant@1"}));
    EXPECT_FALSE(handle) << "a routine that ended in its first step has no handle";
}

TEST(Routine, ConditionIsTestedAtTheWaitAndThenOncePerFrame) {
    World world;
    Trace trace;
    bool flag = true;
    world.BeginFrame(kStep);
    world.GetScheduler().Start(WaitsForFlag(world, trace, flag));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"flag@1"})) << "already true: no frame lost";

    // The second routine finds the flag false in frames 1 and 2; set between frames, it is noticed
    // in frame 3.
    flag = false;
    world.GetScheduler().Start(WaitsForFlag(world, trace, flag));
    world.Update();
    world.EndFrame();
    world.Step(kStep);
    flag = true;
    world.Step(kStep);
    EXPECT_EQ(trace.events.back(), "flag@3");
}

TEST(Routine, StoppingByHandleAndByDestroyingTheOwner) {
    World world;
    int ticks = 0;
    world.BeginFrame(kStep);
    const RoutineHandle handle = world.GetScheduler().Start(Counter(world, ticks));
    world.Update();
    world.EndFrame();
    world.Step(kStep);
    // One tick from Start and one from the Step; the Update in the starting frame adds none.
    ASSERT_EQ(ticks, 2);
    world.GetScheduler().Stop(handle);
    world.Step(kStep);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(world.GetScheduler().IsRunning(handle));
    world.GetScheduler().Stop(handle);  // stale handle: harmless

    GameObject& object = world.CreateObject("owner");
    Owner& owner = object.AddComponent<Owner>();
    int ownedTicks = 0;
    // Started between frames, it still ticks at once; the next Step makes it 2, and the two after
    // Destroy must add nothing.
    owner.StartRoutine(Counter(world, ownedTicks));
    world.Step(kStep);
    world.Destroy(object);
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_EQ(ownedTicks, 2) << "routines of a destroyed component stop at once";
    EXPECT_EQ(world.GetScheduler().RunningCount(), 0u);
}

TEST(Routine, StoppingAWaitingChildLetsTheParentGoOn) {
    World world;
    Trace trace;
    world.BeginFrame(kStep);
    world.GetScheduler().Start(Parent(world, trace));
    world.Update();
    world.EndFrame();
    // Ids are handed out in start order: the parent is 1, the child it awaits is 2.
    RoutineHandle child{2};
    ASSERT_TRUE(world.GetScheduler().IsRunning(child));
    world.GetScheduler().Stop(child);
    world.Step(kStep);
    // Stop itself does not resume the parent, or the event would carry frame 1.
    EXPECT_EQ(trace.events.back(), "parent-after@2") << "the parent goes on in the next frame";
    EXPECT_EQ(world.GetScheduler().RunningCount(), 0u);
}
