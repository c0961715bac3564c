/*
 * Drives the world one frame at a time until a quit request or the frame limit stops it. RunFrame
 * gathers events, begins the world's frame, announces focus, pause and size changes, updates,
 * renders, presents and records timings. Run hands that function to the backend, then takes the
 * optional screenshot and shuts down. Shutdown's announcements go out once, whether Run, the
 * destructor or another caller gets there first.
 */
#include "engine/app/Application.h"

#include <cstdio>

namespace Engine {

Application::Application(Backend& backend, Options options)
    : m_Backend(&backend),
      m_Options(std::move(options)),
      m_World(std::make_unique<World>(&backend, m_Options.seed)) {
    m_World->GetClock().SetTimeScale(m_Options.timeScale);
    m_Injected.reserve(64);
    m_Pending.reserve(8);
}

Application::~Application() {
    Shutdown();
}

void Application::DeliverEvent(const BackendEvent& event) {
    switch (event.kind) {
        case BackendEvent::Kind::Pointer:
            m_World->GetInput().PushPointer(event.pointer);
            break;
        case BackendEvent::Kind::BackKey:
            m_World->GetInput().PushBackKey(event.flag);
            break;
        case BackendEvent::Kind::Navigate:
            m_World->GetInput().PushNavigation(event.navigation);
            break;
        case BackendEvent::Kind::Focus:
        case BackendEvent::Kind::Pause:
        case BackendEvent::Kind::ScreenResized:
            // Held until BeginFrame has run, so the world hears of these changes inside the new
            // frame; input events are passed on at once.
            m_Pending.push_back(event);
            break;
        case BackendEvent::Kind::QuitRequest:
            // Only sets the flag: a frame in progress still runs to its end before RunFrame
            // returns false.
            m_StopRequested = true;
            break;
    }
}

bool Application::RunFrame() {
    if (m_StopRequested || m_Backend->QuitRequested())
        return false;
    const double delta = m_Backend->NextFrameDelta(m_World->GetClock().TargetFrameRate());
    // Taken after NextFrameDelta, so time spent in that call is not counted as the frame's work.
    const auto started = std::chrono::steady_clock::now();

    BackendEvent event;
    while (m_Backend->PollEvent(event))
        DeliverEvent(event);
    for (const BackendEvent& injected : m_Injected)
        DeliverEvent(injected);
    m_Injected.clear();

    m_World->BeginFrame(delta);
    for (const BackendEvent& change : m_Pending) {
        // Comparing with the current state drops repeats, while a loss and a return of focus
        // within one frame are both announced, in order.
        if (change.kind == BackendEvent::Kind::Focus && change.flag != m_HasFocus) {
            m_HasFocus = change.flag;
            if (!m_HasFocus)
                m_World->GetInput().CancelAll();
            m_World->BroadcastFocus(m_HasFocus);
        } else if (change.kind == BackendEvent::Kind::Pause && change.flag != m_Paused) {
            m_Paused = change.flag;
            m_World->BroadcastPause(m_Paused);
        } else if (change.kind == BackendEvent::Kind::ScreenResized) {
            m_World->BroadcastScreenResized();
        }
    }
    m_Pending.clear();
    // The automation driver (a script, the bot) is no part of the game's frame: its time is
    // left out of the frame's figures.
    double driverMicroseconds = 0.0;
    if (m_BeforeFrame) {
        const auto driving = std::chrono::steady_clock::now();
        m_BeforeFrame(*this);
        driverMicroseconds =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - driving)
                .count();
    }

    m_World->Update();
    m_Renderer.Render(*m_World, m_Backend->Renderer());
    const auto presenting = std::chrono::steady_clock::now();
    const bool presented = m_Backend->Present();
    const auto presentDone = std::chrono::steady_clock::now();
    if (presented && !m_FirstPresent)
        m_FirstPresent = presentDone;
    m_World->EndFrame();

    const auto finished = std::chrono::steady_clock::now();
    using Micro = std::chrono::duration<double, std::micro>;
    const double present = Micro(presentDone - presenting).count();
    // Of 10 ms measured, with 3 ms in Present and 2 ms in the driver, 5 ms is recorded as the
    // frame's work.
    m_Stats.Record(Micro(finished - started).count() - present - driverMicroseconds, present,
                   presented, m_World->GetClock().Time());
    ++m_FramesRun;
    m_WallSeconds = std::chrono::duration<double>(finished - m_CreatedAt).count();
    // A negative maxFrames means no limit; with 3, the third call runs its frame in full and
    // returns false.
    if (m_Options.maxFrames >= 0 && static_cast<int64_t>(m_FramesRun) >= m_Options.maxFrames) {
        m_StopRequested = true;
    }
    return !m_StopRequested && !m_Backend->QuitRequested();
}

int Application::Run() {
    m_Backend->RunFrames([](void* self) { return static_cast<Application*>(self)->RunFrame(); },
                         this);
    int code = 0;
    // A failed screenshot becomes exit code 1, yet Shutdown still runs.
    if (!m_Options.screenshotPath.empty() && !ScreenshotNow(m_Options.screenshotPath))
        code = 1;
    Shutdown();
    return code;
}

bool Application::ScreenshotNow(const std::string& path) {
    return m_Backend->SaveScreenshot(path);
}

void Application::Shutdown() {
    if (m_ShutDown)
        return;
    // Set before the broadcasts, so a handler that calls Shutdown again returns at once instead of
    // repeating them.
    m_ShutDown = true;
    // Focus loss, pause and quit go out in that order, skipping a state already reached: a paused
    // application without focus gets only the quit.
    if (m_HasFocus) {
        m_HasFocus = false;
        m_World->BroadcastFocus(false);
    }
    if (!m_Paused) {
        m_Paused = true;
        m_World->BroadcastPause(true);
    }
    m_World->BroadcastQuit();
}

}  // namespace Engine
