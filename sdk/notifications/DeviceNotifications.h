#pragma once
// The phone's local notifications as the game uses them (Android notification channels): register
// a channel, post a notification for a local date and time, cancel what the app has shown or
// scheduled, and learn which notification, if any, the player tapped to open the app. The game
// reaches the binding through DeviceNotifications::Get(); until a real binding is installed the
// desktop stand-in (DeviceNotificationsStandIn.h) keeps everything in a table in the data folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LocalClock.h"

namespace Sdk {

// The platform's scales, with its numbers.
enum class Importance : int { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility : int { Secret = -1, Private = 0, Public = 1 };

// "none", "low", "default", "high"; "secret", "private", "public".
const char* ImportanceName(Importance importance);
const char* LockScreenVisibilityName(LockScreenVisibility visibility);

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;  // milliseconds; empty: the device's default pattern
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
    bool operator==(const NotificationChannel&) const = default;
};

struct NotificationColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const NotificationColor&) const = default;
};

// One notification. Options left at their defaults mean: no colour, no group, no repeat, no
// auto-cancel, no number, no sort key, no extra intent data.
struct DeviceNotification {
    std::string title;
    std::string text;
    std::string smallIcon;  // names of icon resources
    std::string largeIcon;
    Engine::LocalTime fireTime{};  // local date and time
    std::optional<NotificationColor> color;
    std::string group;
    std::optional<int64_t> repeatIntervalSeconds;
    bool shouldAutoCancel = false;
    int number = -1;
    std::string sortKey;
    std::string intentData;
    bool operator==(const DeviceNotification&) const = default;
};

// The notification that opened the app.
struct NotificationIntent {
    int64_t id = 0;
    std::string channel;
    DeviceNotification notification;
    bool operator==(const NotificationIntent&) const = default;
};

class DeviceNotifications {
public:
    virtual ~DeviceNotifications() = default;
    // Creates the channel, or updates it when one with its id exists. False when the platform
    // could not keep it (notifications posted on it are then refused).
    virtual bool RegisterChannel(const NotificationChannel& channel) = 0;
    // The notification the player tapped to open the app, or none.
    virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;
    // Removes the app's notifications that are showing (their time has come).
    virtual void CancelAllDisplayedNotifications() = 0;
    // Removes the app's notifications whose time has not come yet.
    virtual void CancelAllScheduledNotifications() = 0;
    // Posts `notification` on `channelId`; returns its id (0 when the platform refused it).
    virtual int64_t SendNotification(const DeviceNotification& notification,
                                     std::string_view channelId) = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static DeviceNotifications& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(DeviceNotifications* binding);
};

}  // namespace Sdk
