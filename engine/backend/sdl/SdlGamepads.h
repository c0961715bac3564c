#pragma once
// Game controllers through SDL's game controller API: opens each pad as it is plugged in and
// maps its d-pad and left stick to navigation keys, A to submit and B to the back key (as
// Android does). Other buttons and axes mean nothing to the game.

#include <SDL.h>

#include <vector>

#include "engine/platform/Backend.h"

namespace Engine {

class SdlGamepads {
public:
    SdlGamepads() = default;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    ~SdlGamepads();

    // Starts SDL's game controller subsystem; without it no pad is ever reported. Call after
    // SDL_Init. False (and pads stay silent) when the platform has none.
    static bool InitSubsystem();

    // True and fills `out` when `event` is a controller event the game reacts to. Device
    // events open and close pads and never map.
    bool Map(const SDL_Event& event, BackendEvent& out);

    // The stick must pass this far (of 32767) to count as a push, and come back inside the
    // lower mark before it can push again.
    static constexpr int kStickPush = 16000;
    static constexpr int kStickRelease = 8000;

private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
        bool stickX = false;  // the stick is out on that axis: one push until it returns
        bool stickY = false;
    };
    Pad* Find(SDL_JoystickID id);
    bool MapStick(const SDL_ControllerAxisEvent& axis, BackendEvent& out);

    std::vector<Pad> m_Pads;
};

}  // namespace Engine
