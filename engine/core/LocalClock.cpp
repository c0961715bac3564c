/*
 * Tells the local time from one of two sources and converts it to and from text. Without a start,
 * Now asks the operating system; with one, it adds the whole real seconds the world's clock has
 * gained since SetStart. MakeLocalTime builds the value for both SystemNow and ParseLocalTime, and
 * only the parser checks its fields first.
 */
#include "engine/core/LocalClock.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Clock.h"

namespace Engine {

LocalTime LocalClock::Now() const {
    if (!m_Start)
        return SystemNow();
    // A little tolerance: 180 steps of 1/60 s add up to a hair under 3 s.
    const double elapsed = std::floor(m_Clock->RealTime() - m_RealTimeAtStart + 1e-6);
    // With a start of 10:00:00 set at real time 5.0, a call at 7.9 floors 2.9 to 2 and gives
    // 10:00:02.
    return *m_Start + std::chrono::seconds(static_cast<long long>(elapsed));
}

void LocalClock::SetStart(LocalTime start) {
    m_Start = start;
    m_RealTimeAtStart = m_Clock->RealTime();
}

LocalTime LocalClock::SystemNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0.
    return MakeLocalTime(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                         local.tm_sec);
}

LocalTime MakeLocalTime(int year, unsigned month, unsigned day, int hours, int minutes,
                        int seconds) {
    using namespace std::chrono;
    // Nothing is range-checked here: 24 hours simply carries into the next day's midnight.
    const local_days date{std::chrono::year{year} / std::chrono::month{month} /
                          std::chrono::day{day}};
    return date + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
           std::chrono::seconds{seconds};
}

std::string FormatLocalTime(LocalTime time) {
    using namespace std::chrono;
    // Rounding down, also for times before 1970, keeps time - date at 0 or more and under 24
    // hours.
    const local_days date = floor<days>(time);
    const year_month_day ymd{date};
    const hh_mm_ss clock{time - date};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS, every field its exact width.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' ||
        (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    auto field = [&](size_t at, size_t width, int& out) {
        const char* begin = text.data() + at;
        const char* end = begin + width;
        // Digits are checked by hand because from_chars would accept a minus sign and stop quietly
        // at the first non-digit, reading "1x" as 1.
        for (const char* c = begin; c != end; ++c) {
            if (*c < '0' || *c > '9')
                return false;
        }
        return std::from_chars(begin, end, out).ec == std::errc();
    };
    int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (!field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) || !field(11, 2, hours) ||
        !field(14, 2, minutes) || !field(17, 2, seconds)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // ok() knows month lengths and leap years, so 2023-02-29 is refused before MakeLocalTime sees
    // it.
    if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return MakeLocalTime(year, static_cast<unsigned>(month), static_cast<unsigned>(day), hours,
                         minutes, seconds);
}

}  // namespace Engine
