#pragma once
// The app's reminder notifications. Each launch the game manager starts the scheduling routine
// (with a 15 s delay, during start-up): it registers the app's channel, reports an opening from
// a notification, clears every notification the app has shown or scheduled, and schedules a
// fresh set: one notification per entry of the times list, each with a text picked at random
// from the contents list, so nothing an earlier launch scheduled survives.
//
// Both lists are read once, when the controller starts, from the preferences store
// ("prefs_notifcation_contents", "prefs_notifcation_times"), which is seeded from the text
// resources "notification_contents" and "notification_times" on first use. Remote configuration
// overwrites those keys; what it stores is used from the next launch on.
//
// Everything goes through Sdk::DeviceNotifications; fire times come from the world's LocalClock
// and the picks from the world's random source. Main thread only.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LocalClock.h"
#include "engine/routine/Routine.h"
#include "foundation/Singleton.h"
#include "sdk/notifications/DeviceNotifications.h"
#include "services/NotificationSettings.h"

namespace Tessel {

class NotificationController : public Singleton<NotificationController> {
public:
    static constexpr const char* kTypeName = "Tessel::NotificationController";
    static constexpr const char* CHANNEL_ID = "tessel_notification_channel";
    static constexpr const char* LARGE_ICON_ID = "large_icon_id";
    static constexpr const char* CONTENTS_RESOURCE = "notification_contents";
    static constexpr const char* TIMES_RESOURCE = "notification_times";
    // The delay the game manager's start-up gives the scheduling routine.
    static constexpr float kStartUpDelaySeconds = 15.f;
    // What an unreadable time of day becomes.
    static constexpr std::chrono::seconds kDefaultTime = std::chrono::hours{11};
    static constexpr Sdk::NotificationColor kColor{0, 87, 231, 255};

    // The app's channel, as registered.
    static Sdk::NotificationChannel Channel();

    // The scheduling routine: wait `delay` seconds, register the channel, start the tracking
    // routine when the app was opened from a notification, cancel every displayed and scheduled
    // notification, wait 1 s, SetupNotifications().
    Engine::Routine DoSetupNotificationWithDelay(float delay);
    // Starts DoSetupNotificationWithDelay on this controller.
    void SetupNotificationsWithDelay(float delay);
    // One notification per time entry; nothing when either list is empty.
    void SetupNotifications();
    // Posts one notification. `badgeNumber` and `reschedule` are not used; an empty `channelId`
    // means CHANNEL_ID. The channel id is also the notification's group.
    void SendNotification(std::string_view title, std::string_view body,
                          Engine::LocalTime deliveryTime, int badgeNumber, bool reschedule,
                          std::string_view channelId, std::string_view smallIcon,
                          std::string_view largeIcon);
    // Waits, frame by frame, until Firebase is ready; then logs "open_app_from_notification".
    Engine::Routine TrackOpenAppFromNotification();

    const std::vector<NotificationContent>& contents() const { return m_Contents; }
    const std::vector<NotificationTime>& times() const { return m_Times; }

    // "Wed, 06 May 2026 11:00:00 GMT": how the log writes a fire time.
    static std::string FormatLogTime(Engine::LocalTime time);

protected:
    // Reads both lists, just before the first frame.
    void Start() override;
    void Release() override;

private:
    void FetchRemoteNotificationContents();
    void FetchRemoteNotificationTime();

    std::vector<NotificationContent> m_Contents;
    std::vector<NotificationTime> m_Times;
};

}  // namespace Tessel
