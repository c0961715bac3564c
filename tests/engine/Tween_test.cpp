// Tweens: timing in frames, delays, loops, ids, completion exactly once, re-entrant callbacks,
// destroyed owners and the node factories.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/FrameStep.h"

using namespace Engine;

namespace {

// The frame counts in these tests assume this step is 1/60 s: a 0.5 s tween is expected to take 30
// default steps.
constexpr double kStep = Tessel::Testing::kFrameSeconds;

// A tweened value that counts its writes.
struct Probe {
    // The count tells "written again with the same value" apart from "not written", which `value`
    // alone cannot show.
    float value = 0.f;
    int writes = 0;
    static float Get(void* self) { return static_cast<Probe*>(self)->value; }
    // Like `Get`, it is static and receives its target as `void*`, because the manager is handed
    // the target pointer and the two functions separately.
    static void Set(void* self, const float& v) {
        auto* probe = static_cast<Probe*>(self);
        probe->value = v;
        ++probe->writes;
    }
};

// Runs a function in the Update of the frame after it is attached.
class RunInUpdate : public Component {
public:
    // Moving the function in keeps its captures. Those are references to locals of the test, so
    // the function must run before they go out of scope.
    explicit RunInUpdate(std::function<void()> fn) : m_Fn(std::move(fn)) {}

protected:
    void Update() override {
        // `std::exchange` empties `m_Fn` before the call, so the function runs in one frame only.
        // The check is needed because Update runs again in later frames, and calling an empty
        // `std::function` throws.
        if (m_Fn)
            std::exchange(m_Fn, nullptr)();
    }

private:
    std::function<void()> m_Fn;
};

// The members are public because the table in OnCompleteRunsExactlyOnceWhateverEndsTheTween steps
// the world through a plain `TweenTest&`, which protected access would refuse.
class TweenTest : public ::testing::Test {
public:
    // Linear easing makes the expected value plain arithmetic: after n of N passes the probe
    // stands n/N of the way to `end`. A null owner ties the tween to no object.
    TweenHandle Linear(Probe& probe, float end, float duration, const GameObject* owner = nullptr) {
        return tweens.To<float>(owner, &probe, &Probe::Get, &Probe::Set, end, duration)
            .SetEase(Ease::Linear);
    }
    void Step(int frames = 1, double dt = kStep) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
    uint64_t Frame() { return world.GetClock().FrameCount(); }

    // `tweens` is bound to the manager inside `world`, so `world` has to be declared first.
    World world;
    TweenManager& tweens = world.Tweens();
    Probe probe;
};

// --- timing -------------------------------------------------------------------------------------

TEST_F(TweenTest, ATweenCreatedInUpdateCompletesInTheExpectedPass) {
    struct Row {
        float duration;
        double dt;
        uint64_t passes;  // counted from the creation frame, which is pass 1
    };
    // Most rows end exactly on a frame boundary, 2.1 s at 1/60 being pass 126, so rounding in the
    // summed time must not cost an extra pass. A zero duration ends in pass 1, the creation frame
    // itself.
    const Row rows[] = {
        {0.5f, 1.0 / 60.0, 30}, {1.f, 1.0 / 60.0, 60},  {2.1f, 1.0 / 60.0, 126},
        {0.3f, 1.0 / 60.0, 18}, {0.5f, 1.0 / 30.0, 15}, {0.f, 1.0 / 60.0, 1},
        {0.1f, 1.0 / 60.0, 6},  {0.07f, 1.0 / 60.0, 5},  // 0.07 s is 4.2 frames: the 5th
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.duration << " s at dt " << row.dt);
        Probe target;
        uint64_t createdIn = 0;
        uint64_t completedIn = 0;
        // Creating the tween from an Update matters: the tweens advance after the Updates of the
        // same frame, so the creation frame already counts as a pass.
        world.CreateObject("starter").AddComponent<RunInUpdate>([&] {
            createdIn = Frame();
            Linear(target, 1.f, row.duration).OnComplete([&] { completedIn = Frame(); });
        });
        // Zero means "not completed yet", as frames count from 1 here. The cap of 200 ends the
        // loop if the tween never finishes, and leaves room for the longest row, 126 passes.
        for (int i = 0; i < 200 && completedIn == 0; ++i)
            Step(1, row.dt);
        ASSERT_NE(createdIn, 0u);
        // Both ends count: created in frame 1 and completed in frame 30 gives 30 - 1 + 1 = 30
        // passes.
        EXPECT_EQ(completedIn - createdIn + 1, row.passes);
        // Compared exactly, since the last pass must land on the end value itself and not on an
        // interpolation close to it.
        EXPECT_EQ(target.value, 1.f);
    }
}

