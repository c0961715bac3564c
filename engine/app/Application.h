#pragma once
// The main loop. One frame:
//   1. backend and injected events: pointer and back-key events feed Input; focus, pause and
//      screen-size changes are collected
//   2. World::BeginFrame (clock, touches), then the collected focus/pause/screen hooks
//   3. before-frame hook (the automation driver acts here; its time is not the frame's)
//   4. World::Update: Start, Update, routines, tweens, LateUpdate
//   5. render and present (frame statistics time the work up to the present call apart from
//      the present call, which holds the vsync wait)
//   6. World::EndFrame: end-of-frame routines, destruction, scene load
// When the app ends (window closed, Platform::Quit, frame limit, script end) components get
// focus lost, pause and quit, in that order, as a phone does when it sends an app away and
// kills it, so the game saves.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/FrameStats.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

class Application {
public:
    struct Options {
        uint64_t seed = 1;
        int64_t maxFrames = -1;      // -1: until quit
        std::string screenshotPath;  // written after the last frame when set
        float timeScale = 1.f;
    };
    using FrameHook = std::function<void(Application&)>;

    // The backend must outlive the application.
    Application(Backend& backend, Options options);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    World& GetWorld() { return *m_World; }
    Backend& GetBackend() { return *m_Backend; }
    // Frame figures; the before-frame hook's time is in none of them.
    const FrameStats& Stats() const { return m_Stats; }
    // The figures start again with the frame that is running (FrameStats::Restart).
    void RestartStats() { m_Stats.Restart(); }
    uint64_t FramesRun() const { return m_FramesRun; }
    // Real seconds from construction to the end of the last frame run.
    double WallSeconds() const { return m_WallSeconds; }
    // When the first frame that showed a picture returned from presenting; empty before.
    std::optional<std::chrono::steady_clock::time_point> FirstPresent() const {
        return m_FirstPresent;
    }

    // Delivered at the start of the next frame exactly as if the backend had reported it.
    void Inject(const BackendEvent& event) { m_Injected.push_back(event); }
    void SetBeforeFrame(FrameHook hook) { m_BeforeFrame = std::move(hook); }

    // Runs one frame; false once the app has been asked to stop.
    bool RunFrame();
    // Runs frames until the app stops, then shuts down (focus lost, pause, quit) and writes the
    // screenshot if asked. Returns the process exit code. In a browser the page drives the
    // frames and this never returns (see Backend::RunFrames).
    int Run();
    // Ends the loop after the current frame, as closing the window does.
    void RequestStop() { m_StopRequested = true; }
    // Delivers focus lost, pause and quit once. Safe to call twice.
    void Shutdown();
    bool ScreenshotNow(const std::string& path);

private:
    void DeliverEvent(const BackendEvent& event);

    Backend* m_Backend;
    Options m_Options;
    std::unique_ptr<World> m_World;
    RenderSystem m_Renderer;
    FrameStats m_Stats;
    FrameHook m_BeforeFrame;
    std::vector<BackendEvent> m_Injected;
    std::vector<BackendEvent> m_Pending;  // focus/pause/screen changes, delivered after BeginFrame
    uint64_t m_FramesRun = 0;
    std::chrono::steady_clock::time_point m_CreatedAt = std::chrono::steady_clock::now();
    double m_WallSeconds = 0.0;
    std::optional<std::chrono::steady_clock::time_point> m_FirstPresent;
    bool m_HasFocus = true;
    bool m_Paused = false;
    bool m_StopRequested = false;
    bool m_ShutDown = false;
};

}  // namespace Engine
