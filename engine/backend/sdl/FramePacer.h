#pragma once
// Frame timing for a real display. With vsync the present call already waits for the screen, so
// frames are only measured; without it (the software renderer, or a driver that ignores the
// vsync request, as a virtual X server does) each frame waits out the rest of its period. A
// frame that presented nothing (its picture was already on screen) had no vsync wait either, so
// the frame after it waits out the period in every mode. Free
// of SDL and of any clock: the caller passes the time and does the waiting, so the rules can be
// tested without sleeping.

#include <cmath>

namespace Engine {

class FramePacer {
public:
    // Frames measured before deciding whether a claimed vsync really waits.
    static constexpr int kVsyncProbeFrames = 30;
    // A mean frame time below this share of the target period means presenting did not wait
    // for a screen at the target rate (a faster screen's vsync is then paced to the target
    // too). Not a fixed time: SDL's software renderer claims vsync, and its frames take a few
    // milliseconds without waiting for anything.
    static constexpr double kNoVsyncShareOfPeriod = 0.75;

    explicit FramePacer(bool vsync) : m_Pacing(!vsync), m_Probing(vsync) {}

    // Seconds to wait before starting the frame whose turn comes at `now` (seconds, any
    // origin, never decreasing). Zero with vsync or when the frame is already late.
    double WaitBeforeFrame(double now, int targetFrameRate) {
        const bool hold = m_HoldNext;
        m_HoldNext = false;
        if (!m_Pacing || targetFrameRate <= 0) {
            m_HasDeadline = false;
            if (!hold || !m_HasLast || targetFrameRate <= 0)
                return 0.0;
            m_Held = true;
            const double until = m_Last + 1.0 / targetFrameRate;
            return until > now ? until - now : 0.0;
        }
        if (!m_HasDeadline) {
            m_Deadline = now;
            m_HasDeadline = true;
            return 0.0;
        }
        const double period = 1.0 / targetFrameRate;
        m_Deadline += period;
        if (m_Deadline > now)
            return m_Deadline - now;
        // Behind by more than a frame (a stall, a breakpoint): restart the rhythm instead of
        // running a burst of frames to catch up.
        if (now - m_Deadline > period)
            m_Deadline = now;
        return 0.0;
    }

    // Call when the frame starts, after any wait. Returns the seconds since the previous
    // frame started; the first frame gets one period of the target rate.
    double FrameStarted(double now, int targetFrameRate) {
        const double period = 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
        const double delta = m_HasLast ? now - m_Last : period;
        m_Last = now;
        m_HasLast = true;
        const bool held = m_Held;
        m_Held = false;
        if (m_Probing && !held) {  // a held frame's wait was ours, not the screen's
            ++m_ProbedFrames;
            if (m_ProbedFrames > 1)  // the first frame's delta is made up
                m_ProbedSeconds += delta;
            if (m_ProbedFrames == kVsyncProbeFrames + 1) {
                m_Probing = false;
                if (m_ProbedSeconds / kVsyncProbeFrames < kNoVsyncShareOfPeriod * period)
                    m_Pacing = true;
            }
        }
        return delta;
    }

    // Call after a frame that presented nothing.
    void FrameNotPresented() { m_HoldNext = true; }

    // True when frames are held to the target rate by waiting.
    bool Pacing() const { return m_Pacing; }

private:
    double m_Deadline = 0.0;
    double m_Last = 0.0;
    double m_ProbedSeconds = 0.0;
    int m_ProbedFrames = 0;
    bool m_HasDeadline = false;
    bool m_HasLast = false;
    bool m_HoldNext = false;  // the previous frame presented nothing
    bool m_Held = false;      // the frame about to start was held by us
    bool m_Pacing;
    bool m_Probing;
};

}  // namespace Engine
