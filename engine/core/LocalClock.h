#pragma once
// The device's calendar: the local date and time, to the second, for what the game schedules by
// the calendar (reminders) and the times outside services report. The game never reads the
// operating system's clock itself: it asks the world's LocalClock. By default that is the
// system's local time; a test, or a designer previewing a day, sets a start instead, and the
// time then moves on with the world's real clock, so a fixed-step run sees the same times on
// every machine.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Clock;

// A local date and time (no time zone attached), to the second.
using LocalTime = std::chrono::local_seconds;

class LocalClock {
public:
    // `clock` is the world's clock; it must outlive this object.
    explicit LocalClock(const Clock& clock) : m_Clock(&clock) {}

    LocalTime Now() const;
    // From now on Now() is `start` plus the real seconds the clock advances after this call.
    void SetStart(LocalTime start);
    // Back to the system's local time.
    void UseSystemTime() { m_Start.reset(); }
    bool IsSystemTime() const { return !m_Start.has_value(); }

    // The operating system's local date and time now.
    static LocalTime SystemNow();

private:
    const Clock* m_Clock;
    std::optional<LocalTime> m_Start;
    double m_RealTimeAtStart = 0.0;
};

// "2026-05-05 10:00:00": how the game writes a local time in logs, files and support output.
std::string FormatLocalTime(LocalTime time);
// Reads FormatLocalTime's form back ("YYYY-MM-DD HH:MM:SS", or "YYYY-MM-DDTHH:MM:SS"); nullopt
// for anything else, a day that does not exist (30 February) or a field out of range.
std::optional<LocalTime> ParseLocalTime(std::string_view text);
// The local time of the given date at the given time of day.
LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hours = 0, int minutes = 0,
                        int seconds = 0);

}  // namespace Engine
