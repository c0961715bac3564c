#pragma once
// The two documents behind the reminder notifications, as kept in the preferences store (and
// shipped as the text resources "notification_contents" and "notification_times"):
//
//   {"contents": [{"id": 1, "title": "...", "message": "...", "small_icon": "icon_0"}, ...]}
//   {"times": [{"day": 1, "time": "11:00:00"}, ...]}     day: days after today; time of day
//
// Stored and remote values are data: they are read, never run. A document that is not JSON or
// not of this shape is treated as absent (nothing is read from it) with a warning. Inside an
// element a missing field reads as 0 or the empty text; a field of the wrong kind is treated as
// missing, with a warning. An element that is not an object is skipped with a warning.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel {

struct NotificationContent {
    int id = 0;          // for the log only
    std::string iconId;  // name of the small-icon resource
    std::string title;
    std::string message;
    bool operator==(const NotificationContent&) const = default;
};

struct NotificationTime {
    int day = 0;                  // days from today, 0 = today
    std::chrono::seconds time{};  // time of day
    bool operator==(const NotificationTime&) const = default;
};

// A day further out than this (or before -kMaxDay) is refused: the date would be meaningless.
inline constexpr int kMaxNotificationDay = 36500;

// Appends the document's contents to `out`, in document order. False (with a warning) when the
// document cannot be read at all: not a JSON object, or no "contents" array. An empty array is a
// readable document that asks for no reminders. Given `problems`, every problem (a warning, and
// for the times a time that does not read) goes there instead of the log, so a text can be
// checked before it is kept.
bool ReadNotificationContents(std::string_view text, std::vector<NotificationContent>& out,
                              std::vector<std::string>* problems = nullptr);

// Appends the document's times to `out`, in document order. A time that does not read as a time
// of day is logged as a parse error and replaced by `fallback`. False (with a warning) when the
// document cannot be read at all: not a JSON object, or no "times" array.
bool ReadNotificationTimes(std::string_view text, std::chrono::seconds fallback,
                           std::vector<NotificationTime>& out,
                           std::vector<std::string>* problems = nullptr);

// "11:00:00" or "11:00" (hours 0-23, minutes and seconds 0-59) as seconds after midnight; for
// anything else nullopt, with the reason in `error`.
std::optional<std::chrono::seconds> ParseTimeOfDay(std::string_view text, std::string& error);

}  // namespace Tessel
