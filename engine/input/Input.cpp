/*
 * Queues raw pointer, back-key and navigation events and turns them into touches and key edges
 * once per BeginFrame. Pointer events go through ApplyEvent, which updates a finger slot or
 * refuses an event that would hide a phase not yet reported; refused events stay queued for the
 * next frame. Finger slots carry state from frame to frame, while the touch array is rebuilt from
 * them each time. CancelAll only marks the fingers, so a BeginFrame must follow before game code
 * sees the cancellations.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace Engine {

Input::Input() {
    m_Queue.reserve(64);
    m_Deferred.reserve(64);
    m_BackQueue.reserve(8);
    m_NavigationQueue.reserve(8);
}

void Input::PushPointer(const PointerEvent& event) {
    m_Queue.push_back(event);
}

void Input::PushBackKey(bool down) {
    m_BackQueue.push_back(down);
}

void Input::PushNavigation(NavigationKey key) {
    m_NavigationQueue.push_back(key);
}

Input::Finger* Input::FindFinger(int id) {
    for (Finger& finger : m_Fingers) {
        if (finger.id == id)
            return &finger;
    }
    return nullptr;
}

Input::Finger* Input::FreeFinger() {
    for (Finger& finger : m_Fingers) {
        if (finger.id < 0)
            return &finger;
    }
    return nullptr;
}

// False leaves the event for the next frame; true means it was used or can be dropped. Finger ids
// must be zero or more, because a negative id marks a free slot.
bool Input::ApplyEvent(const PointerEvent& event) {
    Finger* finger = FindFinger(event.fingerId);
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            if (finger != nullptr)
                return false;  // still reporting the last contact: next frame
            finger = FreeFinger();
            if (finger == nullptr)
                return true;  // more fingers than a phone tracks: ignored
            *finger = {};
            finger->id = event.fingerId;
            // Both positions start equal, so the first delta covers only moves queued behind the
            // press: down at x 100 and a move to 130 in one frame give Began at 130 with a delta
            // of 30.
            finger->position = finger->lastReported = event.position;
            finger->down = true;
            finger->order = ++m_PressCounter;
            return true;
        case PointerEvent::Kind::Move:
            if (finger == nullptr || !finger->down)
                return true;  // hover: not a touch
            finger->position = event.position;
            return true;
        case PointerEvent::Kind::Up:
        case PointerEvent::Kind::Cancel:
            if (finger == nullptr || !finger->down)
                return true;
            if (!finger->reportedBegan)
                return false;  // let Began be seen first
            finger->position = event.position;
            finger->down = false;
            finger->endPending = true;
            finger->canceled = event.kind == PointerEvent::Kind::Cancel;
            return true;
    }
    return true;
}

void Input::BeginFrame() {
    // Fingers whose end was reported last frame leave now.
    for (Finger& finger : m_Fingers) {
        // This must run before the queue is read, so a new press can reuse the id. Down, Up, Down
        // queued together give Began in the first frame, Ended in the second and Began again in
        // the third.
        if (finger.id >= 0 && !finger.down && !finger.endPending)
            finger.id = -1;
    }

    // Events for a finger after one that must wait are kept in order for the next frame.
    m_Deferred.clear();
    for (const PointerEvent& event : m_Queue) {
        const bool blocked =
            std::any_of(m_Deferred.begin(), m_Deferred.end(),
                        [&](const PointerEvent& e) { return e.fingerId == event.fingerId; });
        if (blocked || !ApplyEvent(event))
            m_Deferred.push_back(event);
    }
    m_Queue.swap(m_Deferred);

    // The oldest finger down is the one a single-touch device reports.
    const Finger* primary = nullptr;
    // A finger that ended this frame still holds its slot and can be primary, so its end is
    // reported before another finger takes over.
    for (const Finger& finger : m_Fingers) {
        if (finger.id < 0)
            continue;
        if (primary == nullptr || finger.order < primary->order)
            primary = &finger;
    }

    m_TouchCount = 0;
    for (Finger& finger : m_Fingers) {
        if (finger.id < 0)
            continue;
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        touch.deltaPosition = finger.position - finger.lastReported;
        if (!finger.reportedBegan) {
            touch.phase = TouchPhase::Began;
            finger.reportedBegan = true;
        } else if (finger.endPending) {
            touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            finger.endPending = false;
        } else if (touch.deltaPosition == Vec2{}) {
            touch.phase = TouchPhase::Stationary;
        } else {
            touch.phase = TouchPhase::Moved;
        }
        finger.lastReported = finger.position;
        // The skip comes after the bookkeeping, so a hidden finger still uses up its end and frees
        // its slot, and its delta does not pile up.
        if (!m_MultiTouch && &finger != primary)
            continue;
        m_Touches[static_cast<size_t>(m_TouchCount++)] = touch;
    }
    std::sort(m_Touches.begin(), m_Touches.begin() + m_TouchCount,
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });

    m_BackPressedThisFrame = m_BackReleasedThisFrame = false;
    // Only changes of the held state count, so a repeated down adds no press. Down, down, up in
    // one frame sets both edges and leaves the key not held.
    for (bool down : m_BackQueue) {
        if (down && !m_BackHeld)
            m_BackPressedThisFrame = true;
        if (!down && m_BackHeld)
            m_BackReleasedThisFrame = true;
        m_BackHeld = down;
    }
    m_BackQueue.clear();

    // With nothing queued, m_Navigation keeps its old value, so callers must test HasNavigation
    // first.
    m_HasNavigation = !m_NavigationQueue.empty();
    if (m_HasNavigation) {
        m_Navigation = m_NavigationQueue.front();
        m_NavigationQueue.erase(m_NavigationQueue.begin());
    }
}

void Input::CancelAll() {
    m_Queue.clear();
    m_NavigationQueue.clear();
    for (Finger& finger : m_Fingers) {
        if (finger.id >= 0 && finger.down) {
            // A press that was never reported needs no cancellation, so its slot is freed at once.
            if (!finger.reportedBegan) {
                finger.id = -1;
                continue;
            }
            finger.down = false;
            finger.endPending = true;
            finger.canceled = true;
        }
    }
}

}  // namespace Engine
