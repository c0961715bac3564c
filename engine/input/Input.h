#pragma once
// Per-frame touch state, built from raw pointer events the way a phone reports touches: each
// finger has an id, a screen position (pixels, y down) and a phase. The backend and the
// automation driver both feed raw events here; game code only reads touches.
//
// One transition per finger per frame: a press and a release that arrive in the same frame are
// reported as Began in this frame and Ended in the next, so no tap is ever lost.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin top-left
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Keyboard and gamepad moves of the UI selection (arrows or the d-pad, Tab and Shift+Tab) and
// the press of the selected control (Enter, the gamepad's A). The cancel action is the back key.
enum class NavigationKey : uint8_t { Up, Down, Left, Right, Next, Previous, Submit };

struct PointerEvent {
    enum class Kind : uint8_t { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vec2 position;
};

class Input {
public:
    static constexpr int kMaxTouches = 10;

    Input();

    // Raw input, in arrival order. Call between frames (from event polling).
    void PushPointer(const PointerEvent& event);
    void PushBackKey(bool down);
    void PushNavigation(NavigationKey key);

    // Turns the queued events into this frame's touches and key edges. Called by the world at
    // the top of every frame.
    void BeginFrame();

    int TouchCount() const { return m_TouchCount; }
    const Touch& GetTouch(int index) const { return m_Touches[static_cast<size_t>(index)]; }

    // With multi-touch off only the first finger down is reported until it lifts.
    bool MultiTouchEnabled() const { return m_MultiTouch; }
    void SetMultiTouchEnabled(bool enabled) { m_MultiTouch = enabled; }

    bool BackKeyDown() const { return m_BackPressedThisFrame; }  // pressed this frame
    bool BackKeyUp() const { return m_BackReleasedThisFrame; }   // released this frame
    bool BackKeyHeld() const { return m_BackHeld; }

    // The navigation key pressed this frame, if any. One press is reported per frame, in the
    // order they arrived, so quick presses are never merged or lost.
    bool HasNavigation() const { return m_HasNavigation; }
    NavigationKey Navigation() const { return m_Navigation; }

    // Drops every touch and queued event (e.g. when the app loses focus).
    void CancelAll();

private:
    struct Finger {
        int id = -1;  // -1: slot free
        Vec2 position;
        Vec2 lastReported;
        bool down = false;
        bool reportedBegan = false;
        bool endPending = false;  // released or cancelled, to be reported
        bool canceled = false;
        uint64_t order = 0;  // press order, for the multi-touch switch
    };

    Finger* FindFinger(int id);
    Finger* FreeFinger();
    bool ApplyEvent(const PointerEvent& event);  // false: defer to the next frame

    std::array<Finger, kMaxTouches> m_Fingers{};
    std::array<Touch, kMaxTouches> m_Touches{};
    int m_TouchCount = 0;
    std::vector<PointerEvent> m_Queue;
    std::vector<PointerEvent> m_Deferred;
    std::vector<bool> m_BackQueue;
    std::vector<NavigationKey> m_NavigationQueue;
    uint64_t m_PressCounter = 0;
    bool m_MultiTouch = true;
    bool m_BackHeld = false;
    bool m_BackPressedThisFrame = false;
    bool m_BackReleasedThisFrame = false;
    bool m_HasNavigation = false;
    NavigationKey m_Navigation = NavigationKey::Up;
};

}  // namespace Engine
