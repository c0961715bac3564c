/*
 * Prints a data folder's notification store as plain text, one line per channel and then one per
 * notification. RunNotificationsCommand copies both lists out of the store before it writes the
 * report, so a failed read leaves `out` untouched and puts a message on `err`. The two Describe
 * helpers each turn one record into one line and do no reading themselves. The caller passes in
 * the current time, which makes the same store and the same `now` give the same report.
 */
#include "app/NotificationsCommand.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "sdk/notifications/NotificationStore.h"

namespace Tessel {

namespace {

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}
const char* OnOff(bool value) {
    return value ? "on" : "off";
}

// The vibration part is built first because it has three shapes: "off", "on (default pattern)"
// when no pattern is stored, or for example "on (pattern 0 250 ms)".
std::string DescribeChannel(const Sdk::NotificationChannel& c) {
    std::string vibration = OnOff(c.enableVibration);
    if (c.enableVibration) {
        if (c.vibrationPattern.empty()) {
            vibration += " (default pattern)";
        } else {
            vibration += " (pattern";
            for (int64_t ms : c.vibrationPattern)
                vibration += fmt::format(" {}", ms);
            vibration += " ms)";
        }
    }
    return fmt::format(
        "channel {}: name \"{}\", description \"{}\", importance {} ({}), bypasses do-not-disturb "
        "{}, badge {}, lights {}, vibration {}, lock screen {} ({})",
        c.id, c.name, c.description, Sdk::ImportanceName(c.importance),
        static_cast<int>(c.importance), YesNo(c.canBypassDnd), YesNo(c.canShowBadge),
        OnOff(c.enableLights), vibration, Sdk::LockScreenVisibilityName(c.lockScreenVisibility),
        static_cast<int>(c.lockScreenVisibility));
}

// A fire time equal to `now` already counts as displayed; only a later one is scheduled.
std::string DescribeNotification(const Sdk::StoredNotification& stored, Engine::LocalTime now) {
    using namespace std::chrono;
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const Sdk::DeviceNotification& n = stored.notification;
    // The weekday comes from the date alone, so the time of day is floored away. c_encoding gives
    // 0 for Sunday to 6 for Saturday, and kDays must keep that order.
    const local_days date = floor<days>(n.fireTime);
    std::string line = fmt::format(
        "notification {}: {} {} {}, \"{}\" / \"{}\", channel {}, group {}, small icon {}, large "
        "icon {}",
        stored.id, kDays[weekday{date}.c_encoding()], Engine::FormatLocalTime(n.fireTime),
        n.fireTime <= now ? "displayed" : "scheduled", n.title, n.text, stored.channel,
        n.group.empty() ? "none" : n.group, n.smallIcon, n.largeIcon);
    if (n.color)
        line += fmt::format(", colour #{:02X}{:02X}{:02X}{:02X}", n.color->r, n.color->g,
                            n.color->b, n.color->a);
    // The options the game leaves at their defaults show only when set.
    if (n.repeatIntervalSeconds)
        line += fmt::format(", repeats every {} s", *n.repeatIntervalSeconds);
    if (n.shouldAutoCancel)
        line += ", auto-cancel";
    // A negative number means none was set, so 0 is still printed.
    if (n.number >= 0)
        line += fmt::format(", number {}", n.number);
    if (!n.sortKey.empty())
        line += fmt::format(", sort key \"{}\"", n.sortKey);
    if (!n.intentData.empty())
        line += fmt::format(", intent data \"{}\"", n.intentData);
    return line;
}

}  // namespace

int RunNotificationsCommand(const std::string& dataDir, Engine::LocalTime now, std::ostream& out,
                            std::ostream& err) {
    const std::filesystem::path path =
        std::filesystem::path(dataDir) / Sdk::NotificationStore::kFileName;
    std::vector<Sdk::NotificationChannel> channels;
    std::vector<Sdk::StoredNotification> notifications;
    std::error_code ec;
    // Without the file the store is not opened and both lists stay empty, so the report below
    // still runs and the exit code is 0.
    if (std::filesystem::exists(path, ec)) {
        Sdk::NotificationStore store;
        if (!store.OpenForReading(path.string())) {
            err << fmt::format("tessel notifications: cannot read {} ({})\n", path.string(),
                               store.OpenError());
            return 1;
        }
        // Notifications are read only after the channels succeed. An empty `stored` therefore
        // stands for either failure, and LastError is asked right after the read that failed.
        std::optional<std::vector<Sdk::NotificationChannel>> storedChannels = store.Channels();
        std::optional<std::vector<Sdk::StoredNotification>> stored;
        if (storedChannels)
            stored = store.Notifications();
        if (!stored) {
            err << fmt::format("tessel notifications: cannot read {} ({})\n", path.string(),
                               store.LastError());
            return 1;
        }
        // The lists are moved out because the store and both optionals end with this block.
        channels = std::move(*storedChannels);
        notifications = std::move(*stored);
    }
    out << fmt::format("local time now: {}\n", Engine::FormatLocalTime(now));
    if (channels.empty())
        out << "no channel registered\n";
    for (const Sdk::NotificationChannel& channel : channels)
        out << DescribeChannel(channel) << "\n";
    if (notifications.empty())
        out << "no notifications\n";
    for (const Sdk::StoredNotification& stored : notifications)
        out << DescribeNotification(stored, now) << "\n";
    return 0;
}

}  // namespace Tessel
