#pragma once
// A backend is a Platform plus the loop-level duties the application needs from it: events,
// frame pacing, presenting and screenshots. SDL and headless implement it.

#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/LogSink.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace Engine {

struct BackendEvent {
    enum class Kind : uint8_t {
        Pointer,        // a touch or the left mouse button (finger 0)
        BackKey,        // Android back / Escape / gamepad B; `flag` tells press or release
        Navigate,       // arrows, Tab, Enter, the gamepad's d-pad, stick and A: `navigation`
        Focus,          // the app gained (`flag` true) or lost focus
        Pause,          // the app went to the background (`flag` true) or came back
        QuitRequest,    // the window was closed or the system is ending the app
        ScreenResized,  // the screen took a new size (ScreenSize and SafeArea give it)
    };
    Kind kind = Kind::Pointer;
    PointerEvent pointer;
    NavigationKey navigation = NavigationKey::Up;
    bool flag = false;
};

class Backend : public Platform {
public:
    // Next pending event; false when there is none this frame.
    virtual bool PollEvent(BackendEvent& event) = 0;
    // Real seconds since the previous call (the first call returns one frame). The headless
    // backend returns its fixed step; the SDL backend waits to hold the target frame rate
    // unless vsync already does.
    virtual double NextFrameDelta(int targetFrameRate) = 0;
    // Shows the frame just drawn. False when nothing was presented because the frame equals the
    // picture already on screen (the backend then paces the loop itself).
    virtual bool Present() = 0;
    // Writes the last presented frame as a PNG. False, with a message on stderr, when it can't.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Runs `frame(context)` once per display frame until it returns false. The default is a plain
    // loop. A browser cannot block its page in a loop: the web backend hands `frame` to the
    // page's animation frames instead, and this call never returns (closing the tab ends the
    // app, after the focus loss that hiding it delivers).
    using FrameFunction = bool (*)(void* context);
    virtual void RunFrames(FrameFunction frame, void* context) {
        while (frame(context)) {
        }
    }
    // Writes the last frame's draw list for a benchmark's replay. False, with a message on
    // stderr, when the backend keeps none.
    virtual bool SaveDrawList(const std::string& path) {
        Engine::LogError(fmt::format("Cannot write the draw list {}: the {} backend keeps none",
                                     path.c_str(), Name()));
        return false;
    }
    // Asks the screen to take `pixels` (a turned phone, a resized window or browser), with
    // `safeArea` (pixels of the new size, origin top-left; none: the whole screen) as what
    // notches leave free. The change arrives as a ScreenResized event at the start of a later
    // frame, as a real one does. False when this backend's screen cannot change.
    virtual bool ResizeScreen(Vec2 /*pixels*/, std::optional<Rect> /*safeArea*/) { return false; }
    // Human-readable name for logs ("sdl", "headless").
    virtual const char* Name() const = 0;
};

}  // namespace Engine
