/*
 * Stands in for a screen and a clock without opening a window. The options hold the physical
 * screen and m_RenderResolution the size the game sees; the safe area is scaled from one to the
 * other. ResizeScreen only stores a request, and PollEvent applies it and reports it, so sizes
 * change when events are polled. NextFrameDelta returns the same step whether or not it sleeps.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/LogSink.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

HeadlessBackend::HeadlessBackend(Options options)
    : m_Options(options),
      m_Renderer(std::make_unique<NullRenderDevice>(options.screenSize)),
      m_Audio(std::make_unique<NullAudioDevice>()),
      m_RenderResolution(options.screenSize) {
    // This cast and the later ones rely on m_Renderer being created as a NullRenderDevice above
    // and not replaced.
    static_cast<NullRenderDevice&>(*m_Renderer).SetRecording(options.recordDraws);
}

HeadlessBackend::~HeadlessBackend() = default;

Rect HeadlessBackend::SafeArea() const {
    const Rect& safe = m_Options.safeArea;
    if (safe.width <= 0.f || safe.height <= 0.f)
        return {0.f, 0.f, m_RenderResolution.x, m_RenderResolution.y};
    // Given in the screen's pixels; reported in the render resolution's, as ScreenSize is.
    const Vec2 from = m_Options.screenSize;
    if (from.x <= 0.f || from.y <= 0.f)
        return safe;
    // With a 720 x 1560 screen rendered at 360 x 780 both factors are 0.5, so an inset of 100
    // pixels is reported as 50.
    const float sx = m_RenderResolution.x / from.x, sy = m_RenderResolution.y / from.y;
    return {safe.x * sx, safe.y * sy, safe.width * sx, safe.height * sy};
}

void HeadlessBackend::SetRenderResolution(int width, int height, bool /*fullScreen*/) {
    // From now on a resize keeps the game's width instead of taking the new screen's size.
    m_RenderResolutionSet = true;
    m_RenderResolution = {static_cast<float>(width), static_cast<float>(height)};
    static_cast<NullRenderDevice&>(*m_Renderer).SetOutputSize(m_RenderResolution);
}

bool HeadlessBackend::OpenURL(const std::string& url) {
    m_OpenedUrls.push_back(url);
    return m_Options.openUrlSucceeds;
}

RenderDevice& HeadlessBackend::Renderer() {
    return *m_Renderer;
}

AudioDevice& HeadlessBackend::Audio() {
    return *m_Audio;
}

bool HeadlessBackend::ResizeScreen(Vec2 pixels, std::optional<Rect> safeArea) {
    if (pixels.x < 1.f || pixels.y < 1.f)
        return false;
    // A second request before the next poll replaces the first. Without a safe area the empty Rect
    // makes SafeArea report the whole screen, dropping any earlier inset.
    m_Resize = Resize{pixels, safeArea.value_or(Rect{})};
    return true;
}

bool HeadlessBackend::PollEvent(BackendEvent& event) {
    if (!m_Resize)
        return false;
    m_Options.screenSize = m_Resize->pixels;
    m_Options.safeArea = m_Resize->safeArea;
    // Cleared so that one request yields one event and the next poll returns false.
    m_Resize.reset();
    const Vec2 screen = m_Options.screenSize;
    Vec2 render = screen;
    if (m_RenderResolutionSet) {
        // The game's width kept, the new shape's height (as it computes it at start).
        const float width = m_RenderResolution.x;
        // A width of 720 on a 1080 x 1920 screen gives 720 / 0.5625 = 1280; fractions are cut off.
        // ResizeScreen refuses sides below 1, so neither division is by zero.
        render = {width, static_cast<float>(static_cast<int>(width / (screen.x / screen.y)))};
    }
    m_RenderResolution = render;
    static_cast<NullRenderDevice&>(*m_Renderer).SetOutputSize(m_RenderResolution);
    event = {};
    event.kind = BackendEvent::Kind::ScreenResized;
    return true;
}

double HeadlessBackend::NextFrameDelta(int /*targetFrameRate*/) {
    if (m_Options.realtime) {
        // Pace to the fixed step against the steady clock; game time still advances by the
        // fixed step, so a realtime run replays exactly like a fast one.
        using Clock = std::chrono::steady_clock;
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        // Zero means no frame has been paced yet, so the rhythm starts at the first call.
        if (m_NextDeadline == 0.0)
            m_NextDeadline = now;
        // Advances from the previous deadline, not from now, so sleep overruns do not add up.
        // After a stall, frames run without sleeping until the deadline is ahead again.
        m_NextDeadline += m_Options.fixedStep;
        if (m_NextDeadline > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(m_NextDeadline - now));
        }
    }
    return m_Options.fixedStep;
}

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
    Engine::LogError(
        fmt::format("Cannot write screenshot {}: the headless backend draws nothing; run without "
                    "--headless (under Xvfb if there is no display).",
                    path.c_str()));
    return false;
}

}  // namespace Engine
