#pragma once
// Translates SDL events into the backend's events: pointers (through PointerTracker, in
// game-frame pixels), the back key, keyboard navigation (arrows, Tab / Shift+Tab, Enter),
// game controllers (SdlGamepads), focus, pause and quit requests. Window resizes are not
// mapped; the window owner handles them before asking here.

#include <SDL.h>

#include "engine/backend/sdl/PointerTracker.h"
#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/backend/sdl/WindowLayout.h"
#include "engine/platform/Backend.h"

namespace Engine {

class SdlEventMapper {
public:
    // The mapper reads positions through `space`; the owner keeps it current (window size,
    // drawable size, render resolution) before each Map call.
    void SetPointerSpace(const PointerSpace& space) { m_Space = space; }
    const PointerSpace& Space() const { return m_Space; }

    // True and fills `out` when `event` means something to the application.
    bool Map(const SDL_Event& event, BackendEvent& out);

private:
    bool MapWindowEvent(const SDL_WindowEvent& event, BackendEvent& out);
    bool MapKey(const SDL_KeyboardEvent& event, BackendEvent& out);
    bool Pointer(bool mapped, const PointerEvent& pointer, BackendEvent& out);

    PointerSpace m_Space;
    PointerTracker m_Tracker;
    SdlGamepads m_Gamepads;
};

}  // namespace Engine
