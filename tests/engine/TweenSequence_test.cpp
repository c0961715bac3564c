// Sequences: placement on the timeline, callback order, total length, loops, completion and
// owners.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/FrameStep.h"

using namespace Engine;

namespace {

// Checks how a sequence places tweens and callbacks on one timeline and plays them frame by frame.
// Each test builds a sequence through the fixture's TweenManager, then steps the world, where 60
// frames make one second. Tweens write into probes, which count the writes, so a test can tell a
// tween that has not started from one that wrote an unchanged value. Callbacks made by Mark add
// their name and frame number to a shared trace, which shows both order and timing.
struct Probe {
    float value = 0.f;
    int writes = 0;
    static float Get(void* self) { return static_cast<Probe*>(self)->value; }
    static void Set(void* self, const float& v) {
        auto* probe = static_cast<Probe*>(self);
        probe->value = v;
        ++probe->writes;
    }
};

class SequenceTest : public ::testing::Test {
public:
    // Sets the ease outright, so that a value at a given frame is a plain fraction of the way. The
    // probe is held by address and must outlive the tween; without an owner the tween is tied to
    // no object's life.
    TweenHandle Linear(Probe& probe, float end, float duration, const GameObject* owner = nullptr) {
        return tweens.To<float>(owner, &probe, &Probe::Get, &Probe::Set, end, duration)
            .SetEase(Ease::Linear);
    }
    void Step(int frames = 1) { Tessel::Testing::StepFrames(world, frames); }
    // Reads the frame count when the callback runs, not when it is made, so "A@6" means that it
    // ran in the sixth frame.
    Callback Mark(const char* what) {
        return [this, what] {
            trace.push_back(std::string(what) + "@" +
                            std::to_string(world.GetClock().FrameCount()));
        };
    }

