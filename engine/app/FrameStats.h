#pragma once
// Frame-cost statistics for --stats: mean and 99th percentile of the measured frame step,
// kept in a fixed histogram so that recording a frame never allocates.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine {

class FrameStats {
public:
    void Record(double microseconds);
    uint64_t Frames() const { return m_Count; }
    double MeanMicroseconds() const { return m_Count ? m_Sum / static_cast<double>(m_Count) : 0.0; }
    // Upper edge of the bucket holding the 99th percentile, in microseconds.
    double Percentile99Microseconds() const;

private:
    static constexpr size_t kBuckets = 20000;  // 1 µs each up to 10 ms, then 10 µs each to ~110 ms
    static size_t BucketOf(double microseconds);
    static double BucketUpperEdge(size_t bucket);

    std::array<uint32_t, kBuckets + 1> m_Histogram{};  // last bucket: anything longer
    double m_Sum = 0.0;
    uint64_t m_Count = 0;
};

}  // namespace Engine
