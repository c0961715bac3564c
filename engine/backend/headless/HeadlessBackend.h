#pragma once
// The backend for tests, tools and CI: no window, no audio device, a fixed 1/60 s step. Runs as
// fast as the CPU allows unless `realtime` is set. Addresses it is asked to open are recorded.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"

namespace Engine {

class HeadlessBackend : public Backend {
public:
    struct Options {
        Vec2 screenSize{720.f, 1560.f};
        Rect safeArea{0.f, 0.f, 0.f, 0.f};  // empty: the whole screen
        bool realtime = false;
        double fixedStep = 1.0 / 60.0;
        bool openUrlSucceeds = true;
        // Keep a record of each frame's draws (tests read it). A game run headless draws
        // nothing anyone sees, so it turns this off and skips the render pass.
        bool recordDraws = true;
    };

    explicit HeadlessBackend(Options options);
    HeadlessBackend() : HeadlessBackend(Options{}) {}
    ~HeadlessBackend() override;

    // The screen is the render resolution once the game has set one, as on a phone.
    Vec2 ScreenSize() const override { return m_RenderResolution; }
    Rect SafeArea() const override;
    void SetRenderResolution(int width, int height, bool fullScreen) override;
    bool OpenURL(const std::string& url) override;
    void Quit() override { m_QuitRequested = true; }
    bool QuitRequested() const override { return m_QuitRequested; }
    RenderDevice& Renderer() override;
    AudioDevice& Audio() override;

    bool PollEvent(BackendEvent& event) override;
    // Takes effect at the next PollEvent, which reports it.
    bool ResizeScreen(Vec2 pixels, std::optional<Rect> safeArea) override;
    double NextFrameDelta(int targetFrameRate) override;
    bool Present() override { return true; }
    bool SaveScreenshot(const std::string& path) override;
    const char* Name() const override { return "headless"; }

    // Test hooks.
    const std::vector<std::string>& OpenedUrls() const { return m_OpenedUrls; }
    void SetOpenUrlSucceeds(bool succeeds) { m_Options.openUrlSucceeds = succeeds; }
    Vec2 RenderResolution() const { return m_RenderResolution; }

private:
    Options m_Options;
    std::unique_ptr<RenderDevice> m_Renderer;
    std::unique_ptr<AudioDevice> m_Audio;
    std::vector<std::string> m_OpenedUrls;
    Vec2 m_RenderResolution{};
    bool m_RenderResolutionSet = false;  // by the game; else the screen's own size
    struct Resize {
        Vec2 pixels;
        Rect safeArea;
    };
    std::optional<Resize> m_Resize;  // asked for, reported at the next PollEvent
    double m_NextDeadline = 0.0;
    bool m_QuitRequested = false;
};

}  // namespace Engine