    World world;
    // Must stay declared after world: members are initialized in declaration order, and this one
    // calls into world.
    TweenManager& tweens = world.Tweens();
    std::vector<std::string> trace;
};

// The windows in seconds: scale up 0.5 to 0.9, scale back 0.9 to 1.2, move 1.5 to 2.1; the
// inserted fades run 0.5 to 0.7 and 1.5 to 2.1. Inserting at times already covered does not
// lengthen the whole, so it ends at 2.1 s, which is frame 126.
TEST_F(SequenceTest, AFloatingScoreTimelinePlaysEachTweenInItsWindow) {
    Probe scale;
    Probe y;
    Probe alpha;
    int completions = 0;
    const SequenceHandle sequence =
        tweens.CreateSequence(nullptr)
            .AppendInterval(0.5f)
            .Append(Linear(scale, 1.2f, 0.4f))
            .Append(tweens.To<float>(nullptr, &scale, &Probe::Get, &Probe::Set, 1.f, 0.3f)
                        .SetEase(Ease::OutBack))
            .AppendInterval(0.3f)
            .Append(Linear(y, 1.5f, 0.6f).SetRelative())
            .Insert(0.5f, Linear(alpha, 1.f, 0.2f))
            .Insert(1.5f, Linear(alpha, 0.f, 0.6f))
            .OnComplete([&] { ++completions; });
    EXPECT_NEAR(sequence.Duration(), 2.1f, 1e-5f);

    Step(29);
    EXPECT_EQ(scale.writes, 0) << "nothing is touched before its place on the timeline";
    EXPECT_EQ(alpha.writes, 0);
    Step(1);  // 0.5 s
    // The first write comes in the frame that reaches the start time, with progress 0, so the
    // value is still 0.
    EXPECT_EQ(scale.writes, 1);
    EXPECT_NEAR(scale.value, 0.f, 1e-5f);
    Step(12);  // 0.7 s: the fade-in is over
    EXPECT_EQ(alpha.value, 1.f);
    Step(12);  // 0.9 s: the second scale starts where the first ended
    EXPECT_NEAR(scale.value, 1.2f, 1e-4f);
    Step(6);
    EXPECT_LT(scale.value, 1.2f);
    // Changed at 1.0 s, after the sequence was built but before the move begins. As the move is
    // relative, it then runs from 7 to 7 + 1.5 = 8.5 and passes 7.75 at its middle, 1.8 s.
    y.value = 7.f;  // the move reads its start value at 1.5 s
    EXPECT_EQ(y.writes, 0);
    Step(48);  // 1.8 s
    EXPECT_NEAR(alpha.value, 0.5f, 1e-3f);
    EXPECT_NEAR(y.value, 7.75f, 1e-3f);
    Step(17);
    EXPECT_EQ(completions, 0);
    Step(1);  // pass 126: 2.1 s
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(scale.value, 1.f);
    EXPECT_EQ(y.value, 8.5f);
    EXPECT_EQ(alpha.value, 0.f);
    Step(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, CallbacksAndTweensRunInTimelineOrder) {
    Probe a;
    Probe b;
    tweens.CreateSequence(nullptr)
        .InsertCallback(0.f, Mark("start"))
        .Append(Linear(a, 1.f, 0.1f).OnComplete(Mark("A")))
        .AppendCallback(Mark("cb1"))
        .Append(Linear(b, 1.f, 0.1f).OnComplete(Mark("B")))
        .InsertCallback(0.05f, Mark("cb0"))
        .AppendInterval(0.1f)
        .AppendCallback(Mark("cb2"))
        .OnComplete(Mark("done"));
    Step(30);
    const std::vector<std::string> expected = {"start@1", "cb0@3",  "A@6",    "cb1@6",
                                               "B@12",    "cb2@18", "done@18"};
    EXPECT_EQ(trace, expected);
}

// Join starts b together with a, at 0, and c still follows the longer a, at 0.5 s. The insert at
// 1.0 s leaves a gap after c and sets the length to 1.0 + 0.2 = 1.2 s, or 72 frames.
TEST_F(SequenceTest, JoinInsertAndAppendPlaceTweensAndSetTheLength) {
    Probe a;
    Probe b;
    Probe c;
    Probe d;
    const SequenceHandle sequence = tweens.CreateSequence(nullptr)
                                        .Append(Linear(a, 1.f, 0.5f).OnComplete(Mark("A")))
                                        .Join(Linear(b, 1.f, 0.2f).OnComplete(Mark("B")))
                                        .Append(Linear(c, 1.f, 0.1f).OnComplete(Mark("C")))
                                        .Insert(1.f, Linear(d, 1.f, 0.2f).OnComplete(Mark("D")))
                                        .OnComplete(Mark("done"));
    EXPECT_NEAR(sequence.Duration(), 1.2f, 1e-5f);
    Step(1);
    EXPECT_EQ(b.writes, 1) << "a joined tween starts with the one before it";
    Step(58);
    // 59 frames have passed, just short of d's place at frame 60. Running on its own, d would have
    // written from the start.
    EXPECT_EQ(d.writes, 0) << "a tween in a sequence is driven only by the sequence";
    Step(30);
    const std::vector<std::string> expected = {"B@12", "A@30", "C@36", "D@72", "done@72"};
    EXPECT_EQ(trace, expected);
}

// The steps last 1 + 0.5 + 1.5 + 0.5 + 2 = 5.5 s, so one loop is 330 frames. Frame 100 lies inside
// the second move, and stepping by whole loops must bring back the same position and scale.
TEST_F(SequenceTest, RestartLoopsRewindAndReplayForever) {
    GameObject& hand = world.CreateObject("hand");
    Transform& node = hand.GetTransform();
    const Vec3 block{0.f, 0.f, 0.f};
    const Vec3 start = block + Vec3{1.f, -1.f, 0.f};
    const Vec3 highlight{3.f, 3.f, 0.f};
    node.SetPosition(start);
    node.SetLocalScale({1.2f, 1.2f, 1.2f});
    const SequenceHandle sequence = tweens.CreateSequence(&hand)
                                        .SetId("hand_animation_seq")
                                        .SetLoops(-1)
                                        .Append(TweenMove(node, block, 1.f))
                                        .Append(TweenScale(node, 1.1f, 0.5f).SetEase(Ease::OutBack))
                                        .Append(TweenMove(node, highlight, 1.5f))
                                        .Append(TweenScale(node, 1.2f, 0.5f).SetEase(Ease::OutBack))
                                        .Append(TweenMove(node, start, 2.f));
    EXPECT_NEAR(sequence.Duration(), 5.5f, 1e-5f);
    Step(100);
    const Vec3 firstLoop = node.Position();
    const float firstScale = node.LocalScale().x;
    Step(330);
    EXPECT_NEAR(node.Position().x, firstLoop.x, 1e-3f);
    EXPECT_NEAR(node.Position().y, firstLoop.y, 1e-3f);
    EXPECT_NEAR(node.LocalScale().x, firstScale, 1e-3f);
    Step(330 * 3);
    EXPECT_NEAR(node.Position().x, firstLoop.x, 1e-3f);
    EXPECT_TRUE(sequence.IsActive());

    // The count is of what carries the id: one sequence, not its five tweens.
    EXPECT_EQ(tweens.Kill("hand_animation_seq"), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u) << "its tweens die with it";
    const Vec3 stopped = node.Position();
    Step(30);
    EXPECT_EQ(node.Position(), stopped);
}

// The tween starts late in the loop, so a rewind has to write its start value back although its
// window has not come round again.
TEST_F(SequenceTest, ARestartPutsLaterTweensBackToTheirStart) {
    Probe late;
    int callbacks = 0;
    int completions = 0;
    tweens.CreateSequence(nullptr)
        .Insert(0.25f, Linear(late, 1.f, 0.25f))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(3)
        .OnComplete([&] { ++completions; });
    Step(30);
    // Frame 30 is both the end of the first loop and the start of the second. The callback at the
    // end has run, and the value is already rewound from 1 to 0.
    EXPECT_EQ(late.value, 0.f) << "the second loop starts as the first did";
    EXPECT_EQ(callbacks, 1);
    Step(21);  // 0.35 s into the second loop
    // The tween begins at 0.25 s in the loop: (0.35 - 0.25) / 0.25 = 0.4.
    EXPECT_NEAR(late.value, 0.4f, 1e-3f);
    Step(39);
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(completions, 1);
    // No loop follows the third, so nothing rewinds and the end value stays.
    EXPECT_EQ(late.value, 1.f);
}

// Two loops of 0.5 s: forwards up to frame 30, then back to 0 at frame 60. The callback sits at
// the turning point and must not run again on the way back.
TEST_F(SequenceTest, YoyoPlaysBackwardsAndRunsCallbacksOnlyForwards) {
    Probe p;
    int callbacks = 0;
    bool completed = false;
    tweens.CreateSequence(nullptr)
        .Append(Linear(p, 1.f, 0.5f))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { completed = true; });
    Step(30);
    EXPECT_FLOAT_EQ(p.value, 1.f);
    Step(15);
    EXPECT_NEAR(p.value, 0.5f, 1e-3f);
    Step(15);
    EXPECT_TRUE(completed);
    EXPECT_EQ(p.value, 0.f);
    EXPECT_EQ(callbacks, 1);
}

// The time scale of 0 stops scaled time, so progress here can come only from unscaled time. The
// delay takes 15 frames and the tween 30, which gives frame 45.
TEST_F(SequenceTest, DelayAndUnscaledTimeApplyToTheWholeTimeline) {
    Probe p;
    uint64_t doneIn = 0;
    tweens.CreateSequence(nullptr)
        .Append(Linear(p, 1.f, 0.5f))
        .SetDelay(0.25f)
        .SetUnscaledTime()
        .OnComplete([&] { doneIn = world.GetClock().FrameCount(); });
    world.GetClock().SetTimeScale(0.f);
    Step(14);
    EXPECT_EQ(p.writes, 0);
    Step(40);
    EXPECT_EQ(doneIn, 45u);
}

// Killing with completion plays the rest in timeline order within the current frame, including a
// tween that has not started. The 60 frames after it show that nothing runs a second time.
TEST_F(SequenceTest, CompletingJumpsToTheEndAndRunsWhatIsLeftOnce) {
    Probe a;
    Probe b;
    tweens.CreateSequence(nullptr)
        .SetId("popup")
        .Append(Linear(a, 1.f, 0.5f).OnComplete(Mark("A")))
        .AppendCallback(Mark("cb"))
        .Append(Linear(b, 2.f, 0.5f).OnComplete(Mark("B")))
        .OnComplete(Mark("done"));
    Step(10);
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(tweens.Kill("popup", true), 1);
    EXPECT_EQ(a.value, 1.f);
    EXPECT_EQ(b.value, 2.f);
    Step(60);
    const std::vector<std::string> expected = {"A@10", "cb@10", "B@10", "done@10"};
    EXPECT_EQ(trace, expected);
}

// The kill arrives while the sequence is being played, at 0.5 s, before b has begun. With
// completion b is written once, with its end value; without it b stays untouched and OnComplete
// does not run.
TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "with completion" : "without completion");
        Probe a;
        Probe b;
        int completions = 0;
        // Declared before it is assigned because the callback captures it by reference; the
        // callback runs only in Step, when the handle is already set.
        SequenceHandle sequence;
        sequence = tweens.CreateSequence(nullptr)
                       .Append(Linear(a, 1.f, 0.5f))
                       .AppendCallback([&] { sequence.Kill(complete); })
                       .Append(Linear(b, 2.f, 0.5f))
                       .OnComplete([&] { ++completions; });
        Step(90);
        EXPECT_FALSE(sequence.IsActive());
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(b.value, complete ? 2.f : 0.f);
        EXPECT_EQ(b.writes, complete ? 1 : 0);
    }
}

