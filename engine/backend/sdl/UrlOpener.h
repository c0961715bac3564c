#pragma once
// Opening an address with the system's handler (browser, store).

#include <string>

namespace Engine {

// Hands `url` to the system and returns whether it took it. On the Linux desktop this runs
// xdg-open (found on PATH) and reports its exit status; an opener still running after half a
// second is taken to have succeeded, since some start the browser in the foreground and only
// return when it closes. Elsewhere SDL_OpenURL decides. Blocks the caller for at most that
// half second.
bool OpenUrlWithSystem(const std::string& url);

}  // namespace Engine