TEST_F(TweenTest, ValuesFollowTheEaseAndUnnamedEasesAreOutQuad) {
    Probe linear;
    Probe unnamed;
    Linear(linear, 4.f, 1.f);
    tweens.To<float>(nullptr, &unnamed, &Probe::Get, &Probe::Set, 4.f, 1.f);
    // 15 steps are 0.25 s of a 1 s tween, so the linear value is 4 * 0.25 = 1.
    Step(15);
    EXPECT_NEAR(linear.value, 1.f, 1e-4f);
    Step(15);
    EXPECT_NEAR(linear.value, 2.f, 1e-4f);
    EXPECT_NEAR(unnamed.value, 3.f, 1e-3f);  // OutQuad(0.5) = 0.75
    // One write in each pass, with none skipped or doubled.
    EXPECT_EQ(linear.writes, 30);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayEnds) {
    probe.value = 1.f;
    bool completed = false;
    // 0.2 s of delay is 12 passes and 0.5 s of movement is 30, so completion is due in pass 42.
    Linear(probe, 3.f, 0.5f).SetDelay(0.2f).OnComplete([&] { completed = true; });
    Step(5);
    probe.value = 2.f;  // changed while the tween waits
    Step(6);
    EXPECT_EQ(probe.writes, 0) << "the target is not touched during the delay";
    Step(1);  // pass 12: 0.2 s
    EXPECT_EQ(probe.writes, 1);
    // The pass that ends the delay writes the start value with no movement yet. It is 2, read now,
    // and not the 1 that was there when the tween was created.
    EXPECT_FLOAT_EQ(probe.value, 2.f);
    // Half of the 0.5 s movement, so halfway from 2 to 3.
    Step(15);  // 0.25 s into the tween
    EXPECT_NEAR(probe.value, 2.5f, 1e-3f);
    // 12 + 15 + 14 = 41 passes, one short of the end.
    Step(14);
    EXPECT_FALSE(completed);
    Step(1);  // pass 42
    EXPECT_TRUE(completed);
    EXPECT_EQ(probe.value, 3.f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    Probe scaled;
    Probe unscaled;
    Linear(scaled, 1.f, 0.5f);
    const TweenHandle real = Linear(unscaled, 1.f, 0.5f).SetUnscaledTime();
    // At scale 0 the scaled tween gets no time at all, while the unscaled one still finishes its
    // 30 passes.
    world.GetClock().SetTimeScale(0.f);
    Step(30);
    EXPECT_EQ(scaled.value, 0.f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(unscaled.value, 1.f);

    // At double speed the waiting tween needs 0.25 s of real time: 15 passes, so 14 must not be
    // enough.
    world.GetClock().SetTimeScale(2.f);
    Step(14);
    EXPECT_LT(scaled.value, 1.f);
    Step(1);
    EXPECT_EQ(scaled.value, 1.f);
}

TEST_F(TweenTest, FromAndRelativeSetTheEnds) {
    Probe from;
    Probe relative;
    Probe both;
    // 100 is a decoy. With `From` the current value must not matter, so any trace of it in the
    // results shows the wrong start was used.
    from.value = 100.f;
    relative.value = 3.f;
    both.value = 100.f;
    Linear(from, 10.f, 0.5f).From(5.f);
    Linear(relative, 2.f, 0.5f).SetRelative();
    // With both set, the end is relative to the `From` value: 5 + 2 = 7, where the current value
    // would have given 102.
    Linear(both, 2.f, 0.5f).From(5.f).SetRelative();
    Step(15);
    EXPECT_NEAR(from.value, 7.5f, 1e-3f);
    Step(15);
    EXPECT_EQ(from.value, 10.f);
    EXPECT_EQ(relative.value, 5.f);
    EXPECT_EQ(both.value, 7.f);
}

struct Values {
    // The components start apart and move in opposite directions, so a mixed-up or skipped
    // component shows.
    Vec2 v2{0.f, 10.f};
    Vec3 v3{1.f, 2.f, 3.f};
    Color color = Color::White();
};

TEST_F(TweenTest, AnimatesEveryValueType) {
    Values values;
    // These lambdas play the part of `Probe::Get` and `Probe::Set`: the target arrives as the
    // `void*` argument, so nothing is captured.
    auto getV2 = [](void* v) { return static_cast<Values*>(v)->v2; };
    auto setV2 = [](void* v, const Vec2& x) { static_cast<Values*>(v)->v2 = x; };
    auto getV3 = [](void* v) { return static_cast<Values*>(v)->v3; };
    auto setV3 = [](void* v, const Vec3& x) { static_cast<Values*>(v)->v3 = x; };
    auto getC = [](void* v) { return static_cast<Values*>(v)->color; };
    auto setC = [](void* v, const Color& x) { static_cast<Values*>(v)->color = x; };
    tweens.To<Vec2>(nullptr, &values, getV2, setV2, Vec2{10.f, 0.f}, 1.f).SetEase(Ease::Linear);
    tweens.To<Vec3>(nullptr, &values, getV3, setV3, Vec3{3.f, 2.f, 1.f}, 1.f).SetEase(Ease::Linear);
    tweens.To<Color>(nullptr, &values, getC, setC, Color::Clear(), 1.f).SetEase(Ease::Linear);
    // Halfway, x of the Vec2 has risen from 0 to 5 while y fell from 10 to 5, and x and z of the
    // Vec3 meet at 2. The checked colour channels fall from 1 to 0 and stand at 0.5.
    Step(30);
    EXPECT_NEAR(values.v2.x, 5.f, 1e-3f);
    EXPECT_NEAR(values.v2.y, 5.f, 1e-3f);
    EXPECT_NEAR(values.v3.x, 2.f, 1e-3f);
    EXPECT_NEAR(values.v3.z, 2.f, 1e-3f);
    EXPECT_NEAR(values.color.g, 0.5f, 1e-3f);
    EXPECT_NEAR(values.color.a, 0.5f, 1e-3f);
    Step(30);
    EXPECT_EQ(values.v2, (Vec2{10.f, 0.f}));
    EXPECT_EQ(values.v3, (Vec3{3.f, 2.f, 1.f}));
    EXPECT_EQ(values.color, Color::Clear());
}

// --- loops --------------------------------------------------------------------------------------

TEST_F(TweenTest, RestartLoopsReplayFromTheFirstStartValue) {
    probe.value = 2.f;
    int completions = 0;
    // `duration` is the length of one loop, so three loops take 90 passes and OnComplete belongs
    // to the last of them.
    Linear(probe, 4.f, 0.5f).SetLoops(3).OnComplete([&] { ++completions; });
    Step(15);
    EXPECT_NEAR(probe.value, 3.f, 1e-3f);
    Step(15);  // the second loop begins on the boundary
    // On the boundary of pass 30 the value is already the start of the second loop, 2, and not the
    // end of the first, 4.
    EXPECT_FLOAT_EQ(probe.value, 2.f);
    Step(15);
    EXPECT_NEAR(probe.value, 3.f, 1e-3f);
    // 45 + 44 = 89 passes, one before the end of the third loop.
    Step(44);
    EXPECT_EQ(completions, 0);
    Step(1);  // pass 90
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(probe.value, 4.f);
    // Another loop's worth of passes shows that the finished tween neither starts again nor
    // reports twice.
    Step(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoLoopsAlternateAndEndWhereTheLastLoopGoes) {
    Probe even;
    Probe odd;
    // Two loops go 0 to 1 and back to 0, so the tween ends at its start value after 60 passes.
    // Three loops end at 1 after 90.
    const TweenHandle two = Linear(even, 1.f, 0.5f).SetLoops(2, LoopType::Yoyo);
    Linear(odd, 1.f, 0.5f).SetLoops(3, LoopType::Yoyo);
    Step(30);
    EXPECT_FLOAT_EQ(even.value, 1.f);
    Step(15);
    EXPECT_NEAR(even.value, 0.5f, 1e-3f);
    Step(15);
    EXPECT_FALSE(two.IsActive());
    EXPECT_EQ(even.value, 0.f);
    Step(30);
    EXPECT_EQ(odd.value, 1.f);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    bool completed = false;
    const TweenHandle forever =
        Linear(probe, 1.f, 0.5f).SetLoops(-1).OnComplete([&] { completed = true; });
    // 1000 passes are 33 whole loops of 30 and 10 passes more, so the value stands at 10/30.
    Step(1000);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_NEAR(probe.value, (1000 % 30) / 30.f, 1e-3f);
    forever.Kill();
    // Read after the kill, so the later comparison shows that no pass writes to the probe any
    // more.
    const int writes = probe.writes;
    Step(10);
    EXPECT_FALSE(forever.IsActive());
    EXPECT_EQ(probe.writes, writes);
    EXPECT_FALSE(completed);
}

// --- ids and completion -------------------------------------------------------------------------

TEST_F(TweenTest, KillByIdStopsEveryTweenWithThatId) {
    Probe a;
    Probe b;
    Probe other;
    int completions = 0;
    Linear(a, 1.f, 1.f).SetId("score").OnComplete([&] { ++completions; });
    Linear(b, 1.f, 1.f).SetId("score").OnComplete([&] { ++completions; });
    // An id that merely begins with "score": ids must match whole, so this tween survives the
    // kill.
    Linear(other, 1.f, 1.f).SetId("scores").OnComplete([&] { ++completions; });
    Step(10);
    EXPECT_EQ(tweens.Kill("score"), 2);
    // The count covers tweens still running, so a second kill with the same id finds none.
    EXPECT_EQ(tweens.Kill("score"), 0);
    EXPECT_EQ(tweens.Kill("nothing"), 0);
    const int writesA = a.writes;
    Step(60);
    EXPECT_EQ(a.writes, writesA);
    EXPECT_LT(b.value, 1.f);
    EXPECT_EQ(other.value, 1.f);
    // The single completion is that of `other`, which passes its 60th frame during the last steps.
    // A plain kill reports nothing.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByIdWithCompletionJumpsToTheEnd) {
    Probe a;
    Probe b;
    int completions = 0;
    Linear(a, 1.f, 1.f).SetId("fade").OnComplete([&] { ++completions; });
    // This tween is still in its 5 s delay when it is killed with completion, and must jump to its
    // end value all the same.
    Linear(b, 2.f, 1.f).SetId("fade").SetDelay(5.f).OnComplete([&] { ++completions; });
    Step(10);
    EXPECT_EQ(tweens.Kill("fade", true), 2);
    EXPECT_EQ(a.value, 1.f);
    EXPECT_EQ(b.value, 2.f);
    EXPECT_EQ(completions, 2);
    // 400 passes outlast the 360 that `b` would have needed for delay and movement, so a tween
    // left running would complete a second time here.
    Step(400);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, OnCompleteRunsExactlyOnceWhateverEndsTheTween) {
    struct Case {
        const char* name;
        // Takes the fixture so that a case can step the world itself, before or after ending the
        // tween.
        std::function<void(TweenTest&, const TweenHandle&)> act;
        int completions;
        float value;
    };
    // Each row ends a 30-pass tween in its own way. A plain kill after 10 passes leaves the value
    // at 10/30 with no completion. The steps after a kill would expose a tween that is still
    // running.
    const Case cases[] = {
        {"finishes", [](TweenTest& t, const TweenHandle&) { t.Step(40); }, 1, 1.f},
        {"killed",
         [](TweenTest& t, const TweenHandle& h) {
             t.Step(10);
             h.Kill();
             t.Step(40);
         },
         0, 10 / 30.f},
        {"completed",
         [](TweenTest& t, const TweenHandle& h) {
             t.Step(10);
             h.Kill(true);
             t.Step(40);
         },
         1, 1.f},
        {"completed twice",
         [](TweenTest& t, const TweenHandle& h) {
             h.Kill(true);
             h.Kill(true);
             t.Step(40);
         },
         1, 1.f},
        {"completed before its first pass", [](TweenTest&, const TweenHandle& h) { h.Kill(true); },
         1, 1.f},
        {"killed after finishing",
         [](TweenTest& t, const TweenHandle& h) {
             t.Step(40);
             h.Kill(true);
             h.Kill();
         },
         1, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe target;
        int completions = 0;
        const TweenHandle tween = Linear(target, 1.f, 0.5f).OnComplete([&] { ++completions; });
        c.act(*this, tween);
        EXPECT_EQ(completions, c.completions);
        EXPECT_NEAR(target.value, c.value, 1e-4f);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, CallbacksMayKillOtherTweensAndThemselves) {
    Probe first;
    Probe victim;
    Probe self;
    Probe selfComplete;
    bool victimCompleted = false;
    int selfCompletions = 0;
    int selfCompleteCompletions = 0;
    const TweenHandle victimTween =
        Linear(victim, 1.f, 1.f).OnComplete([&] { victimCompleted = true; });
    // Created after the victim, so the victim has already run in the pass that kills it.
    Linear(first, 1.f, 0.25f).OnComplete([&] { victimTween.Kill(); });
    // Declared before the tween is made, because the callback captures the handle by reference. By
    // the time a pass calls it, the assignment below has filled the handle in.
    TweenHandle selfTween;
    selfTween = Linear(self, 1.f, 1.f)
                    .OnUpdate([&] {
                        // The value grows by 1/60 in each pass: 12/60 = 0.2 is below the limit,
                        // and 13/60 = 0.2167 is the first above it.
                        if (self.value > 0.21f)
                            selfTween.Kill();
                    })
                    .OnComplete([&] { ++selfCompletions; });
    TweenHandle selfCompleteTween;
    selfCompleteTween = Linear(selfComplete, 1.f, 1.f)
                            .OnUpdate([&] {
                                // Completing from inside the tween's own update must write the end
                                // value and run OnComplete once, with the pass still going on.
                                if (selfComplete.value > 0.21f)
                                    selfCompleteTween.Kill(true);
                            })
                            .OnComplete([&] {
                                ++selfCompleteCompletions;
                                selfCompleteTween.Kill(true);  // already over: does nothing
                            });
    Step(15);
    const int victimWrites = victim.writes;
    // 15 writes, the pass of the kill included, because the victim had its turn before `first`
    // completed.
    EXPECT_EQ(victimWrites, 15);
    Step(60);
    EXPECT_EQ(victim.writes, victimWrites);
    EXPECT_FALSE(victimCompleted);
    EXPECT_NEAR(self.value, 13 / 60.f, 1e-4f);  // the first value past 0.21
    EXPECT_EQ(selfCompletions, 0);
    EXPECT_EQ(selfComplete.value, 1.f);
    EXPECT_EQ(selfCompleteCompletions, 1);
}

TEST_F(TweenTest, ATweenCreatedInACallbackStartsNextFrameAndOldHandlesStayStale) {
    Probe second;
    TweenHandle next;
    uint64_t secondDoneIn = 0;
    // The new tween is created while the manager is in the middle of its pass.
    const TweenHandle first = Linear(probe, 1.f, 0.5f).OnComplete([&] {
        next = Linear(second, 1.f, 0.5f).OnComplete([&] { secondDoneIn = Frame(); });
    });
    Step(30);
    EXPECT_FALSE(first.IsActive());
    ASSERT_TRUE(next.IsActive());
    EXPECT_EQ(second.writes, 0) << "created during the pass: first advances next frame";
    // A handle must recognise its own tween only, even if the new one sits in the slot the old one
    // left.
    first.Kill(true);  // stale: must not touch the new tween
    EXPECT_TRUE(next.IsActive());
    Step(30);
    // Its 30 passes are frames 31 to 60. Had it already advanced in frame 30, it would have
    // finished in frame 59.
    EXPECT_EQ(secondDoneIn, 60u);

    // A slot freed by a finished tween is reused; the old handle does not reach the new tween.
    Probe third;
    const TweenHandle reused = Linear(third, 1.f, 1.f);
    next.Kill();
    first.Kill();
    EXPECT_TRUE(reused.IsActive());
}

TEST_F(TweenTest, SlotsAreReusedOnceThePoolHasWarmedUp) {
    // Sized once and never resized, so the pointers the tweens hold to its elements stay valid.
    std::vector<Probe> targets(300);
    auto burst = [&] {
        for (Probe& target : targets)
            Linear(target, 1.f, 0.1f);
        // 0.1 s is 6 passes, so each burst is over, with its slots free, before the next begins.
        Step(6);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    };
    burst();
    // The first burst sets the size of the pool. The ten after it run the same 300 tweens and must
    // fit into it.
    const size_t warm = tweens.SlotCount();
    for (int round = 0; round < 10; ++round)
        burst();
    EXPECT_EQ(tweens.SlotCount(), warm);
}

// --- owners -------------------------------------------------------------------------------------

TEST_F(TweenTest, DestroyingTheOwnerStopsItsTweensWithoutTouchingTheTarget) {
    GameObject& object = world.CreateObject("piece");
    GameObject& survivor = world.CreateObject("other");
    Probe owned;
    Probe kept;
    bool completed = false;
    const TweenHandle tween =
        Linear(owned, 1.f, 1.f, &object).OnComplete([&] { completed = true; });
    // A second tween of the same owner, whose target is the transform that goes away with the
    // object. It too must be dropped by the destruction.
    TweenLocalMove(object.GetTransform(), {5.f, 0.f, 0.f}, 1.f);
    Linear(kept, 1.f, 1.f, &survivor);
    Step(10);
    world.Destroy(object);
    // Checked before any further step: destroying the owner ends the tween at once, not at the
    // next pass.
    EXPECT_FALSE(tween.IsActive());
    const int writes = owned.writes;
    Step(60);
    EXPECT_EQ(owned.writes, writes);
    EXPECT_FALSE(completed);
    EXPECT_EQ(kept.value, 1.f);
}

TEST_F(TweenTest, AnOwnerDestroyedByACallbackMidPassIsNotWrittenInThatPass) {
    GameObject& doomed = world.CreateObject("doomed");
    Probe trigger;
    Probe owned;
    Linear(trigger, 1.f, 0.25f).OnComplete([&] { world.Destroy(doomed); });
    Linear(owned, 1.f, 1.f, &doomed);  // runs after the trigger in every pass
    Step(14);
    EXPECT_EQ(owned.writes, 14);
    // In pass 15 the trigger completes first and destroys `doomed`, so the turn of `owned` later
    // in that pass must be skipped and its count stays at 14.
    Step(1);
    EXPECT_EQ(owned.writes, 14);
    Step(60);
    EXPECT_EQ(owned.writes, 14);
}

// --- node factories -----------------------------------------------------------------------------

TEST_F(TweenTest, NodeTweensMoveScaleAndRotate) {
    GameObject& parent = world.CreateObject("parent");
    // The parent is moved, scaled and turned, so local and world values of the child differ and a
    // factory that confuses the two gives a wrong result.
    parent.GetTransform().SetLocalPosition({10.f, 0.f, 0.f});
    parent.GetTransform().SetLocalScale({2.f, 2.f, 1.f});
    parent.GetTransform().SetLocalRotation(30.f);
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    Transform& node = child.GetTransform();
    node.SetLocalPosition({1.f, 2.f, 3.f});

    // The target is a world position, so the child's local position has to work out through the
    // parent's transform.
    TweenMove(node, {4.f, 5.f, 0.f}, 0.5f);
    TweenScale(node, 3.f, 0.5f);
    TweenRotate(node, -360.f, 1.f).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(node.Position().x, 4.f, 1e-4f);
    EXPECT_NEAR(node.Position().y, 5.f, 1e-4f);
    EXPECT_EQ(node.LocalScale(), (Vec3{3.f, 3.f, 3.f}));
    // The child starts at the parent's 30 degrees. Halfway to -360 is -165, as angles are not
    // wrapped or shortened.
    EXPECT_NEAR(node.Rotation(), (30.f - 360.f) / 2.f, 1e-2f);  // the long way round
    Step(30);
    EXPECT_NEAR(node.Rotation(), -360.f, 1e-4f);
    // World -360 under a parent at 30 is local -390.
    EXPECT_NEAR(node.LocalRotation(), -390.f, 1e-4f);

    GameObject& spawner = world.CreateObject("spawner");
    spawner.GetTransform().SetLocalPosition({1.f, -15.f, 2.f});
    TweenLocalMoveY(spawner.GetTransform(), -6.13f, 0.3f).SetEase(Ease::OutCubic);
    TweenLocalRotate(spawner.GetTransform(), 90.f, 0.3f);
    Step(18);
    // Only y may change; x and z keep the values they started with.
    EXPECT_EQ(spawner.GetTransform().LocalPosition(), (Vec3{1.f, -6.13f, 2.f}));
    EXPECT_EQ(spawner.GetTransform().LocalRotation(), 90.f);
}

TEST_F(TweenTest, NodeTweensBelongToTheNodesObject) {
    GameObject& object = world.CreateObject("score");
    object.GetTransform().SetLocalScale({0.f, 0.f, 0.f});
    TweenScale(object.GetTransform(), 1.f, 1.f);
    TweenLocalMoveX(object.GetTransform(), 3.f, 1.f);
    Step(5);
    EXPECT_EQ(tweens.ActiveCount(), 2u);
    // Finds the tweens by owner, which works because the factories register the node's object as
    // the owner without being told.
    tweens.KillAllFor(&object);  // what the pool does on despawn
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    const Vec3 scale = object.GetTransform().LocalScale();
    Step(10);
    EXPECT_EQ(object.GetTransform().LocalScale(), scale);
}

TEST_F(TweenTest, TheFreeHelperReachesTheCurrentWorld) {
    // Compared by address: the helper must return the very manager of the fixture's world, not
    // another one.
    EXPECT_EQ(&Engine::Tweens(), &world.Tweens());
}

}  // namespace
