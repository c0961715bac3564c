#include "engine/backend/sdl/WebPage.h"

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <cstdio>

// Once main() has returned, puts the stack pointer back at `keep` (RunFramesInPage says why).
// clang-format off
EM_JS(void, tessel_keep_stack_after_main, (uintptr_t keep), {
    addOnPostRun(() => stackRestore(keep));
});
// clang-format on

namespace Engine {

namespace {

Backend::FrameFunction g_Frame = nullptr;
void* g_Context = nullptr;
std::function<std::string()> g_Automation;
PageResize g_Resize;
std::string g_AutomationAnswer;  // the text the page reads, kept until the next question

void PageFrame() {
    if (!g_Frame(g_Context)) {
        emscripten_cancel_main_loop();
        std::printf("Tessel ended\n");
    }
}

void PushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

}  // namespace

void RunFramesInPage(Backend::FrameFunction frame, void* context) {
    g_Frame = frame;
    g_Context = context;
    // The callers' objects (the application, the store, the game) must outlive this call, yet
    // the page needs main() to return. emscripten_set_main_loop below returns by throwing, which
    // runs no destructor but hands the callers' stack memory back as the exception passes the
    // call wrappers of code built with exceptions. So once main() has returned, and before
    // anything else can run, the stack pointer is put back below those objects for good: every
    // later frame and event callback then uses the stack beneath them.
    tessel_keep_stack_after_main(emscripten_stack_get_current());
    // 0: the page's own frame rate (requestAnimationFrame); true: do not come back here.
    emscripten_set_main_loop(&PageFrame, 0, true);
    __builtin_unreachable();
}

}  // namespace Engine

// Called by index.html on the page's visibilitychange.
extern "C" EMSCRIPTEN_KEEPALIVE void tessel_page_visibility(int visible) {
    if (Engine::g_Frame == nullptr)
        return;
    Engine::PushFocus(visible != 0);
    if (visible == 0)
        Engine::PageFrame();  // the save runs now: no animation frame comes while hidden
}

// The page owns the browser storage (it mounts it, reads it when its tab owns the save, and
// copies the files back only then): it is asked, never bypassed.
// clang-format off
EM_JS(void, tessel_persist_storage, (), {
    if (Module.tesselPersist) Module.tesselPersist();
    else console.error('Tessel: the page gives no Module.tesselPersist: nothing reaches storage');
});
// clang-format on

void Engine::PersistPageStorage() {
    tessel_persist_storage();
}

void Engine::SetPageResize(PageResize handler) {
    g_Resize = std::move(handler);
}

// Called by index.html when the page is turned or resized: the canvas's new size in device
// pixels and its safe area (an empty one: no insets).
extern "C" EMSCRIPTEN_KEEPALIVE void tessel_page_resize(int width, int height, int safeX, int safeY,
                                                        int safeWidth, int safeHeight) {
    if (!Engine::g_Resize || width < 1 || height < 1)
        return;
    std::optional<Engine::Rect> safe;
    if (safeWidth > 0 && safeHeight > 0 &&
        !(safeX == 0 && safeY == 0 && safeWidth == width && safeHeight == height))
        safe = Engine::Rect{static_cast<float>(safeX), static_cast<float>(safeY),
                            static_cast<float>(safeWidth), static_cast<float>(safeHeight)};
    Engine::g_Resize({static_cast<float>(width), static_cast<float>(height)}, safe);
}

void Engine::SetPageAutomation(std::function<std::string()> answer) {
    g_Automation = std::move(answer);
}

// Called by the browser test through Module.ccall('tessel_automation', 'string').
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessel_automation() {
    Engine::g_AutomationAnswer = Engine::g_Automation ? Engine::g_Automation() : "{}";
    return Engine::g_AutomationAnswer.c_str();
}

#else

void Engine::SetPageAutomation(std::function<std::string()>) {}

#endif  // __EMSCRIPTEN__
