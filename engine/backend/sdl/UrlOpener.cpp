#include "engine/backend/sdl/UrlOpener.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#else
#include <SDL.h>
#endif

namespace Engine {

#if defined(__linux__) && !defined(__ANDROID__)

namespace {

constexpr int kPollMicroseconds = 10'000;
constexpr int kPolls = 50;  // half a second
constexpr int kCannotRun = 127;

// Runs in the forked child: starts xdg-open in a grandchild and exits with its status, or with
// success if it is still running when the wait ends. Leaving then orphans the grandchild to
// init, so no zombie is left behind. Only calls that are safe after fork in a threaded process.
[[noreturn]] void RunOpener(const char* url) {
    const pid_t opener = fork();
    if (opener < 0)
        _exit(kCannotRun);
    if (opener == 0) {
        execlp("xdg-open", "xdg-open", url, static_cast<char*>(nullptr));
        _exit(kCannotRun);
    }
    for (int poll = 0; poll < kPolls; ++poll) {
        int status = 0;
        const pid_t done = waitpid(opener, &status, WNOHANG);
        if (done == opener)
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : kCannotRun);
        if (done < 0 && errno != EINTR)
            _exit(kCannotRun);
        usleep(kPollMicroseconds);
    }
    _exit(0);
}

}  // namespace

bool OpenUrlWithSystem(const std::string& url) {
    const char* address = url.c_str();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        RunOpener(address);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#else

bool OpenUrlWithSystem(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

#endif

}  // namespace Engine
