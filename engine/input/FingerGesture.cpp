/*
 * Appends one finger's pointer events to a list in call order; MoveTo also updates the current
 * spot, from which later steps continue.
 */
#include "engine/input/FingerGesture.h"

#include <algorithm>

namespace Engine {

FingerGesture& FingerGesture::Down() {
    m_Events.push_back({PointerEvent::Kind::Down, m_Finger, m_At});
    return *this;
}

FingerGesture& FingerGesture::MoveTo(Vec2 to, int frames) {
    frames = std::max(frames, 1);
    const Vec2 from = m_At;
    for (int i = 1; i <= frames; ++i) {
        // Steps count from 1, so the start is not sent again and the last step has t = 1: x from 0
        // to 80 in 8 frames gives 10, 20 and so on up to 80.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        m_Events.push_back({PointerEvent::Kind::Move, m_Finger, Lerp(from, to, t)});
    }
    m_At = to;
    return *this;
}

FingerGesture& FingerGesture::Settle(int frames) {
    const Vec2 jitter{0.5f, 0.f};
    for (int i = 0; i < frames; ++i) {
        m_Events.push_back({PointerEvent::Kind::Move, m_Finger, i % 2 == 0 ? m_At + jitter : m_At});
    }
    return *this;
}

FingerGesture& FingerGesture::Up() {
    m_Events.push_back({PointerEvent::Kind::Up, m_Finger, m_At});
    return *this;
}

}  // namespace Engine
