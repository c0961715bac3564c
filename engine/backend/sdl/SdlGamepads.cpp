/*
 * Opens game controllers as SDL announces them and turns their buttons and left stick into back
 * and navigation events. In Map, device events only change m_Pads and return false, buttons are
 * translated without looking up the pad, and stick motion goes to MapStick, which needs the pad's
 * entry to remember whether the stick is already pushed. Each entry owns one open controller,
 * closed on removal or in the destructor. Controller events arrive only while SDL's controller
 * subsystem, which InitSubsystem starts, is running.
 */
#include "engine/backend/sdl/SdlGamepads.h"

#include <algorithm>
#include <cstdlib>

namespace Engine {

namespace {

BackendEvent Navigation(NavigationKey key) {
    BackendEvent event;
    event.kind = BackendEvent::Kind::Navigate;
    event.navigation = key;
    return event;
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    for (Pad& pad : m_Pads)
        SDL_GameControllerClose(pad.controller);
}

bool SdlGamepads::InitSubsystem() {
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The pointer goes into m_Pads, so it is good only until a pad is added or erased.
SdlGamepads::Pad* SdlGamepads::Find(SDL_JoystickID id) {
    for (Pad& pad : m_Pads) {
        if (pad.id == id)
            return &pad;
    }
    return nullptr;
}

bool SdlGamepads::Map(const SDL_Event& event, BackendEvent& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Here `which` is a device index, while in the other controller events it is the
            // instance id, so pads are stored under the id read from the opened controller.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr)
                return false;
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (Find(id) != nullptr) {
                SDL_GameControllerClose(controller);  // already open: SDL counts opens
                return false;
            }
            m_Pads.push_back({id, controller});
            return false;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (Pad* pad = Find(event.cdevice.which)) {
                SDL_GameControllerClose(pad->controller);
                // The pointer's offset becomes an iterator. Closing comes first because erasing
                // moves later pads into this slot.
                m_Pads.erase(m_Pads.begin() + (pad - m_Pads.data()));
            }
            return false;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_B:
                    out = {};
                    out.kind = BackendEvent::Kind::BackKey;
                    out.flag = down;
                    return true;
                case SDL_CONTROLLER_BUTTON_A:
                    out = Navigation(NavigationKey::Submit);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    out = Navigation(NavigationKey::Up);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    out = Navigation(NavigationKey::Down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    out = Navigation(NavigationKey::Left);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    out = Navigation(NavigationKey::Right);
                    break;
                default:
                    return false;
            }
            return down;  // navigation happens on the press
        }
        case SDL_CONTROLLERAXISMOTION:
            return MapStick(event.caxis, out);
        default:
            return false;
    }
}

// Gives one step per push: an axis fires at kStickPush and then stays silent until a reading falls
// below kStickRelease. Each axis has its own flag, so a diagonal push can give two events.
bool SdlGamepads::MapStick(const SDL_ControllerAxisEvent& axis, BackendEvent& out) {
    Pad* pad = Find(axis.which);
    if (pad == nullptr)
        return false;
    bool* held = nullptr;
    NavigationKey negative = NavigationKey::Left;
    NavigationKey positive = NavigationKey::Right;
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        held = &pad->stickX;
    } else if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        held = &pad->stickY;
        negative = NavigationKey::Up;  // SDL's y axis points down
        positive = NavigationKey::Down;
    } else {
        return false;
    }
    const int value = axis.value;
    // The reading that ends a push yields nothing itself; the next step needs a later event.
    if (*held) {
        if (std::abs(value) < kStickRelease)
            *held = false;
        return false;
    }
    if (std::abs(value) < kStickPush)
        return false;
    *held = true;
    out = Navigation(value < 0 ? negative : positive);
    return true;
}

}  // namespace Engine
