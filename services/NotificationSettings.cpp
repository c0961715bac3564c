/*
 * Parses the JSON texts of the reminder settings into lists of contents and times, tolerating as
 * much bad input as it can. Both readers parse the root object, find their array in it and walk
 * its elements, reading fields with helpers that put a default in place of a bad value. Only a
 * text without a usable array fails as a whole; a faulty element costs at most itself. Problems go
 * either to the caller's collection or to the log, and the parsed entries are the same in both
 * cases.
 */
#include "services/NotificationSettings.h"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/EchoText.h"
#include "engine/platform/JsonDocument.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

// A reader's problem: logged as a warning, or collected when the caller checks a text before
// keeping it.
void Warn(std::vector<std::string>* problems, std::string message) {
    if (problems != nullptr)
        problems->push_back(std::move(message));
    else
        Logger::w(message);
}

// The array under `key` of the document's root object, or null (with a warning). `error` is the
// parser's reason when there is no root.
const nlohmann::json* FindList(const std::optional<nlohmann::json>& root, const std::string& error,
                               const char* key, const char* what,
                               std::vector<std::string>* problems) {
    if (!root) {
        Warn(problems, fmt::format("Notification {} ignored: {}", what, error));
        return nullptr;
    }
    const auto list = root->find(key);
    if (list == root->end() || !list->is_array()) {
        Warn(problems, fmt::format("Notification {} ignored: \"{}\" must be an array", what, key));
        return nullptr;
    }
    // Points into the document that `root` holds, so the caller has to keep that document alive
    // while it walks the list.
    return &*list;
}

// The field's value, or the reader's default when missing; a field of the wrong kind warns.
int IntField(const nlohmann::json& element, const char* key, const char* what, size_t index,
             std::vector<std::string>* problems) {
    const auto field = element.find(key);
    if (field == element.end())
        return 0;
    // A number written with a fraction, even 1.0, is not an integer to the JSON library and falls
    // through to the warning. So does an integer that does not fit an int: 3000000000 is read as
    // 0.
    if (field->is_number_integer()) {
        const auto value = field->get<int64_t>();
        if (value >= INT32_MIN && value <= INT32_MAX)
            return static_cast<int>(value);
    }
    Warn(problems, fmt::format("Notification {} {}: \"{}\" is {}, not a whole number; read as 0",
                               what, index, key, Engine::EchoText(field->dump())));
    return 0;
}

std::string TextField(const nlohmann::json& element, const char* key, const char* what,
                      size_t index, std::vector<std::string>* problems) {
    const auto field = element.find(key);
    if (field == element.end())
        return {};
    if (field->is_string())
        return field->get<std::string>();
    Warn(problems, fmt::format("Notification {} {}: \"{}\" is {}, not text; read as empty", what,
                               index, key, Engine::EchoText(field->dump())));
    return {};
}

}  // namespace

bool ReadNotificationContents(std::string_view text, std::vector<NotificationContent>& out,
                              std::vector<std::string>* problems) {
    std::string error;
    const std::optional<nlohmann::json> root = Engine::ParseJsonObject(text, &error);
    const nlohmann::json* list = FindList(root, error, "contents", "contents", problems);
    // Returning before anything is appended leaves `out` as it was, so the caller can try another
    // text with the same list.
    if (list == nullptr)
        return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& element = (*list)[i];
        if (!element.is_object()) {
            Warn(problems, fmt::format("Notification content {} skipped: not an object", i));
            // The rest of the list is still read, and the index in the message stays the element's
            // place in the array, not in `out`.
            continue;
        }
        NotificationContent content;
        content.id = IntField(element, "id", "content", i, problems);
        content.iconId = TextField(element, "small_icon", "content", i, problems);
        content.title = TextField(element, "title", "content", i, problems);
        content.message = TextField(element, "message", "content", i, problems);
        // An object is kept even when fields are missing or of the wrong kind; those hold 0 or
        // empty text.
        out.push_back(std::move(content));
    }
    // Success means the array was found, not that it gave entries: a stored empty array counts as
    // usable, so the notification controller does not fall back to its resource.
    return true;
}

