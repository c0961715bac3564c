#pragma once
// Game time for one world. The application advances it once per frame with the real time that
// passed (a fixed step on the headless backend, so runs replay exactly); scaled time follows the
// time scale, real time does not.

#include <cstdint>

namespace Engine {

class Clock {
public:
    // Called once at the top of every frame, before any component runs.
    void Advance(double realDeltaSeconds);
    // Called when a scene finishes loading: time since the scene load restarts at zero.
    void MarkSceneLoaded() { m_SceneLoadTime = m_Time; }

    double Time() const { return m_Time; }           // scaled seconds since start
    float DeltaTime() const { return m_DeltaTime; }  // scaled seconds of this frame
    double RealTime() const { return m_RealTime; }   // real seconds since the app started
    float RealDeltaTime() const { return m_RealDeltaTime; }
    double TimeSinceSceneLoad() const { return m_Time - m_SceneLoadTime; }
    uint64_t FrameCount() const { return m_FrameCount; }  // 1 during the first frame

    float TimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale);
    int TargetFrameRate() const { return m_TargetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond);
    // Longest real step a frame may take; a stall (debugger, app in background) is clamped so
    // that no animation jumps more than this.
    static constexpr double kMaxDeltaSeconds = 0.1;

private:
    double m_Time = 0.0;
    double m_RealTime = 0.0;
    double m_SceneLoadTime = 0.0;
    float m_DeltaTime = 0.f;
    float m_RealDeltaTime = 0.f;
    float m_TimeScale = 1.f;
    int m_TargetFrameRate = 60;
    uint64_t m_FrameCount = 0;
};

}  // namespace Engine
