#pragma once
// Frame-cost statistics for --stats. A DurationHistogram keeps any number of durations in a
// fixed log-linear table (relative error under 1 %, no upper limit), so recording never
// allocates and a 200 ms stall is reported as one, not clipped to the table's end. FrameStats
// keeps one histogram per phase of a frame: the work up to the present call, the present call
// itself (which holds the vsync wait), and their sum.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine {

class DurationHistogram {
public:
    // Negative durations count as 0.
    void Record(double microseconds);
    uint64_t Count() const { return m_Count; }
    double MeanMicroseconds() const { return m_Count ? m_Sum / static_cast<double>(m_Count) : 0.0; }
    // The exact largest duration recorded; 0 when empty.
    double MaxMicroseconds() const { return m_Max; }
    // The smallest duration d such that at least `fraction` (0..1] of the recorded durations
    // are <= d, within the table's precision (never above the maximum). 0 when empty.
    double PercentileMicroseconds(double fraction) const;

private:
    // Durations are kept in tenths of a microsecond. Below 2^kSubBits tenths each value has its
    // own bucket; above, every power of two is split into 2^(kSubBits-1) equal buckets.
    static constexpr int kSubBits = 8;
    static constexpr size_t kHalf = size_t{1} << (kSubBits - 1);
    static constexpr size_t kBuckets = (64 - kSubBits + 2) * kHalf;
    static size_t BucketOf(uint64_t tenths);
    static double BucketUpperEdgeMicroseconds(size_t bucket);

    std::array<uint32_t, kBuckets> m_Buckets{};
    uint64_t m_Count = 0;
    double m_Sum = 0.0;
    double m_Max = 0.0;
};

class FrameStats {
public:
    // One frame: its work up to the present call, and the present call (GPU flush and vsync
    // wait). `presented` is false for a frame whose picture equalled the one shown and that
    // was therefore not drawn again. `gameSeconds` is the game time the frame ran at, kept for
    // the slow frames.
    void Record(double workMicroseconds, double presentMicroseconds, bool presented,
                double gameSeconds = 0.0);
    // Forgets every frame recorded so far: the figures cover the frames from the next Record
    // on (a benchmark measures play, not the start-up before it). Frames recorded after a
    // restart all count as late frames.
    void Restart();

    uint64_t Frames() const { return m_Frame.Count(); }
    uint64_t SkippedFrames() const { return m_Skipped; }
    // The first frame loads the game's art; these cover the frames after it: the longest
    // frame (work + present), and how many took longer than kSlowFrameMicroseconds.
    static constexpr double kSlowFrameMicroseconds = 16'000.0;
    double LateMaxMicroseconds() const { return m_LateMax; }
    uint64_t LateSlowFrames() const { return m_LateSlow; }
    const DurationHistogram& Work() const { return m_Work; }
    const DurationHistogram& Present() const { return m_Present; }
    const DurationHistogram& Frame() const { return m_Frame; }
    // Frame() of the frames that presented a new picture only.
    const DurationHistogram& Drawn() const { return m_Drawn; }

    // The first late frames over kSlowFrameMicroseconds, in the order they ran: which frame,
    // at what game time, and what it cost, so that a hitch can be found in a long run.
    struct SlowFrame {
        uint64_t frame = 0;  // 0 is the first frame recorded
        double gameSeconds = 0.0;
        double workMicroseconds = 0.0;
        double presentMicroseconds = 0.0;
    };
    static constexpr size_t kSlowFramesKept = 16;
    const SlowFrame* SlowFramesBegin() const { return m_SlowFrames.data(); }
    const SlowFrame* SlowFramesEnd() const {
        return m_SlowFrames.data() + std::min<uint64_t>(m_LateSlow, kSlowFramesKept);
    }

private:
    DurationHistogram m_Work;
    DurationHistogram m_Present;
    DurationHistogram m_Frame;
    DurationHistogram m_Drawn;
    uint64_t m_Skipped = 0;
    double m_LateMax = 0.0;
    uint64_t m_LateSlow = 0;
    uint64_t m_Recorded = 0;   // since the start or the last restart
    bool m_FirstSeen = false;  // the very first frame, which loads the game's art, has run
    std::array<SlowFrame, kSlowFramesKept> m_SlowFrames{};
};

}  // namespace Engine
