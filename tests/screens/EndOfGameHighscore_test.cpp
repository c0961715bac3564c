// The highscore celebration's 1.8 s timeline, its turning highlight and its completion callback.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/screens/EndOfGameFixture.h"

using namespace Tessel;
using namespace Tessel::Testing;

namespace {

// Plays the highscore celebration frame by frame in a simulated session and compares the scene
// with values worked out from its timeline. Parts looks up the animated objects once, then the
// tests call Show, advance the session and read alpha, scale, rotation and the completion
// counters. Time moves only through the RunFrame calls, so a frame number divided by 60 is the
// time in seconds since Show. The second test overlaps two runs, which share the highlight and the
// id of its rotation tween.
constexpr float kAny = NAN;  // a value the check leaves open (mid-ease)

// Plain pointers into the session's scene. They own nothing, so a Celebration must not be used
// after its session is gone.
struct Celebration {
    Engine::CanvasGroup* group;
    Engine::Transform* container;
    Engine::Transform* title;
    Engine::Transform* highlight;
};

Celebration Parts(EndOfGameSession& session) {
    GUIHighscore& screen = session.Highscore();
    Engine::GameObject& container = Descendant(screen, {"SafeArea", "CupContainer"});
    return {container.GetComponent<Engine::CanvasGroup>(), &container.GetTransform(),
            &Descendant(screen, {"SafeArea", "CupContainer", "Title"}).GetTransform(),
            &Descendant(screen, {"SafeArea", "CupContainer", "Highlight"}).GetTransform()};
}

// NaN marks an open value and has to be filtered out with isnan: it compares unequal even to
// itself, and EXPECT_NEAR would fail on it.
void ExpectValue(float actual, float expected, const char* what) {
    if (!std::isnan(expected)) {
        EXPECT_NEAR(actual, expected, 1e-4f) << what;
    }
}

}  // namespace

TEST(EndOfGameHighscore, TheTimelinePopsTheCupInAndOutAndCompletesOnceAtOnePointEightSeconds) {
    struct Checkpoint {
        int frame;  // frames since Show, at 60 fps
        float alpha, containerScale, titleScale;
        bool canvasOn;
        int completions;
    };
    // Rows must stay in ascending frame order, because the loop only moves forward. Frames 107 and
    // 108 bracket the end: 108 / 60 = 1.8 s, so one frame earlier the canvas is still on and the
    // callback has not run. Frame 300 shows that it does not run again.
    const Checkpoint checkpoints[] = {
        {0, 0.f, 0.6f, 0.8f, true, 0},  {12, 1.f, kAny, kAny, true, 0},
        {24, 1.f, 1.f, kAny, true, 0},  {30, 1.f, 1.f, 1.f, true, 0},
        {90, 1.f, 1.f, 1.f, true, 0},   {102, 0.f, kAny, 1.f, true, 0},
        {107, 0.f, kAny, 1.f, true, 0}, {108, 0.f, 0.f, 1.f, false, 1},
        {300, 0.f, 0.f, 1.f, false, 1},
    };
    EndOfGameSession session;
    const Celebration parts = Parts(session);
    int completions = 0;
    session.Highscore().Show([&completions] { ++completions; });
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        // Advances by the difference to the previous row. The first row gives 0 frames and so
        // checks the state that Show itself leaves.
        session.RunFrames(c.frame - frame);
        frame = c.frame;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ExpectValue(parts.group->alpha(), c.alpha, "cup group alpha");
        ExpectValue(parts.container->LocalScale().x, c.containerScale, "cup container scale");
        ExpectValue(parts.title->LocalScale().x, c.titleScale, "title scale");
        EXPECT_EQ(session.Highscore().canvas()->Enabled(), c.canvasOn);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST(EndOfGameHighscore, TheHighlightTurnsClockwiseOneTurnInTenSecondsUntilTheFirstRunEnds) {
    EndOfGameSession session;
    const Celebration parts = Parts(session);
    int first = 0;
    int second = 0;
    session.Highscore().Show([&first] { ++first; });
    session.RunFrames(54);  // 0.9 s
    // One turn in ten seconds is 36 degrees per second, so 0.9 s gives 32.4 degrees. Clockwise is
    // negative.
    EXPECT_NEAR(parts.highlight->LocalRotation(), -32.4f, 1e-3f) << "linear, clockwise";

    // A second celebration before the first has ended: they share the rotation.
    session.Highscore().Show([&second] { ++second; });
    EXPECT_NEAR(parts.highlight->LocalRotation(), 0.f, 1e-4f) << "each run starts upright";
    // Brings the first run to its frame 108 while the second is only at its frame 54, so just one
    // callback is due.
    session.RunFrames(108 - 54);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Read after the first run has ended but with half of the second still to come. A rotation
    // still running would turn another 32.4 degrees in the next 54 frames.
    const float stoppedAt = parts.highlight->LocalRotation();
    session.RunFrames(54);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(parts.highlight->LocalRotation(), stoppedAt)
        << "the first completion stopped every rotation with the shared id";
    // Kill returns how many tweens it stopped, so 0 means that no rotation is left under the
    // shared id.
    EXPECT_EQ(session.World().Tweens().Kill(GUIHighscore::kHighlightRotateId), 0);
}
