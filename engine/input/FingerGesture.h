#pragma once
// The pointer events one finger sends for a gesture, one event per frame, built step by step:
//
//   FingerGesture(from).Down().MoveTo(to).Settle().Up()
//
// A drag moves in equal steps over DRAG_MOVE_FRAMES frames, then makes SETTLE_FRAMES sub-pixel
// moves at the end, as a real finger never rests perfectly still: whatever follows the finger a
// frame behind it (a held piece) catches up before the release. The automation scripts and the
// tests send the same gestures, so a test's drag is a player's drag.

#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Engine {

class FingerGesture {
public:
    static constexpr int DRAG_MOVE_FRAMES = 8;
    // Even, so the last settle move ends exactly on the target.
    static constexpr int SETTLE_FRAMES = 4;

    // A gesture of finger `fingerId` that starts at `start` (nothing is sent until a step adds
    // an event).
    explicit FingerGesture(Vec2 start, int fingerId = 0) : m_At(start), m_Finger(fingerId) {}

    // Down, moves to `to`, settle moves, up.
    static FingerGesture Drag(Vec2 from, Vec2 to) {
        return std::move(FingerGesture(from).Down().MoveTo(to).Settle().Up());
    }
    // Down and up on one spot, a frame apart.
    static FingerGesture Tap(Vec2 at) { return std::move(FingerGesture(at).Down().Up()); }

    FingerGesture& Down();
    // A straight line to `to` in `frames` equal steps (at least one).
    FingerGesture& MoveTo(Vec2 to, int frames = DRAG_MOVE_FRAMES);
    // Sub-pixel moves around the current spot, ending on it when `frames` is even.
    FingerGesture& Settle(int frames = SETTLE_FRAMES);
    FingerGesture& Up();

    const std::vector<PointerEvent>& Events() const { return m_Events; }
    // Where the finger is after the last step.
    Vec2 Position() const { return m_At; }

private:
    std::vector<PointerEvent> m_Events;
    Vec2 m_At;
    int m_Finger;
};

}  // namespace Engine
