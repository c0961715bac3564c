// Frame pacing of the desktop backend, driven with made-up times.

#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/FramePacer.h"

using namespace Engine;

namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Runs `frames` frames of a loop whose work takes `workSeconds`, sleeping as the pacer says.
// Returns the deltas it reported.
std::vector<double> RunFrames(FramePacer& pacer, double& now, int frames, double workSeconds) {
    std::vector<double> deltas;
    for (int i = 0; i < frames; ++i) {
        now += pacer.WaitBeforeFrame(now, 60);
        deltas.push_back(pacer.FrameStarted(now, 60));
        now += workSeconds;
    }
    return deltas;
}

}  // namespace

TEST(SdlFramePacer, WithoutVsyncFramesAreHeldToTheTargetRate) {
    FramePacer pacer(false);
    double now = 100.0;
    const std::vector<double> deltas = RunFrames(pacer, now, 10, 0.004);
    EXPECT_DOUBLE_EQ(deltas[0], kPeriod) << "the first frame gets one period";
    for (size_t i = 1; i < deltas.size(); ++i)
        EXPECT_NEAR(deltas[i], kPeriod, 1e-9) << "frame " << i;
}

TEST(SdlFramePacer, ALateFrameDoesNotWaitAndAStallRestartsTheRhythm) {
    FramePacer pacer(false);
    double now = 0.0;
    RunFrames(pacer, now, 3, 0.001);
    now += 0.5;  // a stall of many frames
    EXPECT_EQ(pacer.WaitBeforeFrame(now, 60), 0.0);
    EXPECT_NEAR(pacer.FrameStarted(now, 60), 0.501, 1e-9) << "the stall is reported as it happened";
    now += 0.001;
    // No burst of catch-up frames: the next frame waits for its full period again.
    EXPECT_NEAR(pacer.WaitBeforeFrame(now, 60), kPeriod - 0.001, 1e-9);
}

TEST(SdlFramePacer, AClaimedVsyncThatDoesNotWaitIsReplacedByPacing) {
    struct Case {
        const char* what;
        double frameSeconds;  // work plus a present that returns after it
        bool paced;
    };
    const Case cases[] = {
        {"presents return at once", 0.0002, true},
        // SDL's software renderer claims vsync and never waits; its frames take a few ms.
        {"a software frame of 3 ms", 0.003, true},
        {"a slow frame of 10 ms that no screen waited for", 0.010, true},
        {"presents wait for a 60 Hz screen", kPeriod, false},
    };
    for (const Case& c : cases) {
        FramePacer pacer(true);
        double now = 0.0;
        RunFrames(pacer, now, FramePacer::kVsyncProbeFrames * 3, c.frameSeconds);
        EXPECT_EQ(pacer.Pacing(), c.paced) << c.what;
        if (c.paced) {
            const std::vector<double> paced = RunFrames(pacer, now, 3, c.frameSeconds);
            EXPECT_NEAR(paced.back(), kPeriod, 1e-9) << c.what;
        } else {
            EXPECT_EQ(pacer.WaitBeforeFrame(now, 60), 0.0) << c.what;
        }
    }
}

TEST(SdlFramePacer, AFrameThatPresentedNothingIsFollowedByAWaitEvenWithVsync) {
    FramePacer pacer(true);
    double now = 0.0;
    RunFrames(pacer, now, 3, kPeriod);  // presents wait for the screen
    now += pacer.WaitBeforeFrame(now, 60);
    pacer.FrameStarted(now, 60);
    now += 0.001;  // the frame took a millisecond and showed nothing new
    pacer.FrameNotPresented();
    const double wait = pacer.WaitBeforeFrame(now, 60);
    EXPECT_NEAR(wait, kPeriod - 0.001, 1e-9) << "no present waited, so the loop does";
    EXPECT_EQ(pacer.WaitBeforeFrame(now, 60), 0.0) << "only the frame after it";

    // Held frames do not count as a working vsync: a screen that never waits is still found.
    FramePacer fake(true);
    now = 0.0;
    for (int i = 0; i <= FramePacer::kVsyncProbeFrames * 2 + 4; ++i) {
        now += fake.WaitBeforeFrame(now, 60);
        fake.FrameStarted(now, 60);
        now += 0.0002;
        if (i % 2 == 0)
            fake.FrameNotPresented();
    }
    EXPECT_TRUE(fake.Pacing());
}
