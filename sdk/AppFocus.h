#pragma once
// How a stand-in that covers the game with another "activity" (a full-screen ad, a browser
// opened from an ad) takes the app's focus and gives it back. The app sets a sink that forwards
// each change as a backend focus event, so it reaches the game at the start of the next frame
// with the rest of the app's events, exactly where a real focus change arrives. Without a sink
// (a world with no application: tools, small tests) the change is broadcast to the running
// world's components at once. Main thread only.

#include <functional>

namespace Sdk {

using AppFocusSink = std::function<void(bool hasFocus)>;

// Empty restores the direct broadcast.
void SetAppFocusSink(AppFocusSink sink);
void DeliverAppFocus(bool hasFocus);

}  // namespace Sdk
