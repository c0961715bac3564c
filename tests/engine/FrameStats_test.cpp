// Frame statistics: percentiles within the histogram's precision at any size, the exact maximum,
// and the frame split into work and present.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/FrameStats.h"

using namespace Engine;

// Feeds known durations in microseconds to DurationHistogram and FrameStats and compares the
// summaries. The histogram gives approximate percentiles but an exact maximum. FrameStats takes a
// frame's work and present times, whether it was drawn and optionally the game time, and keeps a
// histogram for each part and for their sum. It also tracks late and slow frames, where the very
// first frame is exempt and Restart clears what was gathered.
TEST(FrameStats, PercentilesStayWithinOnePercentFromAMicrosecondToMinutes) {
    for (const double value : {3.0, 17.3, 416.0, 16'667.0, 250'000.0, 180'000'000.0}) {
        DurationHistogram histogram;
        for (int i = 0; i < 1000; ++i)
            histogram.Record(value);
        // The fixed 0.1 matters for small values: at 3 µs the allowance is 0.13, at three minutes
        // it is about 1.8 s.
        EXPECT_NEAR(histogram.PercentileMicroseconds(0.5), value, value * 0.01 + 0.1) << value;
        EXPECT_NEAR(histogram.PercentileMicroseconds(0.99), value, value * 0.01 + 0.1) << value;
        EXPECT_DOUBLE_EQ(histogram.MaxMicroseconds(), value);
        // A mean this close can't come from values rounded to one percent, so it has to be built
        // from the durations as recorded.
        EXPECT_NEAR(histogram.MeanMicroseconds(), value, value * 1e-9);
    }
}

TEST(FrameStats, OneLongStallShowsInTheTailAtItsOwnSize) {
    DurationHistogram histogram;
    for (int i = 0; i < 98; ++i)
        histogram.Record(2000.0);
    // With 98 short frames before it this is the 99th of 100 samples in order, so the 99th
    // percentile must land here and not on the longer stall.
    histogram.Record(191'000.0);  // a frame that decoded a whole song
    histogram.Record(900'000.0);
    EXPECT_NEAR(histogram.PercentileMicroseconds(0.5), 2000.0, 20.0);
    EXPECT_NEAR(histogram.PercentileMicroseconds(0.99), 191'000.0, 1910.0)
        << "no upper limit clips the 99th percentile";
    EXPECT_DOUBLE_EQ(histogram.PercentileMicroseconds(1.0), 900'000.0);
    EXPECT_DOUBLE_EQ(histogram.MaxMicroseconds(), 900'000.0);

    DurationHistogram empty;
    EXPECT_EQ(empty.PercentileMicroseconds(0.99), 0.0);
    EXPECT_EQ(empty.MaxMicroseconds(), 0.0);
    empty.Record(-5.0);
    EXPECT_EQ(empty.MaxMicroseconds(), 0.0) << "a negative duration counts as none";
}

TEST(FrameStats, AFrameIsItsWorkPlusItsPresentAndSkippedFramesAreCounted) {
    FrameStats stats;
    stats.Record(1000.0, 15'000.0, true);
    stats.Record(300.0, 0.0, false);
    EXPECT_EQ(stats.Frames(), 2u);
    EXPECT_EQ(stats.SkippedFrames(), 1u);
    EXPECT_DOUBLE_EQ(stats.Work().MaxMicroseconds(), 1000.0);
    EXPECT_DOUBLE_EQ(stats.Present().MaxMicroseconds(), 15'000.0);
    EXPECT_DOUBLE_EQ(stats.Frame().MaxMicroseconds(), 16'000.0);
    // The two frames last 16'000 and 300 µs, and half of 16'300 is 8150. The skipped frame counts
    // here, though not in Drawn.
    EXPECT_DOUBLE_EQ(stats.Frame().MeanMicroseconds(), 8150.0);
    EXPECT_EQ(stats.Drawn().Count(), 1u) << "only the frame that presented";
    // The first frame (16 ms, loading the art) is not a late frame; 300 µs is the longest after.
    EXPECT_DOUBLE_EQ(stats.LateMaxMicroseconds(), 300.0);
    EXPECT_EQ(stats.LateSlowFrames(), 0u);
    // Work and present together make 16'001 µs. Being past the first frame, it counts as late and
    // slow.
    stats.Record(16'000.0, 1.0, true);
    EXPECT_EQ(stats.LateSlowFrames(), 1u);
}

TEST(FrameStats, ARestartKeepsOnlyTheFramesAfterItAndTheirSlowOnesWithTheirTimes) {
    FrameStats stats;
    stats.Record(40'000.0, 0.0, true, 0.0);  // the first frame: loads the art, never late
    stats.Record(30'000.0, 2000.0, true, 0.5);
    stats.Record(500.0, 100.0, false, 0.6);
    stats.Restart();
    EXPECT_EQ(stats.Frames(), 0u);
    // The 30'000 µs frame before the restart was slow, so its record has to go along with the
    // counts.
    EXPECT_EQ(stats.SlowFramesBegin(), stats.SlowFramesEnd());

    stats.Record(20'000.0, 500.0, true, 15.85);  // right after the restart, and late all the same
    stats.Record(1000.0, 100.0, true, 15.9);
    // Neither part is long by itself. The sum of 18'000 µs makes the frame slow.
    stats.Record(9000.0, 9000.0, true, 16.87);
    EXPECT_EQ(stats.Frames(), 3u);
    EXPECT_EQ(stats.SkippedFrames(), 0u);
    EXPECT_DOUBLE_EQ(stats.Work().MaxMicroseconds(), 20'000.0);
    EXPECT_DOUBLE_EQ(stats.LateMaxMicroseconds(), 20'500.0);
    ASSERT_EQ(stats.LateSlowFrames(), 2u);
    ASSERT_EQ(stats.SlowFramesEnd() - stats.SlowFramesBegin(), 2);
    const FrameStats::SlowFrame first = stats.SlowFramesBegin()[0];
    const FrameStats::SlowFrame second = stats.SlowFramesBegin()[1];
    EXPECT_EQ(first.frame, 0u);
    EXPECT_DOUBLE_EQ(first.gameSeconds, 15.85);
    EXPECT_DOUBLE_EQ(first.workMicroseconds, 20'000.0);
    // Frame numbers start again at 0 after the restart and fast frames use one up too, so the
    // third frame is number 2.
    EXPECT_EQ(second.frame, 2u);
    EXPECT_DOUBLE_EQ(second.presentMicroseconds, 9000.0);

    for (int i = 0; i < 40; ++i)
        stats.Record(17'000.0, 0.0, true, 20.0 + i);
    // The 2 from before plus 40 more. The count goes on after the list of kept frames is full.
    EXPECT_EQ(stats.LateSlowFrames(), 42u) << "every slow frame is counted";
    EXPECT_EQ(stats.SlowFramesEnd() - stats.SlowFramesBegin(),
              static_cast<long>(FrameStats::kSlowFramesKept))
        << "the first ones are kept";
}
