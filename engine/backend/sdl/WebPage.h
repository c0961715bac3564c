#pragma once
// The browser page around the web build: its animation frames drive the loop, its storage holds
// the saved files, and its visibility is the app's focus. Only the web build compiles the bodies
// (under __EMSCRIPTEN__); elsewhere only SetPageAutomation is called, and does nothing.

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Backend.h"

namespace Engine {

// Hands `frame` to the page's animation frames; never returns. When the page hides, a focus
// loss is queued and one frame runs at once, so the game saves before the tab can be closed
// (a hidden tab gets no animation frames).
[[noreturn]] void RunFramesInPage(Backend::FrameFunction frame, void* context);

// Asks the page to copy the in-memory files under the data folder to the browser's storage
// (Module.tesselPersist). The page folds calls that come while a copy runs into one more copy,
// and copies nothing from a tab that does not own the save.
void PersistPageStorage();

// What answers the page's tessel_automation() (a text, JSON by convention), for the browser
// end-to-end test; empty withdraws it. Outside a browser it is kept and never asked.
void SetPageAutomation(std::function<std::string()> answer);

// Who hears the page's new layout (the canvas's pixels and the part notches leave free, in
// those pixels, origin top-left) when it is turned or resized: index.html calls
// tessel_page_resize. Null withdraws it. Web build only.
using PageResize = std::function<void(Vec2 pixels, std::optional<Rect> safeArea)>;
void SetPageResize(PageResize handler);

}  // namespace Engine