bool ReadNotificationTimes(std::string_view text, std::chrono::seconds fallback,
                           std::vector<NotificationTime>& out, std::vector<std::string>* problems) {
    std::string error;
    const std::optional<nlohmann::json> root = Engine::ParseJsonObject(text, &error);
    const nlohmann::json* list = FindList(root, error, "times", "times", problems);
    if (list == nullptr)
        return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& element = (*list)[i];
        if (!element.is_object()) {
            Warn(problems, fmt::format("Notification time {} skipped: not an object", i));
            continue;
        }
        NotificationTime entry;
        entry.day = IntField(element, "day", "time", i, problems);
        if (std::abs(entry.day) > kMaxNotificationDay) {
            Warn(problems,
                 fmt::format("Notification time {} skipped: day {} is more than {} days away", i,
                             entry.day, kMaxNotificationDay));
            continue;
        }
        // A missing or non-text time arrives here as empty text, which the parser refuses, so it
        // ends in the fallback like a malformed one. The document is already parsed, so `error` is
        // free to be reused.
        const std::optional<std::chrono::seconds> time =
            ParseTimeOfDay(TextField(element, "time", "time", i, problems), error);
        if (time) {
            entry.time = *time;
        } else if (problems != nullptr) {
            problems->push_back(fmt::format("Notification time {}: {}", i, error));
            entry.time = fallback;
        } else {
            const std::string message = "Remote parse time error: " + error;
            Logger::e({"Exception:", message});
            Logger::e("Remote parse time error: " + error + " " + "\n" + "Use default time!");
            entry.time = fallback;
        }
        // An unreadable time does not cost the entry: it keeps its day and fires at the fallback
        // time.
        out.push_back(entry);
    }
    return true;
}

std::optional<std::chrono::seconds> ParseTimeOfDay(std::string_view text, std::string& error) {
    // Parts left out stay 0, so "7:30" fills 7, 30, 0 and gives 27000 seconds.
    int parts[3] = {0, 0, 0};
    int count = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    bool wellFormed = !text.empty();
    while (wellFormed && at < end) {
        // More text after the third part, as in "1:2:3:4", is refused here, before a write past
        // the end of `parts`.
        if (count == 3) {
            wellFormed = false;
            break;
        }
        const char* digits = at;
        while (at < end && *at >= '0' && *at <= '9')
            ++at;
        const auto width = at - digits;
        // A width of 0 means no digit where a part should start, which refuses "-1:00" and ":30";
        // a width of 3 refuses "011:00". Two digits at most also keep the conversion from
        // overflowing.
        wellFormed =
            width >= 1 && width <= 2 && std::from_chars(digits, at, parts[count]).ec == std::errc();
        ++count;
        if (wellFormed && at < end) {
            // Only a colon may follow a part, and something must follow the colon, so "11:00:" and
            // "11:00 " are both refused.
            wellFormed = *at == ':' && at + 1 < end;
            ++at;
        }
    }
    // Minutes are required: "11" alone is well formed but has a count of 1.
    if (!wellFormed || count < 2) {
        error = fmt::format("'{}' is not a time of day (hours:minutes:seconds, such as 11:00:00)",
                            Engine::EchoText(text));
        return std::nullopt;
    }
    // Only upper limits are tested because digits alone cannot give a negative part. "24:00" is
    // refused, so the result stays below one day.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
        error =
            fmt::format("'{}' is out of range (hours go up to 23, minutes and seconds up to 59)",
                        Engine::EchoText(text));
        return std::nullopt;
    }
    return std::chrono::hours{parts[0]} + std::chrono::minutes{parts[1]} +
           std::chrono::seconds{parts[2]};
}

}  // namespace Tessel
