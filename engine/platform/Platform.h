#pragma once
// What the game asks of the device it runs on. Each backend (SDL, headless) implements it; game
// code reaches it through World::GetPlatform() and never sees SDL.

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

class RenderDevice;
class AudioDevice;

class Platform {
public:
    virtual ~Platform() = default;

    // Size of the drawable screen in pixels, and the part of it not covered by a notch or bars
    // (pixels, origin top-left).
    virtual Vec2 ScreenSize() const = 0;
    virtual Rect SafeArea() const = 0;
    // Asks the platform to render at this resolution (the window or screen may differ; the
    // backend scales). Width and height in pixels. When the screen later changes shape, the
    // render resolution keeps its width and takes the new shape's height (width divided by the
    // new width / height, truncated), as a game that renders at a fixed width asks at start.
    virtual void SetRenderResolution(int width, int height, bool fullScreen) = 0;

    // Opens an address in the system browser or store. Returns false when nothing could open
    // it; the caller logs and carries on.
    virtual bool OpenURL(const std::string& url) = 0;
    // Makes the files written so far outlive the app. On a phone or a desktop a written file is
    // already durable and this does nothing; a browser keeps files in memory until this copies
    // them to its own storage. Call it after a commit that must survive a closed tab.
    virtual void PersistStorage() {}
    // Ends the application after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;

    virtual RenderDevice& Renderer() = 0;
    virtual AudioDevice& Audio() = 0;
};

}  // namespace Engine
