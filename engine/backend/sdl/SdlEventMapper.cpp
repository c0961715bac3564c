/*
 * Turns one SDL event into at most one BackendEvent. Map picks by event type: mouse and finger
 * positions go through m_Space and then m_Tracker, whose answer decides whether a pointer event
 * comes out, while keys and window events have their own helpers and controller events go to
 * m_Gamepads. A false result can still mean that an event changed state here, such as a controller
 * being opened. The tracker and the pads carry state between calls, so events must be passed in
 * the order SDL gave them.
 */
#include "engine/backend/sdl/SdlEventMapper.h"

namespace Engine {

// PointerTracker has its own copies of these ids, so a mismatch with SDL has to stop the build.
static_assert(PointerTracker::kTouchMouseId == SDL_TOUCH_MOUSEID,
              "PointerTracker must drop the mouse events SDL makes from touches");
static_assert(PointerTracker::kMouseTouchId == SDL_MOUSE_TOUCHID,
              "PointerTracker must drop the touch events SDL makes from the mouse");

namespace {

BackendEvent Flag(BackendEvent::Kind kind, bool flag) {
    BackendEvent event;
    event.kind = kind;
    event.flag = flag;
    return event;
}

}  // namespace

// Takes the tracker's answer as `mapped`. On false `out` keeps what it held; on true it is reset
// first, so nothing remains from an event mapped earlier into the same object.
bool SdlEventMapper::Pointer(bool mapped, const PointerEvent& pointer, BackendEvent& out) {
    if (!mapped)
        return false;
    out = {};
    out.kind = BackendEvent::Kind::Pointer;
    out.pointer = pointer;
    return true;
}

bool SdlEventMapper::Map(const SDL_Event& event, BackendEvent& out) {
    PointerEvent pointer;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Other buttons are passed on too; the tracker is told whether this is the left one.
            const SDL_MouseButtonEvent& button = event.button;
            const Vec2 at = m_Space.FromWindowPoint(
                {static_cast<float>(button.x), static_cast<float>(button.y)});
            return Pointer(m_Tracker.MouseButton(button.which, button.button == SDL_BUTTON_LEFT,
                                                 event.type == SDL_MOUSEBUTTONDOWN, at, pointer),
                           pointer, out);
        }
        case SDL_MOUSEMOTION: {
            const Vec2 at = m_Space.FromWindowPoint(
                {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            return Pointer(m_Tracker.MouseMotion(event.motion.which, at, pointer), pointer, out);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& finger = event.tfinger;
            // SDL gives finger positions as fractions of the window, 0 to 1, not in window units
            // as for the mouse, so they need the other conversion.
            const Vec2 at = m_Space.FromNormalized({finger.x, finger.y});
            bool mapped = false;
            if (event.type == SDL_FINGERDOWN)
                mapped = m_Tracker.FingerDown(finger.touchId, finger.fingerId, at, pointer);
            else if (event.type == SDL_FINGERMOTION)
                mapped = m_Tracker.FingerMotion(finger.touchId, finger.fingerId, at, pointer);
            else
                mapped = m_Tracker.FingerUp(finger.touchId, finger.fingerId, at, pointer);
            return Pointer(mapped, pointer, out);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return MapKey(event.key, out);
        case SDL_WINDOWEVENT:
            return MapWindowEvent(event.window, out);
        // Added and removed never yield an event, but they must reach the pads, which open and
        // close controllers on them.
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            return m_Gamepads.Map(event, out);
        case SDL_APP_WILLENTERBACKGROUND:
            out = Flag(BackendEvent::Kind::Pause, true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            out = Flag(BackendEvent::Kind::Pause, false);
            return true;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out = Flag(BackendEvent::Kind::QuitRequest, true);
            return true;
        default:
            return false;
    }
}

// Works on scancodes, the key's place on the keyboard, so the layout does not matter. The back key
// reports press and release; a held one yields a single press because its repeats are dropped.
bool SdlEventMapper::MapKey(const SDL_KeyboardEvent& event, BackendEvent& out) {
    const SDL_Scancode code = event.keysym.scancode;
    if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
        if (event.repeat != 0)
            return false;
        out = Flag(BackendEvent::Kind::BackKey, event.type == SDL_KEYDOWN);
        return true;
    }
    // Navigation acts on the press; a held arrow or Tab repeats at the keyboard's rate.
    if (event.type != SDL_KEYDOWN)
        return false;
    NavigationKey key = NavigationKey::Up;
    switch (code) {
        case SDL_SCANCODE_UP:
            key = NavigationKey::Up;
            break;
        case SDL_SCANCODE_DOWN:
            key = NavigationKey::Down;
            break;
        case SDL_SCANCODE_LEFT:
            key = NavigationKey::Left;
            break;
        case SDL_SCANCODE_RIGHT:
            key = NavigationKey::Right;
            break;
        case SDL_SCANCODE_TAB:
            // KMOD_SHIFT covers both Shift keys.
            key = (event.keysym.mod & KMOD_SHIFT) != 0 ? NavigationKey::Previous
                                                       : NavigationKey::Next;
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            // Unlike the arrows and Tab, a held Enter submits once.
            if (event.repeat != 0)
                return false;
            key = NavigationKey::Submit;
            break;
        default:
            return false;
    }
    out = {};
    out.kind = BackendEvent::Kind::Navigate;
    out.navigation = key;
    return true;
}

bool SdlEventMapper::MapWindowEvent(const SDL_WindowEvent& event, BackendEvent& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out = Flag(BackendEvent::Kind::Focus, true);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The application cancels every touch on focus loss; a release arriving later
            // belongs to no touch.
            m_Tracker.Reset();
            out = Flag(BackendEvent::Kind::Focus, false);
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            out = Flag(BackendEvent::Kind::Pause, true);
            return true;
        // SDL also sends this when a maximised window returns to its normal size, so a false Pause
        // can come with no true one before it.
        case SDL_WINDOWEVENT_RESTORED:
            out = Flag(BackendEvent::Kind::Pause, false);
            return true;
        default:
            return false;
    }
}

}  // namespace Engine
