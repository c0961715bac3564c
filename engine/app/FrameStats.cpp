/*
 * Sorts frame timings into histograms and keeps a short list of slow frames. FrameStats::Record
 * feeds work, present time and their sum to separate histograms, which turn a duration into a
 * bucket when recording and a bucket back into its upper edge for percentiles. Those two
 * conversions must stay inverses, while mean and maximum do not depend on the table.
 */
#include "engine/app/FrameStats.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Engine {

size_t DurationHistogram::BucketOf(uint64_t tenths) {
    if (tenths < 2 * kHalf)
        return static_cast<size_t>(tenths);
    // Keep the top kSubBits bits: `shift` says which power of two, the bits below the top one
    // which of its kHalf buckets.
    const int shift = std::bit_width(tenths) - kSubBits;
    // 1000 tenths is 10 bits wide, so shift is 2 and the bucket is 2 * 128 + 250 = 506, shared by
    // 1000 to 1003.
    return static_cast<size_t>(shift) * kHalf + static_cast<size_t>(tenths >> shift);
}

double DurationHistogram::BucketUpperEdgeMicroseconds(size_t bucket) {
    if (bucket < 2 * kHalf)
        return static_cast<double>(bucket + 1) / 10.0;
    // The shifted value is at least kHalf, so the quotient is shift + 1: bucket 506 gives shift 2,
    // top 250 and an edge of 251 * 4 tenths, 100.4 µs.
    const size_t shift = bucket / kHalf - 1;
    const size_t top = bucket - shift * kHalf;  // kHalf .. 2*kHalf-1
    return std::ldexp(static_cast<double>(top + 1), static_cast<int>(shift)) / 10.0;
}

void DurationHistogram::Record(double microseconds) {
    const double clamped = std::max(microseconds, 0.0);
    constexpr double kLargest = 1.8e18;  // tenths of a µs that still fit in 64 bits
    const uint64_t tenths = static_cast<uint64_t>(std::min(clamped * 10.0, kLargest));
    ++m_Buckets[BucketOf(tenths)];
    ++m_Count;
    m_Sum += clamped;
    m_Max = std::max(m_Max, clamped);
}

double DurationHistogram::PercentileMicroseconds(double fraction) const {
    if (m_Count == 0)
        return 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // At least 1, or fraction 0 would stop at bucket 0 even when that is empty.
    const uint64_t target =
        std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(fraction * m_Count)));
    uint64_t seen = 0;
    for (size_t bucket = 0; bucket < m_Buckets.size(); ++bucket) {
        seen += m_Buckets[bucket];
        if (seen >= target)
            return std::min(BucketUpperEdgeMicroseconds(bucket), m_Max);
    }
    return m_Max;
}

void FrameStats::Restart() {
    // Carried over the reset, else the next frame would pass for the first one and miss the late
    // figures.
    const bool firstSeen = m_FirstSeen;
    *this = FrameStats{};
    m_FirstSeen = firstSeen;
}

void FrameStats::Record(double workMicroseconds, double presentMicroseconds, bool presented,
                        double gameSeconds) {
    m_Work.Record(workMicroseconds);
    m_Present.Record(presentMicroseconds);
    const double frame = workMicroseconds + presentMicroseconds;
    if (m_FirstSeen) {
        m_LateMax = std::max(m_LateMax, frame);
        if (frame > kSlowFrameMicroseconds) {
            if (m_LateSlow < kSlowFramesKept) {
                m_SlowFrames[static_cast<size_t>(m_LateSlow)] = {
                    m_Recorded, gameSeconds, workMicroseconds, presentMicroseconds};
            }
            // Counts on after the array is full, so SlowFramesEnd has to cap it.
            ++m_LateSlow;
        }
    }
    m_FirstSeen = true;
    ++m_Recorded;
    m_Frame.Record(frame);
    if (presented)
        m_Drawn.Record(frame);
    else
        ++m_Skipped;
}

}  // namespace Engine
