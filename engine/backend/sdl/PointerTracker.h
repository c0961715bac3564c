#pragma once
// Turns the desktop's two pointer sources into the phone-style fingers Input expects: the left
// mouse button is finger 0 (down, moves while held, up) and each touch-screen contact gets the
// lowest free finger id from 1 up. SDL can echo one source as the other; those echoes carry
// reserved device ids and are dropped here, so a tap never counts twice. Free of SDL so that it
// can be tested without a window; positions are already in game-frame pixels.

#include <array>
#include <cstdint>

#include "engine/input/Input.h"

namespace Engine {

class PointerTracker {
public:
    // Device ids SDL gives to echoed events: a mouse event made from a touch, a touch made
    // from the mouse. The SDL mapper checks they equal SDL_TOUCH_MOUSEID / SDL_MOUSE_TOUCHID.
    static constexpr uint32_t kTouchMouseId = 0xFFFFFFFFu;
    static constexpr int64_t kMouseTouchId = -1;
    static constexpr int kMouseFinger = 0;
    // Touch contacts tracked at once besides the mouse; more are ignored until one lifts.
    static constexpr int kMaxContacts = Input::kMaxTouches - 1;

    // Each returns true and fills `out` when the event is a pointer event for Input; false when
    // it is to be ignored (another button, an echo, a hover, an unknown contact).
    bool MouseButton(uint32_t mouseId, bool leftButton, bool down, Vec2 position,
                     PointerEvent& out) {
        if (mouseId == kTouchMouseId || !leftButton || down == m_MouseHeld)
            return false;
        m_MouseHeld = down;
        out = {down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, kMouseFinger, position};
        return true;
    }

    bool MouseMotion(uint32_t mouseId, Vec2 position, PointerEvent& out) {
        if (mouseId == kTouchMouseId || !m_MouseHeld)
            return false;
        out = {PointerEvent::Kind::Move, kMouseFinger, position};
        return true;
    }

    bool FingerDown(int64_t touchId, int64_t fingerId, Vec2 position, PointerEvent& out) {
        if (touchId == kMouseTouchId || Find(touchId, fingerId) >= 0)
            return false;
        for (size_t slot = 0; slot < m_Contacts.size(); ++slot) {
            if (!m_Contacts[slot].used) {
                m_Contacts[slot] = {true, touchId, fingerId};
                out = {PointerEvent::Kind::Down, static_cast<int>(slot) + 1, position};
                return true;
            }
        }
        return false;
    }

    bool FingerMotion(int64_t touchId, int64_t fingerId, Vec2 position, PointerEvent& out) {
        const int slot = Find(touchId, fingerId);
        if (slot < 0)
            return false;
        out = {PointerEvent::Kind::Move, slot + 1, position};
        return true;
    }

    bool FingerUp(int64_t touchId, int64_t fingerId, Vec2 position, PointerEvent& out) {
        const int slot = Find(touchId, fingerId);
        if (slot < 0)
            return false;
        m_Contacts[static_cast<size_t>(slot)].used = false;
        out = {PointerEvent::Kind::Up, slot + 1, position};
        return true;
    }

    // Forgets every held pointer without reporting it: Input drops its touches itself when the
    // app loses focus, and a release that arrives later must not be reported.
    void Reset() {
        m_MouseHeld = false;
        m_Contacts.fill({});
    }

    bool MouseHeld() const { return m_MouseHeld; }

private:
    struct Contact {
        bool used = false;
        int64_t touchId = 0;
        int64_t fingerId = 0;
    };

    int Find(int64_t touchId, int64_t fingerId) const {
        if (touchId == kMouseTouchId)
            return -1;
        for (size_t slot = 0; slot < m_Contacts.size(); ++slot) {
            const Contact& contact = m_Contacts[slot];
            if (contact.used && contact.touchId == touchId && contact.fingerId == fingerId)
                return static_cast<int>(slot);
        }
        return -1;
    }

    std::array<Contact, kMaxContacts> m_Contacts{};
    bool m_MouseHeld = false;
};

}  // namespace Engine