TEST_F(SequenceTest, OwnersOfTheSequenceAndOfItsTweens) {
    // A tween whose object dies drops out; the timeline goes on and completes.
    GameObject& popup = world.CreateObject("popup");
    GameObject& button = world.CreateObject("button");
    Probe panel;
    Probe pop;
    bool completed = false;
    tweens.CreateSequence(&popup)
        .Append(Linear(panel, 1.f, 0.5f, &popup))
        .Join(Linear(pop, 1.f, 0.5f, &button))
        .OnComplete([&] { completed = true; });
    Step(10);
    world.Destroy(button);
    // Taken right after the object is destroyed, so a single later write would show.
    const int popWrites = pop.writes;
    Step(20);
    EXPECT_EQ(pop.writes, popWrites);
    EXPECT_EQ(panel.value, 1.f);
    EXPECT_TRUE(completed);

    // The sequence's own object dies: nothing more is written and nothing is reported.
    GameObject& score = world.CreateObject("score");
    Probe text;
    // Reset because the first half left it true; here both the callback and OnComplete set it, so
    // either of them running fails the test.
    completed = false;
    // The tween has no owner of its own, so only the death of the sequence's owner can stop it.
    tweens.CreateSequence(&score)
        .Append(Linear(text, 1.f, 0.5f))
        .AppendCallback([&] { completed = true; })
        .OnComplete([&] { completed = true; });
    Step(10);
    world.Destroy(score);
    const int textWrites = text.writes;
    Step(40);
    EXPECT_EQ(text.writes, textWrites);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
