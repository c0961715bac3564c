/*
 * Advance moves real time by a clamped step and scaled time by that step times the scale, so a
 * scale of 0 freezes only scaled time.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cassert>

namespace Engine {

void Clock::Advance(double realDeltaSeconds) {
    // A negative step counts as 0. A 0.25 s stall at scale 0.5 adds 0.1 real and 0.05 scaled
    // seconds.
    const double step = std::clamp(realDeltaSeconds, 0.0, kMaxDeltaSeconds);
    ++m_FrameCount;
    m_RealDeltaTime = static_cast<float>(step);
    m_RealTime += step;
    const double scaled = step * m_TimeScale;
    m_DeltaTime = static_cast<float>(scaled);
    m_Time += scaled;
}

void Clock::SetTimeScale(float scale) {
    assert(scale >= 0.f && "time scale must not be negative; use 0 to pause");
    m_TimeScale = std::max(0.f, scale);
}

void Clock::SetTargetFrameRate(int framesPerSecond) {
    assert(framesPerSecond > 0 && "target frame rate must be positive");
    m_TargetFrameRate = std::max(1, framesPerSecond);
}

}  // namespace Engine
