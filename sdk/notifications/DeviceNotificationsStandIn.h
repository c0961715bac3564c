#pragma once
// Desktop stand-in for the phone's local notifications. Channels and notifications live in a
// NotificationStore in the data folder ("notifications.sqlite3"; memory only while no folder is
// set), so what one run schedules is still there for the next run and for `tessel
// notifications`. Whether a notification is displayed or still scheduled is judged by the running
// world's LocalClock (the system's local time when no world runs).
//
// Opening the app from a notification: the app names the notification the player tapped
// (SetOpenedFrom, from --from-notification) before the game starts; GetLastNotificationIntent
// then answers it for the whole run, as the platform does. Main thread only.

#include <optional>
#include <string>

#include "sdk/notifications/DeviceNotifications.h"
#include "sdk/notifications/NotificationStore.h"

namespace Sdk {

class DeviceNotificationsStandIn : public DeviceNotifications {
public:
    DeviceNotificationsStandIn() = default;
    DeviceNotificationsStandIn(const DeviceNotificationsStandIn&) = delete;
    DeviceNotificationsStandIn& operator=(const DeviceNotificationsStandIn&) = delete;

    // The process-wide stand-in that DeviceNotifications::Get() falls back to.
    static DeviceNotificationsStandIn& Shared();
    // The stand-in when it is the binding in use, else null (a real binding is installed).
    static DeviceNotificationsStandIn* InUse();

    void RegisterChannel(const NotificationChannel& channel) override;
    std::optional<NotificationIntent> GetLastNotificationIntent() override;
    void CancelAllDisplayedNotifications() override;
    void CancelAllScheduledNotifications() override;
    // Refused (0) when the channel has not been registered.
    int64_t SendNotification(const DeviceNotification& notification,
                             std::string_view channelId) override;

    // The app was opened by tapping `intent`'s notification; none: opened from the launcher.
    void SetOpenedFrom(std::optional<NotificationIntent> intent) {
        m_OpenedFrom = std::move(intent);
    }
    // The table in the current data folder (reopened when the folder changed).
    NotificationStore& Store();
    int IntentRequests() const { return m_IntentRequests; }

private:
    static Engine::LocalTime Now();

    NotificationStore m_Store;
    bool m_StoreOpened = false;
    std::optional<NotificationIntent> m_OpenedFrom;
    int m_IntentRequests = 0;
};

}  // namespace Sdk
