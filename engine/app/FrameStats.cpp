#include "engine/app/FrameStats.h"

namespace Engine {

namespace {
constexpr double kFineLimit = 10000.0;  // µs covered by 1 µs buckets
constexpr size_t kFineBuckets = 10000;
constexpr double kCoarseWidth = 10.0;
}  // namespace

size_t FrameStats::BucketOf(double us) {
    if (us < 0.0)
        us = 0.0;
    if (us < kFineLimit)
        return static_cast<size_t>(us);
    const size_t coarse = kFineBuckets + static_cast<size_t>((us - kFineLimit) / kCoarseWidth);
    return coarse < kBuckets ? coarse : kBuckets;
}

double FrameStats::BucketUpperEdge(size_t bucket) {
    if (bucket < kFineBuckets)
        return static_cast<double>(bucket + 1);
    return kFineLimit + static_cast<double>(bucket - kFineBuckets + 1) * kCoarseWidth;
}

void FrameStats::Record(double microseconds) {
    ++m_Histogram[BucketOf(microseconds)];
    m_Sum += microseconds;
    ++m_Count;
}

double FrameStats::Percentile99Microseconds() const {
    if (m_Count == 0)
        return 0.0;
    const uint64_t target = (m_Count * 99 + 99) / 100;  // ceil(0.99 * count)
    uint64_t seen = 0;
    for (size_t i = 0; i < m_Histogram.size(); ++i) {
        seen += m_Histogram[i];
        if (seen >= target)
            return BucketUpperEdge(i);
    }
    return BucketUpperEdge(kBuckets);
}

}  // namespace Engine
